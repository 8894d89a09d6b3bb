#pragma once

#include "platform/platform.h"
#include "remote/host_commands.h"
#include "shell/main_window_controller.h"
#include "windows/control_layout.h"

#include <QFrame>

#include <functional>
#include <memory>
#include <span>

namespace korobo {

class Main;

// The narrow compact window: the friend list and the remote-control buttons, without a title bar.
class SmallForm : public QFrame {
  Q_OBJECT

 public:
  SmallForm(Platform& platform, HostCommands& host, Main& main, std::function<void()> endProgram,
            QWidget* parent = nullptr);
  ~SmallForm() override;

  // The client area in twips, and its controls in tab order (the end-to-end tests find them here).
  static constexpr int kClientWidth = 2430;
  static constexpr int kClientHeight = 4935;
  static std::span<const ControlSpec> layout();

  // Loads its own settings and friend list; false when that failed (reported).
  bool start();

  const Settings& settings() const { return controller_->settings(); }
  const FriendListEditor& editor() const { return controller_->editor(); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void expand();

  Platform& platform_;
  HostCommands& host_;
  Main& main_;
  std::unique_ptr<MainWindowController> controller_;
};

}  // namespace korobo
