/*
 * Tests the frameless compact window that start-up opens when the settings file asks for compact
 * mode. Each test writes a one-line settings file, builds Main through startCompact and then
 * drives the compact form with real mouse and key events. Results are checked in three places:
 * widget geometry and state, the fake platform's log of host actions, and the files in the
 * temporary folder. startCompact clears the log after start-up, so each test sees only what its
 * own clicks and keys caused.
 */
#include "shell/small_form.h"

#include "shell/main_window.h"
#include "support/accessible_names.h"
#include "support/tab_walk.h"
#include "window_fixture.h"
#include "windows/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace korobo;
using namespace korobo::test;

namespace {

class SmallFormTest : public WindowFixture {
 protected:
  // The compact window as a start-up in compact mode brings it up.
  SmallForm* startCompact(const QByteArray& settings) {
    // The settings must be on disk before Main is built, because start() reads them to decide
    // which window to bring up.
    writeSettings(settings);
    // The end callback only counts, so a test can check that closing the compact window ends the
    // program exactly once.
    main = std::make_unique<Main>(fake.platform, [this] { ++ended; });
    EXPECT_TRUE(main->start());
    // Drops whatever start-up logged, so log assertions begin from an empty list.
    fake.log.clear();
    return main->smallForm();
  }
  // Owns the whole program under test; one test replaces it to start in the normal window instead.
  std::unique_ptr<Main> main;
};

}  // namespace

TEST_F(SmallFormTest, IsFramelessWithItsControlsInTwips) {
  SmallForm* small = startCompact("\" 0\",\" 0\",,,\"0\",\"\"\r\n");
  ASSERT_NE(small, nullptr);
  EXPECT_TRUE(small->windowFlags() & Qt::FramelessWindowHint);
  // 1440 twips make an inch, so this is twips per pixel; at 96 dpi it is 15, and the 2430 by 4935
  // twip form expects 162 by 329 pixels.
  const double tppX = 1440.0 / small->logicalDpiX();
  const double tppY = 1440.0 / small->logicalDpiY();
  EXPECT_EQ(small->size(), QSize(qRound(2430 / tppX), qRound(4935 / tppY)));
  const struct {
    const char* name;
    const char16_t* caption;
    TwipsRect rect;
  } rows[] = {
      {"Label1", u"おともだちリスト", {360, 120, 1695, 255}},
      {"List1", nullptr, {120, 360, 2175, 2400}},
      {"Command4", u"メールチェック", {120, 3000, 1215, 375}},
      {"Command6", u"おやつ", {1560, 3360, 735, 375}},
      {"Command2", u"呼び戻す！", {120, 3480, 1215, 255}},
      {"PICTURE", u"写真", {720, 3800, 735, 330}},
      {"Command3", u"終了", {120, 3840, 495, 495}},
      {"Label10", u"手前に表示", {360, 4470, 1335, 255}},
      {"expand", u"メモ", {1560, 4560, 735, 255}},
      {"Label2", u"Mimittoも終了", {360, 4700, 1335, 255}},
  };
  // Every row is checked for position and size; the caption is compared only for labels and push
  // buttons, and the list has no caption.
  for (const auto& row : rows) {
    QWidget* w = child<QWidget>(small, row.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), twipsToPixels(row.rect, tppX, tppY)) << row.name;
    if (!row.caption) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      EXPECT_EQ(label->text(), QString::fromUtf16(row.caption));
    }
    if (auto* button = qobject_cast<QPushButton*>(w)) {
      EXPECT_EQ(button->text(), QString::fromUtf16(row.caption));
    }
  }
}

TEST_F(SmallFormTest, TheListAndOptionBoxesAreNamedByTheirCaptions) {
  // All six settings fields are filled here, unlike the empty ones in other tests.
  SmallForm* small = startCompact("\" 0\",\" 0\",\"0\",\"0\",\"0\",\"0\"\r\n");
  ASSERT_NE(small, nullptr);
  using R = QAccessible::Role;
  expectAccessible(small, {{"List1", R::List, u"おともだちリスト"_qs},
                           {"Check1", R::CheckBox, u"手前に表示"_qs},
                           {"Check2", R::CheckBox, u"Mimittoも終了"_qs}});
}

