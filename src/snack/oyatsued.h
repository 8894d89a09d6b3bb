#pragma once

#include "snack/snack_editor_model.h"

#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>

class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace korobo {

struct Platform;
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

  // Event handlers, named after the control and its event.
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

  void OpenFile(const QString& path);

 protected:
  // Closing by the frame leaves the editor the same way as the exit button.
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void Form_Load();
  void fillDrives();
  bool enterFolder(const QString& path);
  void selectDriveOf(const QString& path);
  void fillFiles();
  void boxChanged(SnackEditorModel::Box box, QLineEdit* edit);
  void showModel();
  void reportError(const QString& text);
  void runExitSequence();
  void waitOneSecondYielding();

  Platform& platform_;
  HostCommands& host_;
  std::function<void()> showMain_;
  SnackEditorModel model_;
  QString startFolder_;
  // Temporary files older than the window were left by a write a crash cut short.
  std::filesystem::file_time_type openedAt_ = std::filesystem::file_time_type::clock::now();
  QString dirPath_;     // the folder list's path
  QString fileFolder_;  // the file list's folder
  bool exiting_ = false;

  QLabel* Label1;
  QLabel* Label5;
  QComboBox* Drive1;
  QListWidget* Dir1;
  QListWidget* File1;
  QLabel* Label9;
  QComboBox* Combo1;
  QLabel* Label10;
  QLabel* Label2;
  QComboBox* Combo3;
  QGroupBox* Frame1;
  QLabel* Label6;
  QLineEdit* Text1;
  QLabel* Label7;
  QLabel* Label3;
  QLineEdit* Text3;
  QLabel* Label4;
  QLabel* Label8;
  QLineEdit* Text4;
  QPushButton* Command3;
  QPushButton* Command4;
};

}  // namespace korobo
