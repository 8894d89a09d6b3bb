/*
 * Tests SlideShow, the album viewer, by driving its widgets, which are found by object name, and
 * checking what they show. A FakePlatform built on a temporary host folder answers the viewer's
 * confirmation dialogs from a scripted list and records each dialog and notice in its log. Every
 * test gets a fresh fixture: a PICTURE folder with two solid-colour BMPs of known size, an opener
 * widget shown at a fixed place, and a viewer built on the fake platform. A test calls openBeside
 * first, then clicks or keys buttons, and checks the caption, the shown pixmap, the files left on
 * disk and the fake's log.
 */
#include "album/slide_show.h"

#include "bmp_fixture.h"
#include "support/accessible_names.h"
#include "support/fake_platform.h"
#include "support/tab_walk.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <filesystem>

namespace korobo {
namespace {

namespace fs = std::filesystem;
using test::bmpBytes;
using test::FakePlatform;
using test::TempFolder;

// The file names give the shooting time as yymmddhhmmss, and the captions show how the viewer
// renders it: 021208103015 becomes 2002年12月08日10時30分15秒撮影. The later name is the newest picture.
const QString kOldest = QStringLiteral("021208103015.BMP");
const QString kNewest = QStringLiteral("021209090000.BMP");
const QString kOldestCaption = QStringLiteral("2002年12月08日10時30分15秒撮影");
const QString kNewestCaption = QStringLiteral("2002年12月09日09時00分00秒撮影");
// Distinct solid colours, so the pixel at the top left tells which picture is on show.
constexpr QRgb kRed = qRgb(0xFF, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 0xFF);

class SlideShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder must exist before addPicture writes into it.
    fs::create_directory(host.file(QStringLiteral("PICTURE")));
    addPicture(kOldest, 40, 30, kRed);
    addPicture(kNewest, 50, 20, kBlue);
    // Shown, so that openBeside has a frame to place the viewer beside.
    opener.setGeometry(10, 20, 100, 80);
    opener.show();
  }

  void addPicture(const QString& name, int w, int h, QRgb colour) {
    host.write(QStringLiteral("PICTURE/") + name, bmpBytes(w, h, colour));
  }

