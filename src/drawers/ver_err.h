#pragma once

#include "windows/leave_once.h"

#include <QWidget>

#include <functional>
#include <span>

class QPushButton;

namespace korobo {

struct ControlSpec;

// The dead end of the patcher for an executable of another host version: its only button ends
// the program.
class VER_ERR : public QWidget {
  Q_OBJECT

 public:
  // endProgram ends the process at once, without the main window's exit sequence.
  explicit VER_ERR(std::function<void()> endProgram, QWidget* parent = nullptr);

 protected:
  // Closing by the frame ends the program too: the main window is hidden and would stay so.
  void closeEvent(QCloseEvent* event) override;

 private:
  static std::span<const ControlSpec> layout();
  void Command1_Click();
  void endProgramOnce();

  std::function<void()> endProgram_;
  LeaveOnce end_;

  QPushButton* command1_ = nullptr;
};

}  // namespace korobo
