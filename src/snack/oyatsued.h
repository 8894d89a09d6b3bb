#pragma once

#include "snack/snack_editor_model.h"
#include "windows/leave_once.h"

#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <span>

class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace korobo {

struct Platform;
struct ControlSpec;
class HostCommands;

// The snack editor window: browse to a snack file, see and bound its values, write it back
// refilled. Leaving it closes and restarts the host and brings the main window back.
class OYATSUED : public QWidget {
  Q_OBJECT

 public:
  // showMain: brings the hidden main window back (called at the end of the exit sequence).
  OYATSUED(Platform& platform, HostCommands& host, std::function<void()> showMain,
           QWidget* parent = nullptr);

  SnackEditorModel& model() { return model_; }
  // Folder the folder list shows.
  const QString& folderPath() const { return dirPath_; }

 protected:
  // Closing by the frame leaves the editor the same way as the exit button.
  void closeEvent(QCloseEvent* event) override;

 private:
  static std::span<const ControlSpec> layout();
  void connectHandlers();

  // Event handlers, named after the control and its event.
  void Form_Load();
  void Drive1_Change();
  void Dir1_Change();
  void File1_Click();
  void Text1_Change();
  void Text3_Change();
  void Text4_Change();
  void Combo1_Click(int index);
  void Combo3_Click(int index);
  void Command3_Click();
  void Command4_Click();

  void fillDrives();
  void enterDrive();
  bool enterFolder(const QString& path);
  void selectDriveOf(const QString& path);
  void showFolderFiles();
  void fillFiles();
  void openSelectedFile();
  void OpenFile(const QString& path);
  void boxChanged(SnackEditorModel::Box box, QLineEdit* edit);
  void pickKind(int index);
  void pickSound(int index);
  void writeSnack();
  void showModel();
  void reportError(const QString& text);
  void leave();
  void waitForTheHostToClose();

  Platform& platform_;
  HostCommands& host_;
  std::function<void()> showMain_;
  SnackEditorModel model_;
  QString startFolder_;
  // Temporary files older than the window were left by a write a crash cut short.
  std::filesystem::file_time_type openedAt_ = std::filesystem::file_time_type::clock::now();
  QString dirPath_;     // the folder list's path
  QString fileFolder_;  // the file list's folder
  // Hidden, not closed, when left: it is opened again later.
  LeaveOnce leave_{LeaveOnce::Again::AfterLeaving};

  QLabel* label1_ = nullptr;
  QLabel* label5_ = nullptr;
  QComboBox* drive1_ = nullptr;
  QListWidget* dir1_ = nullptr;
  QListWidget* file1_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QComboBox* combo3_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QLineEdit* text3_ = nullptr;
  QLineEdit* text4_ = nullptr;
  QPushButton* command3_ = nullptr;
  QPushButton* command4_ = nullptr;
};

}  // namespace korobo