  template <class W>
  W* find(const char* name) {
    auto* w = viewer.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  QString caption() { return find<QLineEdit>("Text1")->text(); }
  // The picture area is a scroll area whose label holds the pixmap; findChild searches
  // recursively, so it reaches the label inside the viewport.
  QLabel* picture() { return find<QScrollArea>("Picture1")->findChild<QLabel*>(); }
  QRgb shownColour() { return picture()->pixmap().toImage().pixel(0, 0); }
  void click(const char* button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }

  // Members are built in this order: fp needs host's path, and viewer needs fp.platform. They are
  // destroyed in reverse, so the viewer goes before the opener.
  TempFolder host;
  FakePlatform fp{host.path()};
  QWidget opener;
  SlideShow viewer{fp.platform};
};

TEST_F(SlideShowTest, OpensFramelessWithItsControlsAndTheNewestPicture) {
  viewer.openBeside(&opener);

  EXPECT_TRUE(viewer.isVisible());
  EXPECT_TRUE(viewer.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(viewer.objectName(), QStringLiteral("SlideShow"));
  EXPECT_EQ(find<QLabel>("Label1")->text(), QStringLiteral("アルバムビューワ"));
  EXPECT_TRUE(find<QLineEdit>("Text1")->isReadOnly());
  EXPECT_EQ(find<QPushButton>("Command3")->text(), QStringLiteral("新しい写真へ"));
  EXPECT_EQ(find<QPushButton>("Command2")->text(), QStringLiteral("古い写真へ"));
  EXPECT_EQ(find<QPushButton>("Command5")->text(), QStringLiteral("終了"));
  EXPECT_EQ(find<QPushButton>("Command4")->text(), QStringLiteral("削除"));
  // The delete button is the small one in the bottom left corner.
  const QRect del = find<QPushButton>("Command4")->geometry();
  EXPECT_LT(del.width(), find<QPushButton>("Command2")->width());
  EXPECT_LT(del.left(), find<QPushButton>("Command3")->geometry().left());
  EXPECT_GT(del.top(), find<QPushButton>("Command3")->geometry().bottom());

  EXPECT_EQ(caption(), kNewestCaption);
  // Unscaled, from the top left of the picture area.
  EXPECT_EQ(picture()->geometry(), QRect(0, 0, 50, 20));
  EXPECT_EQ(picture()->pixmap().size(), QSize(50, 20));
  EXPECT_EQ(shownColour(), kBlue);
}

// A screen reader names the caption box and the picture, and describes the picture on show by
// the caption a sighted user reads over it, page by page.
TEST_F(SlideShowTest, ThePictureIsDescribedByItsCaptionAsItPages) {
  viewer.openBeside(&opener);
  using R = QAccessible::Role;
  test::expectAccessible(&viewer, {{"Text1", R::EditableText, QStringLiteral("写真の撮影日時")},
                                   {"Picture1", R::Client, QStringLiteral("写真")},
                                   {"Command3", R::Button, QStringLiteral("新しい写真へ")},
                                   {"Command2", R::Button, QStringLiteral("古い写真へ")},
                                   {"Command5", R::Button, QStringLiteral("終了")},
                                   {"Command4", R::Button, QStringLiteral("削除")}});
  QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(picture());
  QAccessibleInterface* area = QAccessible::queryAccessibleInterface(find<QScrollArea>("Picture1"));
  ASSERT_TRUE(shown && area);
  EXPECT_EQ(shown->role(), QAccessible::Graphic);
  EXPECT_EQ(shown->text(QAccessible::Name), QStringLiteral("写真"));

  // One Ok for each of the two 削除 presses in the table below.
  fp.dialogs.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
  const struct {
    const char* button;  // pressed first, if any
    QString description;
  } pages[] = {{nullptr, kNewestCaption},
               {"Command2", kOldestCaption},
               {"Command3", kNewestCaption},
               {"Command4", kOldestCaption},
               {"Command4", QStringLiteral("写真がありません")}};
  for (const auto& page : pages) {
    if (page.button) click(page.button);
    // Set after the click, so the trace labels the expectations that check that page.
    SCOPED_TRACE(page.button ? page.button : "opened");
    EXPECT_EQ(shown->text(QAccessible::Description), page.description);
    EXPECT_EQ(area->text(QAccessible::Description), page.description);
  }
}

// Tab reaches the caption, the picture (its arrow keys scroll a large one) and every button;
// Space on a button pages, deletes and closes.
TEST_F(SlideShowTest, TheKeyboardAloneReachesAndPressesEveryButton) {
  viewer.openBeside(&opener);
  EXPECT_EQ(test::tabWalk(&viewer, find<QLineEdit>("Text1")),
            (QStringList{QStringLiteral("Text1"), QStringLiteral("Picture1"),
                         QStringLiteral("Command3"), QStringLiteral("Command2"),
                         QStringLiteral("Command5"), QStringLiteral("Command4")}));
  // The one confirmation asked for by Command4 below.
  fp.dialogs.answers = {MsgAnswer::Ok};
  const struct {
    const char* button;
    QString caption;
  } presses[] = {
      {"Command2", kOldestCaption}, {"Command3", kNewestCaption}, {"Command4", kOldestCaption}};
  for (const auto& press : presses) {
    auto* button = find<QPushButton>(press.button);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(caption(), press.caption) << press.button;
  }
  EXPECT_FALSE(fs::exists(host.file(QStringLiteral("PICTURE/") + kNewest)));
  auto* close = find<QPushButton>("Command5");
  close->setFocus(Qt::TabFocusReason);
  QTest::keyClick(close, Qt::Key_Space);
  EXPECT_FALSE(viewer.isVisible());
}

TEST_F(SlideShowTest, PagesOlderAndNewerStoppingAtEitherEnd) {
  viewer.openBeside(&opener);

  click("Command2");
  EXPECT_EQ(caption(), kOldestCaption);
  EXPECT_EQ(picture()->size(), QSize(40, 30));
  EXPECT_EQ(shownColour(), kRed);
  click("Command2");
  EXPECT_EQ(caption(), kOldestCaption);
  click("Command3");
  EXPECT_EQ(caption(), kNewestCaption);
  EXPECT_EQ(shownColour(), kBlue);
  click("Command3");
  EXPECT_EQ(caption(), kNewestCaption);
}

TEST_F(SlideShowTest, DeletesOnlyWhenConfirmed) {
  viewer.openBeside(&opener);
  // Consumed one per click, in order: the Cancel keeps the file, then the two Ok answers delete
  // the newest and the oldest.
  fp.dialogs.answers = {MsgAnswer::Cancel, MsgAnswer::Ok, MsgAnswer::Ok};

  click("Command4");
  EXPECT_TRUE(host.exists(QStringLiteral("PICTURE/") + kNewest));
  EXPECT_EQ(caption(), kNewestCaption);

  click("Command4");
  EXPECT_FALSE(host.exists(QStringLiteral("PICTURE/") + kNewest));
  EXPECT_EQ(caption(), kOldestCaption);
  EXPECT_EQ(shownColour(), kRed);

  click("Command4");
  EXPECT_FALSE(host.exists(QStringLiteral("PICTURE/") + kOldest));
  EXPECT_EQ(caption(), QStringLiteral("写真がありません"));
  EXPECT_TRUE(picture()->pixmap().isNull());

  const QString ask = QStringLiteral("msg 257 写真削除の確認");
  // One confirmation logged per click, the cancelled one included.
  EXPECT_EQ(fp.log, QStringList({ask, ask, ask}));
  EXPECT_EQ(fp.dialogs.prompts.first(), QStringLiteral("この写真を削除します。よろしいですか？"));
}

// A damaged newest picture and a text file: the text file is not in the album; the damaged one
// shows an empty area under its own caption, and 削除 removes that file, not the one shown before.
TEST_F(SlideShowTest, ADamagedPictureShowsNothingAndIsTheOneDeleted) {
  // 021210000000 sorts after both fixture pictures, so the damaged file is the newest. Stepping
  // older and back lands on it again, which shows paging does not skip it; the text file,
  // 021211000000, would be newer still if it counted.
  const QString damaged = QStringLiteral("021210000000.BMP");
  host.write(QStringLiteral("PICTURE/") + damaged, QByteArray("BM not really a bitmap"));
  host.write(QStringLiteral("PICTURE/021211000000.txt"), QByteArray("a note"));
  viewer.openBeside(&opener);
  click("Command2");
  click("Command3");

  EXPECT_EQ(caption(), QStringLiteral("2002年12月10日00時00分00秒撮影"));
  EXPECT_TRUE(picture()->pixmap().isNull());
  fp.dialogs.answers = {MsgAnswer::Ok};
  click("Command4");
  EXPECT_FALSE(host.exists(QStringLiteral("PICTURE/") + damaged));
  EXPECT_TRUE(host.exists(QStringLiteral("PICTURE/") + kNewest));
  EXPECT_TRUE(host.exists(QStringLiteral("PICTURE/021211000000.txt")));
  // After the delete, the next older picture, the blue kNewest, is on show.
  EXPECT_EQ(caption(), kNewestCaption);
  EXPECT_EQ(shownColour(), kBlue);
}

TEST_F(SlideShowTest, TellsTheUserWhenAPictureCannotBeDeleted) {
  viewer.openBeside(&opener);
  // Replaced behind the viewer's back by a folder that cannot simply be removed.
  fs::remove(host.file(QStringLiteral("PICTURE/") + kNewest));
  // A folder with a child inside, so a plain file removal of that name fails.
  fs::create_directories(host.file(QStringLiteral("PICTURE/") + kNewest + QStringLiteral("/x")));

  click("Command4");

  // Entry 0 is the delete confirmation and entry 1 the notice of the failure.
  ASSERT_EQ(fp.log.size(), 2);
  EXPECT_TRUE(fp.log.at(1).startsWith(QStringLiteral("notify 写真を削除できませんでした")))
      << fp.log.at(1).toStdString();
}

TEST_F(SlideShowTest, OpeningAgainWhileOpenOnlyBringsItForward) {
  viewer.openBeside(&opener);
  click("Command2");
  const QPoint placed = viewer.pos();
  viewer.move(placed + QPoint(5, 5));
  addPicture(QStringLiteral("030101000000.BMP"), 10, 10, kRed);

  // The viewer is already open: the position it was moved to and the older picture stay, and the
  // third file is not counted.
  viewer.openBeside(&opener);

  EXPECT_EQ(caption(), kOldestCaption);  // same state, folder not read again
  EXPECT_EQ(viewer.pos(), placed + QPoint(5, 5));
  EXPECT_EQ(viewer.model().count(), 2);
}

TEST_F(SlideShowTest, AfterClosingTheNextOpeningReadsTheFolderAfresh) {
  viewer.openBeside(&opener);
  click("Command5");
  EXPECT_FALSE(viewer.isVisible());
  // After closing, the process's working folder is the host folder.
  EXPECT_EQ(fs::current_path(), host.path());

  addPicture(QStringLiteral("030101000000.BMP"), 10, 10, kRed);
  viewer.openBeside(&opener);

  EXPECT_TRUE(viewer.isVisible());
  // 030101000000 sorts after the two fixture pictures, so it opens as the newest of three.
  EXPECT_EQ(caption(), QStringLiteral("2003年01月01日00時00分00秒撮影"));
  EXPECT_EQ(viewer.model().count(), 3);
}

TEST_F(SlideShowTest, WithoutAPictureFolderShowsNoPictures) {
  fs::remove_all(host.file(QStringLiteral("PICTURE")));

  viewer.openBeside(&opener);

  EXPECT_EQ(caption(), QStringLiteral("写真がありません"));
  EXPECT_TRUE(picture()->pixmap().isNull());
  click("Command2");
  click("Command3");
  EXPECT_EQ(caption(), QStringLiteral("写真がありません"));
}

TEST_F(SlideShowTest, ALargePictureScrollsInsteadOfBeingScaled) {
  // Its name sorts last, so it is the picture on show at opening; at 900 by 700 it is larger than
  // the picture area.
  addPicture(QStringLiteral("991231235959.BMP"), 900, 700, kBlue);
  viewer.openBeside(&opener);

  auto* area = find<QScrollArea>("Picture1");
  EXPECT_EQ(picture()->size(), QSize(900, 700));
  EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
  EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
}

TEST_F(SlideShowTest, OpensBesideTheOpenerAndStaysOnTheScreen) {
  const QRect screen = opener.screen()->availableGeometry();
  const QSize size = viewer.frameGeometry().size();
  // Each case needs the viewer's width plus 120 pixels across the screen.
  ASSERT_LE(size.width() + 120, screen.width()) << "the cases need room beside the viewer";
  struct PlaceCase {
    const char* what;
    QRect opener;  // its client area; the expectation follows its frame
    QPoint (*expected)(QRect frame, QRect screen, QSize size);
  };
  // QRect's right() and bottom() are inclusive, hence the +1. In the last case, with a 1000-wide
  // screen and an 800-wide viewer, an opener starting at 400 leaves no room on either side, so the
  // viewer's left edge is placed at 1000 - 800 = 200.
  const PlaceCase cases[] = {
      {"to the right", QRect(screen.left() + 10, screen.top() + 20, 100, 80),
       [](QRect f, QRect, QSize) { return QPoint(f.right() + 1, f.top()); }},
      {"to the left when the right has no room",
       QRect(screen.right() - 109, screen.top() + 5, 100, 80),
       [](QRect f, QRect, QSize z) { return QPoint(f.left() - z.width(), f.top()); }},
      {"pushed up from the bottom edge", QRect(screen.left() + 5, screen.bottom() - 19, 100, 10),
       [](QRect f, QRect s, QSize z) {
         return QPoint(f.right() + 1, s.bottom() - z.height() + 1);
       }},
      {"against the right edge when neither side has room",
       QRect(screen.left() + size.width() / 2, screen.top() + 5, 100, 80),
       [](QRect f, QRect s, QSize z) { return QPoint(s.right() - z.width() + 1, f.top()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    opener.setGeometry(c.opener);
    viewer.openBeside(&opener);
    const QPoint at = viewer.frameGeometry().topLeft();
    const QPoint expected = c.expected(opener.frameGeometry(), screen, size);
    EXPECT_EQ(at, expected) << at.x() << "," << at.y() << " instead of " << expected.x() << ","
                            << expected.y();
    EXPECT_TRUE(screen.contains(viewer.frameGeometry()));
    // Closed, so that the next openBeside places it afresh; an already open viewer keeps where it
    // is.
    viewer.close();
  }
}

TEST_F(SlideShowTest, OnlyTheBackgroundStartsADrag) {
  viewer.openBeside(&opener);
  ASSERT_EQ(QWidget::mouseGrabber(), nullptr);

  for (const char* name : {"Label1", "Text1", "Picture1"}) {
    // A press on the caption label, the caption box or the picture area must not grab the mouse.
    QTest::mousePress(find<QWidget>(name), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << name;
    QTest::mouseRelease(find<QWidget>(name), Qt::LeftButton, {}, QPoint(2, 2));
  }

  // A free spot between the picture area and the button row.
  const int y = (find<QWidget>("Picture1")->geometry().bottom() +
                 find<QWidget>("Command3")->geometry().top()) /
                2;
  const QPoint background(2, y);
  // No child here, so the press lands on the viewer itself, and it grabs the mouse to start the
  // drag; the release ends the grab.
  ASSERT_EQ(viewer.childAt(background), nullptr);
  QTest::mousePress(&viewer, Qt::RightButton, {}, background);
  EXPECT_EQ(QWidget::mouseGrabber(), &viewer);
  QTest::mouseMove(&viewer, background + QPoint(30, 10));
  QTest::mouseRelease(&viewer, Qt::RightButton, {}, background + QPoint(30, 10));
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

}  // namespace
}  // namespace korobo