// The compact window has no title bar, yet Tab reaches every control in its table's order, and
// Space on an option box does what a click on its caption does.
TEST_F(SmallFormTest, TabWalksEveryControlAndSpaceTogglesTheOptions) {
  // The tab order is compared as object names, starting from the list view.
  SmallForm* small = startCompact("\" 0\",\" 0\",\"0\",\"0\",\"0\",\"1\"\r\n");
  ASSERT_NE(small, nullptr);
  QStringList expected;
  for (const char* name :
       {"List1", "Command5", "Command4", "Command6", "Command2", "PICTURE", "Command1", "Command3",
        "Command8", "Command7", "Check1", "expand", "Check2"})
    expected << QString::fromLatin1(name);
  EXPECT_EQ(tabWalk(small, NameList(small).view()), expected);
  // Each box gets focus as Tab would give it; Space must then check it, and the form's own
  // settings must follow both boxes.
  for (const char* box : {"Check1", "Check2"}) {
    auto* check = child<QCheckBox>(small, box);
    check->setFocus(Qt::TabFocusReason);
    QTest::keyClick(check, Qt::Key_Space);
    EXPECT_TRUE(check->isChecked()) << box;
  }
  EXPECT_EQ(small->settings().keepInFront, OptionValue(true));
  EXPECT_EQ(small->settings().closeHostToo, OptionValue(true));
}

TEST_F(SmallFormTest, KeepsItsOwnOptionsAndWritesCompactModeAtExit) {
  // Both option boxes start unchecked, so the two label clicks below must be what checks them.
  SmallForm* small = startCompact("\" 0\",\" 0\",\"0\",,\"0\",\"1\"\r\n");
  ASSERT_NE(small, nullptr);
  // Clicking a caption label toggles its box, as tested for Space above.
  QTest::mouseClick(child<QLabel>(small, "Label10"), Qt::LeftButton);
  QTest::mouseClick(child<QLabel>(small, "Label2"), Qt::LeftButton);
  EXPECT_TRUE(child<QCheckBox>(small, "Check1")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(small, "Check2")->isChecked());
  EXPECT_FALSE(
      child<QCheckBox>(main.get(), "Check1")->isChecked());  // each window holds its own values
  // The end button ends the program once; with Check2 set it also brings the host forward and
  // sends it Alt+F4.
  QTest::mouseClick(child<QPushButton>(small, "Command3"), Qt::LeftButton);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(fake.log,
            (QStringList{QStringLiteral("activate Mimi"), QStringLiteral("keys %({F4})")}));
  const QByteArray ini = folder.read(QStringLiteral("TOMOMEMO.INI"));
  // The saved settings line must end with the compact window's values, so the next start opens it
  // again.
  EXPECT_TRUE(ini.endsWith(",\"1\",\"1\",\"0\",\"1\"\r\n")) << ini.constData();
}

TEST_F(SmallFormTest, RemoteButtonsRunTheirHostCommands) {
  // An empty last field keeps the mail-check confirmation, which the Command4 row expects.
  SmallForm* small = startCompact("\" 0\",\" 0\",,,\"0\",\"\"\r\n");
  ASSERT_NE(small, nullptr);
  const struct {
    const char* button;
    const char16_t* first;
    const char16_t* keys;
  } cases[] = {{"Command1", u"start Mimitto20.EXE", u"keys ^9"},
               {"Command7", u"start Mimitto20.EXE", u"keys ^i"},
               {"Command5", u"start Mimitto20.EXE", u"keys %(FL)"},
               {"Command6", u"start Mimitto20.EXE", u"keys ^h"},
               // The mail check asks first (answered OK by the fake).
               {"Command4", u"msg 49 メールチェックをしようとしています", u"keys %(FM)"}};
  // Only the first and last log entries are compared, so whatever a button logs in between is not
  // checked.
  for (const auto& c : cases) {
    fake.log.clear();
    QTest::mouseClick(child<QPushButton>(small, c.button), Qt::LeftButton);
    ASSERT_FALSE(fake.log.isEmpty()) << c.button;
    EXPECT_EQ(fake.log.first(), QString::fromUtf16(c.first)) << c.button;
    EXPECT_EQ(fake.log.last(), QString::fromUtf16(c.keys)) << c.button;
  }
}

TEST_F(SmallFormTest, NoConnectionCheckFollowsTheSettingsFile) {
  // With "1" in the last field the confirmation message is skipped and the mail check is sent at
  // once.
  SmallForm* small = startCompact("\" 0\",\" 0\",,,\"0\",\"1\"\r\n");
  ASSERT_NE(small, nullptr);
  QTest::mouseClick(child<QPushButton>(small, "Command4"), Qt::LeftButton);
  EXPECT_FALSE(fake.log.contains(QStringLiteral("msg 49 メールチェックをしようとしています")));
  EXPECT_EQ(fake.log.last(), QStringLiteral("keys %(FM)"));
}

TEST_F(SmallFormTest, DoubleClickTypesTheAddressAndOpensTheInputMethod) {
  SmallForm* small = startCompact("\" 0\",\" 0\",,,\"0\",\"\"\r\n");
  ASSERT_NE(small, nullptr);
  NameList list(small);
  list.setCurrentRow(2);
  // The window is shown so the list lays out its rows before a row's rectangle is taken.
  small->show();
  // Row 2 holds the third friend, jiro; the log must show the whole compose sequence, from opening
  // the host's new-mail window to the input method.
  QTest::mouseDClick(list.view()->viewport(), Qt::LeftButton, {}, list.rowRect(2).center());
  EXPECT_EQ(fake.log, (QStringList{QStringLiteral("activate Mimi"), QStringLiteral("keys %(FN)"),
                                   QStringLiteral("await メールを書く"), QStringLiteral("focus 50"),
                                   QStringLiteral("text jiro@example.jp"),
                                   QStringLiteral("keys {TAB}"), QStringLiteral("ime 50")}));
}

