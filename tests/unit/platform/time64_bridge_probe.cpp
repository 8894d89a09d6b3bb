// Calls the bridge as a 32-bit host would. Prints, one a line, the seconds that its clock reads
// give (__clock_gettime64, __gettimeofday64, __time64, __timespec_get64), then the milliseconds
// that each wait until 0.3 s past that clock lasted (__clock_nanosleep_time64 until a time,
// __pthread_cond_timedwait64, __sem_timedwait64, an absolute __timerfd_settime64).
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace {

struct Timespec64 {
  std::int64_t seconds;
  std::int32_t nanoseconds;
  std::int32_t padding;
};
struct Timeval64 {
  std::int64_t seconds;
  std::int64_t microseconds;
};
struct Itimerspec64 {
  Timespec64 interval, value;
};

template <typename Call>
Call bridged(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_DEFAULT, name));
}

// How long a wait lasted, in milliseconds.
template <typename Wait>
long long lasted(Wait wait) {
  const auto start = std::chrono::steady_clock::now();
  wait();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

}  // namespace

int main() {
  // A wait that goes by the real clock would last two days: end it as a failure instead.
  alarm(20);
  auto clockGettime = bridged<int (*)(int, Timespec64*)>("__clock_gettime64");
  auto gettimeofday = bridged<int (*)(Timeval64*, void*)>("__gettimeofday64");
  auto time = bridged<std::int64_t (*)(std::int64_t*)>("__time64");
  auto timespecGet = bridged<int (*)(Timespec64*, int)>("__timespec_get64");
  auto sleepUntil =
      bridged<int (*)(int, int, const Timespec64*, Timespec64*)>("__clock_nanosleep_time64");
  auto condWait = bridged<int (*)(pthread_cond_t*, pthread_mutex_t*, const Timespec64*)>(
      "__pthread_cond_timedwait64");
  auto semWait = bridged<int (*)(sem_t*, const Timespec64*)>("__sem_timedwait64");
  auto timerSet =
      bridged<int (*)(int, int, const Itimerspec64*, Itimerspec64*)>("__timerfd_settime64");
  if (!clockGettime || !gettimeofday || !time || !timespecGet || !sleepUntil || !condWait ||
      !semWait || !timerSet)
    return 2;
  Timespec64 ts{}, utc{};
  Timeval64 tv{};
  if (clockGettime(0 /* CLOCK_REALTIME */, &ts) != 0 || gettimeofday(&tv, nullptr) != 0 ||
      timespecGet(&utc, TIME_UTC) != TIME_UTC)
    return 1;
  std::printf("%lld\n%lld\n%lld\n%lld\n", static_cast<long long>(ts.seconds),
              static_cast<long long>(tv.seconds), static_cast<long long>(time(nullptr)),
              static_cast<long long>(utc.seconds));

  const auto soon = [&] {
    Timespec64 now{};
    clockGettime(0, &now);
    now.nanoseconds += 300'000'000;
    if (now.nanoseconds >= 1'000'000'000) {
      now.nanoseconds -= 1'000'000'000;
      ++now.seconds;
    }
    return now;
  };
  const Timespec64 until = soon();
  std::printf("%lld\n", lasted([&] { sleepUntil(0, TIMER_ABSTIME, &until, nullptr); }));

  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
  pthread_mutex_lock(&mutex);
  const Timespec64 condUntil = soon();
  std::printf("%lld\n", lasted([&] { condWait(&cond, &mutex, &condUntil); }));
  pthread_mutex_unlock(&mutex);

  sem_t semaphore;
  sem_init(&semaphore, 0, 0);
  const Timespec64 semUntil = soon();
  std::printf("%lld\n", lasted([&] { semWait(&semaphore, &semUntil); }));

  const int fd = timerfd_create(0 /* CLOCK_REALTIME */, 0);
  const Itimerspec64 timer{{}, soon()};
  if (fd < 0 || timerSet(fd, TFD_TIMER_ABSTIME, &timer, nullptr) != 0) return 1;
  std::uint64_t expirations = 0;
  std::printf("%lld\n", lasted([&] {
                if (read(fd, &expirations, sizeof expirations) < 0) expirations = 0;
              }));
  return 0;
}
