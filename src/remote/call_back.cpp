#include "remote/call_back.h"

#include "platform/dialogs.h"
#include "remote/queued_events.h"
#include "remote/remote_command.h"

#include <charconv>
#include <cmath>

namespace korobo {

namespace {

constexpr int kDateShiftDays = 2;
constexpr double kCountdownSeconds = 20.0;
constexpr double kSettleSeconds = 2.0;
constexpr qsizetype kCountdownWidth = 5;
const QString kDownKeys = QStringLiteral("{DOWN}");
const QString kDateShiftFailed = QStringLiteral("日付を変更できませんでした");
const QString kDateRestoreFailed = QStringLiteral("日付を元に戻せませんでした");

// Marks the press as running for as long as it lasts, whichever way it ends.
class RunningFlag {
 public:
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  bool& flag_;
};

// Moves the system date ahead and guarantees that it is put back on every path. The date put back
// is the real date at that moment (the moment of the shift plus the time elapsed on the steady
// clock), so a press across midnight leaves tomorrow's date, not the starting one. A refused shift
// changed nothing, so nothing is put back then.
class DateShift {
 public:
  explicit DateShift(Clock& clock) : clock_(clock) {}
  ~DateShift() { (void)restore(); }
  DateShift(const DateShift&) = delete;
  DateShift& operator=(const DateShift&) = delete;

  Result<> forward() {
    start_ = clock_.now();
    startSeconds_ = clock_.seconds();
    if (!clock_.setDate(start_.addDays(kDateShiftDays).date())) return fail(kDateShiftFailed);
    shifted_ = true;
    return {};
  }

  Result<> restore() {
    if (!shifted_) return {};
    shifted_ = false;
    const double elapsed = clock_.seconds() - startSeconds_;
    const QDate real = start_.addMSecs(static_cast<qint64>(std::llround(elapsed * 1000.0))).date();
    if (!clock_.setDate(real)) return fail(kDateRestoreFailed);
    return {};
  }

 private:
  Clock& clock_;
  QDateTime start_;
  double startSeconds_ = 0.0;
  bool shifted_ = false;
};

// Twenty seconds of activate + Down, the remaining seconds shown after each key.
Result<> typeDownKeys(HostCommands& host, const std::function<void(const QString&)>& setLabel) {
  Clock& clock = host.platform().clock;
  const double deadline = clock.seconds() + kCountdownSeconds;
  while (clock.seconds() < deadline) {
    KOROBO_TRY(host.activateHost());
    KOROBO_TRY(host.sendKeyString(kDownKeys));
    setLabel(countdownText(deadline - clock.seconds()));
  }
  return {};
}

}  // namespace

QString callBackPrompt() {
  const QStringList lines = {
      QStringLiteral("  POPサーバに接続できるようにして下さい(ダイアルアップ接続等)。"),
      QStringLiteral("接続できない状態で呼び戻すと20秒ほどキー入力が効かなくなりますが、"),
      QStringLiteral("その後は元に戻ります。 20秒以内にPOPサーバが応答しないと呼び戻せません。"),
      QStringLiteral("残り時間は、「ペットを呼び戻す」ボタンの上部に表示されます。"),
      QStringLiteral("  ペットを呼び戻しますか？"),
  };
  return lines.join(QStringLiteral("\r\n"));
}

QString countdownText(double remainingSeconds) {
  if (!std::isfinite(remainingSeconds)) return {};
  const bool negative = remainingSeconds < 0.0;
  // At most 15 significant digits, as the value's usual text has; always plain decimal, never an
  // exponent, so that a tiny remainder still reads as a number.
  const double rounded = QString::number(std::fabs(remainingSeconds), 'g', 15).toDouble();
  char digits[400];
  const auto [end, ec] =
      std::to_chars(digits, digits + sizeof digits, rounded, std::chars_format::fixed);
  if (ec != std::errc()) return {};
  QString text = QString::fromLatin1(digits, end - digits);
  if (text.startsWith(QStringLiteral("0."))) text.remove(0, 1);
  const bool zero = rounded == 0.0;
  text.prepend(negative && !zero ? u'-' : u' ');
  return text.left(kCountdownWidth);
}

CallBack::CallBack(HostCommands& host) : host_(host) {}

void CallBack::run(bool skipConnectionCheck, const std::function<void(const QString&)>& setLabel) {
  if (running_) return;
  RunningFlag busy(running_);
  Platform& p = host_.platform();

  if (!skipConnectionCheck &&
      p.dialogs.messageBox(callBackPrompt(), MsgBoxStyle::OkCancelExclamation, kCallBackTitle) !=
          MsgAnswer::Ok)
    return;

  // Ends before the running flag: the clicks and keys that queued up during the 22 seconds are
  // handled while the press still runs, so a press of this button among them is ignored instead
  // of starting the command again; any other keeps its effect, as it always had.
  QueuedEventsFlush handleQueuedInput;
  DateShift shift(p.clock);
  Result<> r = shift.forward();
  if (r) r = host_.runHostCommand(keyStringOf(RemoteCommand::MailCheck));
  if (r) r = typeDownKeys(host_, setLabel);
  if (!r) p.dialogs.notify(r.error().message);

  // Whatever happened above: label emptied, the settle wait, the date put back.
  setLabel(QString());
  p.clock.sleepFor(kSettleSeconds);
  if (auto back = shift.restore(); !back) p.dialogs.notify(back.error().message);
}

}  // namespace korobo
