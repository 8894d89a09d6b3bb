#pragma once

#include "remote/host_commands.h"

#include <QString>

#include <functional>

namespace korobo {

inline const QString kCallBackTitle = QStringLiteral("ペットを呼び戻そうとしています");

// The question before a host that does not read the host clock (Korobo did not start it, or
// started it when it could not make it read the clock) is closed and started again.
QString hostRestartPrompt(HostClockUse why);

// The call-back's confirmation text: five lines joined by CR LF.
QString callBackPrompt();

// The countdown label: the remaining seconds as decimal text (a blank for zero or more, a minus
// sign below zero, no zero before the point), cut to its first five characters: " 19.9",
// " 9.5", " .437".
QString countdownText(double remainingSeconds);

// Calling the pet back: with the host's clock two days ahead, check mail and type Down keys into
// the host for twenty seconds, then put its clock back. The system clock is never touched.
class CallBack {
 public:
  explicit CallBack(HostCommands& host);

  // True while a press is being handled; a press meanwhile is ignored, also one that queued up
  // while the press blocked the window (run handles those before it ends).
  bool running() const { return running_; }

  // The whole press. setLabel receives every countdown text and finally "" (the window repaints
  // its label there). Blocks for about 22 seconds; failures are told with dialogs.notify. A host
  // that does not read the host clock is restarted first when the user agrees. Once the host's
  // clock has been moved it is always put back in step with the real one.
  void run(bool skipConnectionCheck, const std::function<void(const QString&)>& setLabel);

 private:
  HostCommands& host_;
  bool running_ = false;
};

}  // namespace korobo
