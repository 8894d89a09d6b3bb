#pragma once

#include "platform/platform.h"
#include "remote/host_commands.h"
#include "windows/leave_once.h"

#include <QWidget>

#include <functional>
#include <span>

class QLabel;
class QPushButton;

namespace korobo {

struct ControlSpec;

// The patcher's opening window: asks the user to back up the host folder, then closes the host
// and goes on to HIKIMAIN, or goes back to the main window.
class HIKIOPEN : public QWidget {
  Q_OBJECT

 public:
  // showMain shows the hidden main window again; endProgram ends the process at once without the
  // exit sequence (passed on to the refusal window).
  HIKIOPEN(Platform& platform, HostCommands& host, std::function<void()> showMain,
           std::function<void()> endProgram, QWidget* parent = nullptr);

 protected:
  // Closing by the frame is the cancel button: the main window would otherwise stay hidden.
  void closeEvent(QCloseEvent* event) override;

 private:
  static std::span<const ControlSpec> layout();
  void Command1_Click();
  void Command2_Click();
  void proceedToLabels();
  void cancelToMain();

  Platform& platform_;
  HostCommands& host_;
  std::function<void()> showMain_;
  std::function<void()> endProgram_;
  LeaveOnce leave_;

  QLabel* label3_ = nullptr;
  QLabel* label5_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPushButton* command2_ = nullptr;
};

}  // namespace korobo