// A double-click on a name and one on the empty area below the names both mail the selected
// friend, once each.
TEST_F(SmallFormTest, DoubleClickAnywhereOnTheListMailsTheSelectedFriendOnce) {
  SmallForm* small = startCompact("\" 0\",\" 0\",,,\"0\",\"\"\r\n");
  ASSERT_NE(small, nullptr);
  small->show();
  NameList list(small);
  list.setCurrentRow(1);
  const QRect last = list.rowRect(list.count() - 1);
  // A point 20 pixels below the last row lies inside the viewport but on no row, and the two
  // asserts that follow prove both.
  const QPoint empty(last.center().x(), last.bottom() + 20);
  ASSERT_LT(empty.y(), list.view()->viewport()->height());
  ASSERT_EQ(list.view()->indexAt(empty).row(), -1);
  const QPoint onItem = list.rowRect(1).center();
  const QStringList mailHanako = {QStringLiteral("activate Mimi"),
                                  QStringLiteral("keys %(FN)"),
                                  QStringLiteral("await メールを書く"),
                                  QStringLiteral("focus 50"),
                                  QStringLiteral("text hanako@example.jp"),
                                  QStringLiteral("keys {TAB}"),
                                  QStringLiteral("ime 50")};
  // The empty area is tried first, so the second click also shows that the first did not move the
  // current row.
  for (const QPoint& at : {empty, onItem}) {
    SCOPED_TRACE(at.y());
    fake.log.clear();
    QTest::mouseDClick(list.view()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_EQ(fake.log, mailHanako);
  }
}

TEST_F(SmallFormTest, CompactLoadTakesNoBackupAndReadsNoMemo) {
  // The memo file gives the first friend a memo that only the normal window should read.
  folder.write(QStringLiteral("おともだち帳.memo"),
               QByteArray("\"a\",\"taro@example.jp\",\"memo\"\r\n"));
  main = std::make_unique<Main>(fake.platform, [this] { ++ended; });
  ASSERT_TRUE(main->start());
  // The backup is removed after the normal start has run, so its absence afterwards shows that
  // shrinking did not write it again.
  std::filesystem::remove(folder.file(QStringLiteral("おともだち帳.original")));
  // The shrink button of the normal window opens the compact one from a running program.
  QTest::mouseClick(child<QPushButton>(main.get(), "shrink"), Qt::LeftButton);
  SmallForm* small = main->smallForm();
  ASSERT_NE(small, nullptr);
  EXPECT_FALSE(folder.exists(QStringLiteral("おともだち帳.original")));
  EXPECT_EQ(NameList(small).count(), 3);
  EXPECT_EQ(small->editor().table().count(), 3);
  EXPECT_TRUE(small->editor().table().at(0).memo.isEmpty());
  EXPECT_EQ(main->editor().table().at(0).memo, QStringLiteral("memo"));
}

// Covers two keyboard paths: Return mails the current friend each time it is pressed, and Alt with
// an arrow key changes nothing.
TEST_F(SmallFormTest, ReturnTwiceMailsTheSameFriendAndAltArrowsChangeNothing) {
  SmallForm* small = startCompact("\" 0\",\" 0\",,,\"0\",\"\"\r\n");
  ASSERT_NE(small, nullptr);
  // The window must be active so key clicks reach the focused widget.
  ASSERT_TRUE(showActive(small));
  NameList(small).setCurrentRow(2);
  NameList(small).view()->setFocus();
  // The host's Alt+Down comes back to the focused list, as it would from the window system, and
  // must not move the row.
  deliverAltDownToFocus(fake.host);
  QTest::keyClick(NameList(small).view(), Qt::Key_Return);
  QTest::keyClick(NameList(small).view(), Qt::Key_Return);
  EXPECT_EQ(fake.log.filter(QStringLiteral("text ")),
            QStringList(2, QStringLiteral("text jiro@example.jp")));
  EXPECT_EQ(NameList(small).currentRow(), 2);

  NameList(small).setCurrentRow(1);
  // Every visible widget that can take focus is tried, and visibleState taken before and after
  // must match.
  for (QWidget* w : small->findChildren<QWidget*>()) {
    if (w->focusPolicy() == Qt::NoFocus || !w->isVisible()) continue;
    w->setFocus();
    const QStringList before = visibleState(small);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right})
      QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    EXPECT_EQ(visibleState(small), before) << w->objectName().toStdString();
  }
}
