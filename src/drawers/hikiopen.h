#pragma once

#include "platform/platform.h"
#include "remote/host_commands.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace korobo {

// The patcher's opening window: asks the user to back up the host folder, then closes the host
// and goes on to HIKIMAIN, or goes back to the main window.
class HIKIOPEN : public QWidget {
  Q_OBJECT

 public:
  // showMain shows the hidden main window again; endProgram ends the process at once without the
  // exit sequence (passed on to the refusal window).
  HIKIOPEN(Platform& platform, HostCommands& host, std::function<void()> showMain,
           std::function<void()> endProgram, QWidget* parent = nullptr);

  QLabel* Label3;
  QLabel* Label1;
  QLabel* Label5;
  QLabel* Label4;
  QLabel* Label2;
  QPushButton* Command1;
  QPushButton* Command2;

 protected:
  // Closing by the frame is the cancel button: the main window would otherwise stay hidden.
  void closeEvent(QCloseEvent* event) override;

 private:
  void Command1_Click();
  void Command2_Click();

  Platform& platform_;
  HostCommands& host_;
  std::function<void()> showMain_;
  std::function<void()> endProgram_;
  bool leaving_ = false;
};

}  // namespace korobo
