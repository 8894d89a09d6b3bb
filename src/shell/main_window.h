#pragma once

#include "platform/platform.h"
#include "remote/host_commands.h"
#include "shell/main_window_controller.h"
#include "windows/control_layout.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <span>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace korobo {

struct FriendEntry;
class SmallForm;
class SlideShow;
class OYATSUED;

// The full window: friend list with the selected friend's fields and memo, list editing, the
// remote-control buttons, the options and the doors to the other windows.
class Main : public QWidget {
  Q_OBJECT

 public:
  // endProgram ends the process at once (no other window gets to save anything).
  Main(Platform& platform, std::function<void()> endProgram, QWidget* parent = nullptr);
  ~Main() override;

  // The client area in twips, and its controls in tab order (the end-to-end tests find them here).
  static constexpr int kClientWidth = 7200;
  static constexpr int kClientHeight = 5220;
  static std::span<const ControlSpec> layout();

  // Start-up; false when it failed (already reported to the user): the program then ends.
  bool start();

  // Brings the full window back (compact window's "メモ", snack editor, drawer patcher).
  void showAgain();
  // The album viewer beside the given window (shared by both main windows).
  void openAlbum(QWidget* opener);

  const Settings& settings() const { return controller_->settings(); }
  const FriendListEditor& editor() const { return controller_->editor(); }
  SmallForm* smallForm() const { return smallForm_.get(); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void connectEditing();
  void showFields(const FriendEntry& entry);
  void takeMemo();
  void openDrawerLabels();
  void openSnackEditor();
  void shrink();
  void startFailed(const QString& reason);

  Platform& platform_;
  std::function<void()> endProgram_;
  HostCommands host_;
  std::unique_ptr<MainWindowController> controller_;

  QLabel* hint_ = nullptr;
  QLabel* countdown_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* count_ = nullptr;
  QLineEdit* address_ = nullptr;
  QLineEdit* petName_ = nullptr;
  QLineEdit* petKind_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;

  std::unique_ptr<SmallForm> smallForm_;
  std::unique_ptr<SlideShow> slideShow_;
  std::unique_ptr<OYATSUED> oyatsued_;
};

}  // namespace korobo
