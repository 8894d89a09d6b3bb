#include "platform/qt/system_clock.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

namespace korobo {

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

double SystemClock::seconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepFor(double seconds) {
  if (!(seconds > 0)) return;
  timespec left;
  left.tv_sec = static_cast<time_t>(std::floor(seconds));
  left.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

Result<> SystemClock::setDate(QDate date) {
  if (!date.isValid()) return fail(QStringLiteral("日付が正しくありません"));
  timespec current;
  if (::clock_gettime(CLOCK_REALTIME, &current) != 0)
    return fail(QStringLiteral("時計を読めません"));
  // The same local time of day on the new date; whole seconds through Qt, the fraction kept.
  const QDateTime nowLocal = QDateTime::fromSecsSinceEpoch(current.tv_sec);
  const QDateTime moved(date, nowLocal.time());
  if (!moved.isValid()) return fail(QStringLiteral("日付が正しくありません"));
  timespec wanted;
  wanted.tv_sec = static_cast<time_t>(moved.toSecsSinceEpoch());
  wanted.tv_nsec = current.tv_nsec;
  if (::clock_settime(CLOCK_REALTIME, &wanted) != 0) {
    const int err = errno;
    if (err == EPERM) return fail(QStringLiteral("システムの日付を変更する権限がありません"));
    return fail(QStringLiteral("システムの日付を変更できませんでした: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(err))));
  }
  return {};
}

}  // namespace korobo
