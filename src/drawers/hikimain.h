#pragma once

#include "drawers/drawer_label_session.h"
#include "platform/platform.h"
#include "remote/host_commands.h"
#include "windows/leave_once.h"

#include <QWidget>

#include <array>
#include <functional>
#include <span>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korobo {

struct ControlSpec;

// The drawer-label window: the user picks the host executable, sees the twelve current drawer
// names, edits them and writes them back; either way out restarts the host and shows the main
// window again. An executable of another version leads to VER_ERR instead.
class HIKIMAIN : public QWidget {
  Q_OBJECT

 public:
  HIKIMAIN(Platform& platform, HostCommands& host, std::function<void()> showMain,
           std::function<void()> endProgram, QWidget* parent = nullptr);

  const DrawerLabelSession& session() const { return session_; }

 protected:
  // Closing by the frame is the cancel button: the main window would otherwise stay hidden.
  void closeEvent(QCloseEvent* event) override;

 private:
  static std::span<const ControlSpec> layout();
  void setUpDrawerFields();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void chooseExecutable();
  void writeLabels();
  void refuseVersion();
  void showLabels();
  void leaveToMain();
  std::array<QString, 12> fieldTexts() const;

  Platform& platform_;
  HostCommands& host_;
  std::function<void()> showMain_;
  std::function<void()> endProgram_;
  DrawerLabelSession session_;
  LeaveOnce leave_;

  QLabel* label1_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QPushButton* command1_ = nullptr;
  QLabel* label12_ = nullptr;
  QLabel* label2_ = nullptr;
  QPushButton* command2_ = nullptr;
  QPushButton* command3_ = nullptr;
  std::array<QLineEdit*, 12> fields_{};  // the drawers' fields, in drawer order
};

}  // namespace korobo
