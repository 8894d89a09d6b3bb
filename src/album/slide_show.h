#pragma once

#include "album/album_model.h"
#include "platform/platform.h"

#include <QWidget>

#include <span>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace korobo {

struct ControlSpec;

// The album viewer: a window without a title bar that pages through the pictures of the picture
// folder, newest first, and deletes the one on show after a confirmation. It is moved by
// pressing a mouse button on its background.
class SlideShow : public QWidget {
  Q_OBJECT

 public:
  explicit SlideShow(Platform& platform, QWidget* parent = nullptr);

  // Shows the viewer beside the opener (to its right, kept on the screen). The first time, or
  // after it was closed, the folder is read afresh; while it is open it is only brought forward.
  void openBeside(QWidget* opener);

  const AlbumModel& model() const { return model_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  static std::span<const ControlSpec> layout();
  void Form_Load();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void showOlder();
  void showNewer();
  void deleteShown();
  void leave();
  void showModel();
  void placeBeside(QWidget* opener);

  Platform& platform_;
  AlbumModel model_;
  bool loaded_ = false;

  QLabel* label1_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QScrollArea* picture1_ = nullptr;
  QPushButton* command3_ = nullptr;
  QPushButton* command2_ = nullptr;
  QPushButton* command5_ = nullptr;
  QPushButton* command4_ = nullptr;
  QLabel* picture_ = nullptr;  // inside Picture1, as large as the picture on show
};

}  // namespace korobo
