#pragma once

#include "friends/friend_list_editor.h"
#include "platform/platform.h"
#include "remote/call_back.h"
#include "remote/host_commands.h"
#include "remote/remote_command.h"
#include "shell/settings_file.h"
#include "windows/control_layout.h"
#include "windows/friend_list_widget.h"
#include "windows/leave_once.h"

#include <QObject>

#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QListView;
class QWidget;

namespace korobo {

enum class WindowOption { KeepInFront, CloseHostToo, SkipConnectionCheck };

// An option box and the label beside it that toggles it (nullptr: the label is only text).
struct OptionBox {
  const char* box;
  const char* label;
  WindowOption option;
};

// What differs between the two main windows in the part they share. Both name their friend list
// "List1", the call-back button "Command2" with its countdown "Label9", the album button
// "Command8" and the picture "Image1".
struct MainWindowControls {
  WindowMode mode;                      // what the exit records
  std::span<const ControlSpec> layout;  // its rows with a remote command are the remote buttons
  std::span<const OptionBox> optionBoxes;
  const char* pictureButton;
  const char* exitButton;
  bool mailOnDoubleClick;  // Return always mails the selected friend
};

// What both main windows do alike: the friend list and its mail keys, the remote-control buttons,
// the call-back with its countdown, the picture, the album door, the option boxes and the exit.
class MainWindowController : public QObject {
 public:
  // The window's controls must exist; openAlbum opens the album beside the window.
  MainWindowController(QWidget& window, const MainWindowControls& controls, Platform& platform,
                       HostCommands& host, std::function<void()> openAlbum,
                       std::function<void()> endProgram,
                       FriendListWidget::FieldsShower showFields = {});
  ~MainWindowController() override;

  FriendListEditor& editor() { return *editor_; }
  const FriendListEditor& editor() const { return *editor_; }
  const Settings& settings() const { return settings_; }

  // Takes the settings read at start-up: the boxes are set (as by a click, so a box set on acts at
  // once) and the window moves to the recorded position.
  void applySettings(const Settings& settings);

  // The program's end from this window, once: the settings are written, the host closed when
  // asked, and the program ends whatever failed.
  void exit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void bindOptionBox(const OptionBox& option);
  OptionValue& valueOf(WindowOption option);
  void setOption(WindowOption option, bool on);
  void callBack();
  void takePicture();

  QWidget& window_;
  WindowMode mode_;
  Platform& platform_;
  HostCommands& host_;
  std::function<void()> endProgram_;
  QListView* list_;
  QLabel* countdown_;
  QLabel* picture_;
  bool mailOnDoubleClick_;
  std::vector<std::pair<WindowOption, QCheckBox*>> optionBoxes_;
  std::vector<std::pair<QLabel*, QCheckBox*>> toggleLabels_;
  QLabel* doubleClickedLabel_ = nullptr;
  std::unique_ptr<FriendListWidget> listView_;
  std::unique_ptr<FriendListEditor> editor_;
  CallBack callBack_;
  Settings settings_;
  LeaveOnce exit_;
};

}  // namespace korobo
