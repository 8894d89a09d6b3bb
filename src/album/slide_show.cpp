#include "album/slide_show.h"

#include "remote/host_commands.h"
#include "windows/control_layout.h"
#include "windows/drag_window.h"
#include "windows/twips_layout.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

namespace korobo {

// A picture area wide enough for a host window, the caption box over it on the right, the three
// paging buttons under it and the small delete button in the bottom left corner, out of the way.
// The paging buttons are captioned when the viewer is loaded.
std::span<const ControlSpec> SlideShow::layout() {
  using K = ControlKind;
  static const ControlSpec table[] = {
      {"Label1", K::Label, u"アルバムビューワ", {120, 120, 2400, 300}, bindTo<&SlideShow::label1_>},
      {"Text1",
       K::TextBox,
       u"",
       {4800, 90, 4680, 345},
       bindTo<&SlideShow::text1_>,
       nullptr,
       u"写真の撮影日時"},
      {"Picture1",
       K::PictureBox,
       u"",
       {120, 480, 9360, 6240},
       bindTo<&SlideShow::picture1_>,
       nullptr,
       u"写真"},
      {"Command3", K::Button, u"", {1200, 6840, 2400, 495}, bindTo<&SlideShow::command3_>},
      {"Command2", K::Button, u"", {3720, 6840, 2400, 495}, bindTo<&SlideShow::command2_>},
      {"Command5", K::Button, u"終了", {7080, 6840, 2400, 495}, bindTo<&SlideShow::command5_>},
      {"Command4", K::Button, u"削除", {120, 7440, 615, 255}, bindTo<&SlideShow::command4_>},
  };
  return table;
}

SlideShow::SlideShow(Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      platform_(platform),
      model_(platform.programFolder) {
  setObjectName(QStringLiteral("SlideShow"));
  setWindowTitle(QStringLiteral("アルバムビューワ"));
  useJapaneseFont(this);
  setClientSizeInTwips(this, 9600, 7800);
  createControls(this, layout());

  text1_->setReadOnly(true);
  picture_ = new QLabel;
  picture_->setObjectName(QStringLiteral("picture"));
  picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picture_->setAccessibleName(QStringLiteral("写真"));
  picture1_->setWidget(picture_);

  // Only the bare background moves the window; the title, the caption box and the picture
  // area keep their presses to themselves (the buttons take theirs anyway).
  for (QWidget* w : std::initializer_list<QWidget*>{label1_, text1_, picture1_})
    w->setAttribute(Qt::WA_NoMousePropagation);
  DragWindow(this);

  connect(command2_, &QPushButton::clicked, this, &SlideShow::Command2_Click);
  connect(command3_, &QPushButton::clicked, this, &SlideShow::Command3_Click);
  connect(command4_, &QPushButton::clicked, this, &SlideShow::Command4_Click);
  connect(command5_, &QPushButton::clicked, this, &SlideShow::Command5_Click);
}

void SlideShow::openBeside(QWidget* opener) {
  if (!loaded_) {
    Form_Load();
    placeBeside(opener);
  }
  show();
  raise();
  activateWindow();
}

void SlideShow::placeBeside(QWidget* opener) {
  if (opener == nullptr) return;
  const QRect by = opener->frameGeometry();
  const QSize size = frameGeometry().size();
  QScreen* screen = opener->screen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
  QPoint at(by.right() + 1, by.top());
  if (area.isValid()) {
    // To the right when it fits, else to the left, else as far right as the screen allows.
    if (at.x() + size.width() - 1 > area.right() && by.left() - size.width() >= area.left())
      at.setX(by.left() - size.width());
    at.setX(
        std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width() + 1)));
    at.setY(
        std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height() + 1)));
  }
  move(at);
}

void SlideShow::Form_Load() {
  HostCommands(platform_).enterProgramFolder();
  model_.open();
  showModel();
  command3_->setText(QStringLiteral("新しい写真へ"));
  command2_->setText(QStringLiteral("古い写真へ"));
  loaded_ = true;
}

void SlideShow::showModel() {
  text1_->setText(model_.caption());
  // A screen reader describes the picture by the caption a sighted user reads over it.
  picture_->setAccessibleDescription(model_.caption());
  picture1_->setAccessibleDescription(model_.caption());
  const QImage& image = model_.picture();
  if (image.isNull()) {
    picture_->clear();
    picture_->resize(0, 0);
  } else {
    picture_->setPixmap(QPixmap::fromImage(image));
    picture_->resize(image.size());
  }
}

void SlideShow::Command2_Click() { showOlder(); }

void SlideShow::Command3_Click() { showNewer(); }

void SlideShow::Command4_Click() { deleteShown(); }

void SlideShow::Command5_Click() { leave(); }

void SlideShow::showOlder() {
  model_.older();
  showModel();
}

void SlideShow::showNewer() {
  model_.newer();
  showModel();
}

void SlideShow::deleteShown() {
  const auto deleted = model_.deleteCurrent(platform_.dialogs);
  if (!deleted) platform_.dialogs.notify(deleted.error().message);
  showModel();
  picture1_->viewport()->update();
}

void SlideShow::leave() {
  HostCommands(platform_).enterProgramFolder();
  close();
}

void SlideShow::closeEvent(QCloseEvent* event) {
  // Closed by any means, the viewer is unloaded: the next opening reads the folder afresh.
  loaded_ = false;
  model_.clear();
  showModel();
  event->accept();
}

}  // namespace korobo
