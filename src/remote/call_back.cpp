#include "remote/call_back.h"

#include "platform/dialogs.h"
#include "remote/queued_events.h"
#include "remote/remote_command.h"

#include <QStringList>

#include <charconv>
#include <cmath>

namespace korobo {

namespace {

constexpr int kDateShiftDays = 2;
constexpr double kCountdownSeconds = 20.0;
constexpr double kSettleSeconds = 2.0;
constexpr qsizetype kCountdownWidth = 5;
const QString kDownKeys = QStringLiteral("{DOWN}");
const QString kDateShiftFailed = QStringLiteral("Mimittoの日付を進められませんでした");
const QString kDateRestoreFailed = QStringLiteral("Mimittoの日付を元に戻せませんでした");
const QString kShiftEndedEarly =
    QStringLiteral("Mimittoの日付が途中で元に戻りました。ペットを呼び戻せなかったかもしれません");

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

// Moves the host's clock ahead and guarantees that it is put back on every path. Back means in
// step with the real clock, so a press across midnight leaves the new day. A refused shift
// changed nothing, so nothing is put back then.
class DateShift {
 public:
  explicit DateShift(HostClock& clock) : clock_(clock) {}
  ~DateShift() { (void)restore(); }
  DateShift(const DateShift&) = delete;
  DateShift& operator=(const DateShift&) = delete;

  Result<> forward() {
    if (auto r = clock_.shiftDays(kDateShiftDays); !r)
      return fail(kDateShiftFailed + u'\n' + r.error().message);
    shifted_ = true;
    return {};
  }

  // Korobo goes on answering: the shift lasts on. Fails once the shift has ended by itself (a
  // wait that renewed nothing for the whole lease): the host reads today's date again.
  Result<> keep() {
    if (!shifted_) return {};
    if (!endedEarly_ && !clock_.keepShift()) endedEarly_ = true;
    if (endedEarly_) return fail(kShiftEndedEarly);
    return {};
  }

  Result<> restore() {
    if (!shifted_) return {};
    shifted_ = false;
    if (auto r = clock_.shiftDays(0); !r)
      return fail(kDateRestoreFailed + u'\n' + r.error().message);
    return {};
  }

 private:
  HostClock& clock_;
  bool shifted_ = false;
  bool endedEarly_ = false;
};

// The shift is renewed all through the waits of the host's commands (a slow first start of Wine
// waits for a minute, then for the focus and for pings), for as long as this lives.
class KeptWhileWaiting {
 public:
  KeptWhileWaiting(HostControl& host, DateShift& shift) : host_(host) {
    host_.setWhileWaiting([&shift] { (void)shift.keep(); });
  }
  ~KeptWhileWaiting() { host_.setWhileWaiting({}); }
  KeptWhileWaiting(const KeptWhileWaiting&) = delete;
  KeptWhileWaiting& operator=(const KeptWhileWaiting&) = delete;

 private:
  HostControl& host_;
};

// Whether the press may go on to the shift: the host's clock can be moved, and the host that runs
// reads it. One that Korobo did not start is closed when the user agrees (the start that follows
// brings it up under the clock); a refusal changes nothing.
bool hostReadsTheShift(HostCommands& host) {
  Platform& p = host.platform();
  if (auto ready = p.hostClock.ready(host.hostExecutable()); !ready) {
    p.dialogs.notify(ready.error().message);
    return false;
  }
  const HostClockUse use = p.host.hostClockUse(kHostTitlePrefix);
  if (use == HostClockUse::Follows) return true;
  if (p.dialogs.messageBox(hostRestartPrompt(use), MsgBoxStyle::OkCancelExclamation,
                           kHostRestartTitle) != MsgAnswer::Ok)
    return false;
  if (auto closed = host.closeHostAndWait(); !closed) {
    p.dialogs.notify(closed.error().message);
    return false;
  }
  return true;
}

// A host that runs reads its clock as it was for a moment after the move: its mail check waits
// until it has followed. One that starts now reads the moved clock from the start.
void waitUntilTheHostFollows(Platform& p) {
  const double follow = p.hostClock.followSeconds();
  if (follow > 0.0 && p.host.hasWindow(kHostTitlePrefix)) p.clock.sleepFor(follow);
}

// Twenty seconds of activate + Down, the remaining seconds shown after each key.
Result<> typeDownKeys(HostCommands& host, DateShift& shift,
                      const std::function<void(const QString&)>& setLabel) {
  Clock& clock = host.platform().clock;
  const double deadline = clock.seconds() + kCountdownSeconds;
  while (clock.seconds() < deadline) {
    KOROBO_TRY(shift.keep());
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

QString hostRestartPrompt(HostClockUse why) {
  const QStringList lines = {
      why == HostClockUse::StartedWithout
          ? QStringLiteral(
                "  いまのMimittoは、ころぼが libfaketime を使えなかったときに起動したものです。")
          : QStringLiteral("  いまのMimittoは、ころぼの外から起動されています。"),
      QStringLiteral("このままではMimittoの日付だけを進めることができません。"),
      QStringLiteral("Mimittoをいったん終了して、ころぼから起動しなおします。"),
      QStringLiteral("  よろしいですか？"),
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
  if (!hostReadsTheShift(host_)) return;
  DateShift shift(p.hostClock);
  const KeptWhileWaiting keptWhileWaiting(p.host, shift);
  Result<> r = shift.forward();
  if (r) waitUntilTheHostFollows(p);
  if (r) r = host_.runHostCommand(keyStringOf(RemoteCommand::MailCheck));
  if (r) r = shift.keep();
  if (r) r = typeDownKeys(host_, shift, setLabel);
  if (!r) p.dialogs.notify(r.error().message);

  // Whatever happened above: label emptied, the settle wait, the host's clock put back. A shift
  // that ended during the last keys is told too, once.
  setLabel(QString());
  if (auto kept = shift.keep(); !kept && r) p.dialogs.notify(kept.error().message);
  p.clock.sleepFor(kSettleSeconds);
  if (auto back = shift.restore(); !back) p.dialogs.notify(back.error().message);
}

}  // namespace korobo
