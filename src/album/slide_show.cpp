#include "album/slide_show.h"

#include "remote/host_commands.h"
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

namespace {

// Client area and controls in twips: a picture area wide enough for a host window, the caption
// box over it on the right, the three paging buttons under it and the small delete button in the
// bottom left corner, out of the way.
constexpr int kClientWidth = 9600;
constexpr int kClientHeight = 7800;
constexpr TwipsRect kLabel1{120, 120, 2400, 300};
constexpr TwipsRect kText1{4800, 90, 4680, 345};
constexpr TwipsRect kPicture1{120, 480, 9360, 6240};
constexpr TwipsRect kCommand3{1200, 6840, 2400, 495};
constexpr TwipsRect kCommand2{3720, 6840, 2400, 495};
constexpr TwipsRect kCommand5{7080, 6840, 2400, 495};
constexpr TwipsRect kCommand4{120, 7440, 615, 255};

template <class W>
W* control(QWidget* parent, const char16_t* name, const TwipsRect& rect) {
  auto* w = new W(parent);
  w->setObjectName(QString::fromUtf16(name));
  placeInTwips(w, rect);
  return w;
}

}  // namespace

SlideShow::SlideShow(Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      platform_(platform),
      model_(platform.programFolder) {
  setObjectName(QStringLiteral("SlideShow"));
  setWindowTitle(QStringLiteral("アルバムビューワ"));
  useJapaneseFont(this);
  setClientSizeInTwips(this, kClientWidth, kClientHeight);

  Label1 = control<QLabel>(this, u"Label1", kLabel1);
  Label1->setText(QStringLiteral("アルバムビューワ"));

  Text1 = control<QLineEdit>(this, u"Text1", kText1);
  Text1->setReadOnly(true);

  // Pictures are shown unscaled from the top left; one larger than the area scrolls.
  Picture1 = control<QScrollArea>(this, u"Picture1", kPicture1);
  Picture1->setWidgetResizable(false);
  Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picture_ = new QLabel;
  picture_->setObjectName(QStringLiteral("picture"));
  picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Picture1->setWidget(picture_);

  Command3 = control<QPushButton>(this, u"Command3", kCommand3);
  Command2 = control<QPushButton>(this, u"Command2", kCommand2);
  Command5 = control<QPushButton>(this, u"Command5", kCommand5);
  Command5->setText(QStringLiteral("終了"));
  Command4 = control<QPushButton>(this, u"Command4", kCommand4);
  Command4->setText(QStringLiteral("削除"));

  // Only the bare background moves the window; the title, the caption box and the picture
  // area keep their presses to themselves (the buttons take theirs anyway).
  for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Text1),
                     static_cast<QWidget*>(Picture1)})
    w->setAttribute(Qt::WA_NoMousePropagation);
  DragWindow(this);

  connect(Command2, &QPushButton::clicked, this, &SlideShow::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &SlideShow::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &SlideShow::Command4_Click);
  connect(Command5, &QPushButton::clicked, this, &SlideShow::Command5_Click);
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
  Command3->setText(QStringLiteral("新しい写真へ"));
  Command2->setText(QStringLiteral("古い写真へ"));
  loaded_ = true;
}

void SlideShow::showModel() {
  Text1->setText(model_.caption());
  const QImage& image = model_.picture();
  if (image.isNull()) {
    picture_->clear();
    picture_->resize(0, 0);
  } else {
    picture_->setPixmap(QPixmap::fromImage(image));
    picture_->resize(image.size());
  }
}

void SlideShow::Command2_Click() {
  model_.older();
  showModel();
}

void SlideShow::Command3_Click() {
  model_.newer();
  showModel();
}

void SlideShow::Command4_Click() {
  const auto deleted = model_.deleteCurrent(platform_.dialogs);
  if (!deleted) platform_.dialogs.notify(deleted.error().message);
  showModel();
  Picture1->viewport()->update();
}

void SlideShow::Command5_Click() {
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
