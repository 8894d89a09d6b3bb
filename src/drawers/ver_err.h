#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace korobo {

// The dead end of the patcher for an executable of another host version: its only button ends
// the program.
class VER_ERR : public QWidget {
  Q_OBJECT

 public:
  // endProgram ends the process at once, without the main window's exit sequence.
  explicit VER_ERR(std::function<void()> endProgram, QWidget* parent = nullptr);

  QLabel* Label1;
  QPushButton* Command1;

 protected:
  // Closing by the frame ends the program too: the main window is hidden and would stay so.
  void closeEvent(QCloseEvent* event) override;

 private:
  void Command1_Click();

  std::function<void()> endProgram_;
  bool ending_ = false;
};

}  // namespace korobo
