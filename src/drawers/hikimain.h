#pragma once

#include "drawers/drawer_label_session.h"
#include "platform/platform.h"
#include "remote/host_commands.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korobo {

// The drawer-label window: the user picks the host executable, sees the twelve current drawer
// names, edits them and writes them back; either way out restarts the host and shows the main
// window again. An executable of another version leads to VER_ERR instead.
class HIKIMAIN : public QWidget {
  Q_OBJECT

 public:
  HIKIMAIN(Platform& platform, HostCommands& host, std::function<void()> showMain,
           std::function<void()> endProgram, QWidget* parent = nullptr);

  const DrawerLabelSession& session() const { return session_; }

  QLabel* Label1;
  QLineEdit* Text1;
  QPushButton* Command1;
  QLabel* Label12;
  QLabel* Label2;
  QLabel* Label13;
  QLabel* Label14;
  QLabel *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label11;
  QLabel *Label15, *Label16, *Label17;
  QLineEdit *Text2, *Text3, *Text4, *Text5, *Text6, *Text7, *Text8, *Text9, *Text10;
  QLineEdit *Text11, *Text12, *Text13;
  QPushButton* Command2;
  QPushButton* Command3;

 protected:
  // Closing by the frame is the cancel button: the main window would otherwise stay hidden.
  void closeEvent(QCloseEvent* event) override;

 private:
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void refuseVersion();
  void showLabels();
  void leaveToMain();
  std::array<QString, 12> fieldTexts() const;

  Platform& platform_;
  HostCommands& host_;
  std::function<void()> showMain_;
  std::function<void()> endProgram_;
  DrawerLabelSession session_;
  std::array<QLabel*, 12> captions_{};
  std::array<QLineEdit*, 12> fields_{};
  bool leaving_ = false;
};

}  // namespace korobo
