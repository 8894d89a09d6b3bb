/*
 * Tests for the main window, each built through the fixture's makeMain and started with start(),
 * which must return true before any control is used. A test first sets up the folder, for example
 * with a settings line through writeSettings or a FileFaultPlan that makes file steps fail, then
 * builds and starts the window. It then drives controls found by object name with QTest clicks and
 * keys. It checks four things: the fake platform's log of actions, the files left in the folder,
 * the accessible names and events, and settings(). The settings line is one row of comma-separated
 * quoted fields: x and y in twips, the three option boxes, and a field that picks the compact
 * window when it is "0".
 */
#include "shell/main_window.h"

#include "platform/file_replace.h"
#include "shell/small_form.h"
#include "support/accessible_names.h"
#include "support/accessible_updates.h"
#include "support/file_fault_plan.h"
#include "support/tab_walk.h"
#include "window_fixture.h"
#include "windows/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QWindow>

using namespace korobo;
using namespace korobo::test;

namespace {

// Fixture shared by every test here; fake, folder, ended and the helpers used below come from
// WindowFixture.
class MainWindowTest : public WindowFixture {
 protected:
  // The second argument is the end callback; counting its calls lets the exit tests check that the
  // window asked to end exactly once.
  std::unique_ptr<Main> makeMain() {
    return std::make_unique<Main>(fake.platform, [this] { ++ended; });
  }
  // The notices shown at the start, one text each.
  QStringList notices() const {
    // Keeps only log lines that begin with "notify " and drops those seven characters, so a line
    // "notify abc" gives "abc".
    QStringList out;
    for (const QString& line : fake.log)
      if (line.startsWith(QStringLiteral("notify "))) out.append(line.mid(7));
    return out;
  }
};

// One expected control: its object name, its caption or nullptr when the caption is not checked,
// and its rectangle in twips.
struct Row {
  const char* name;
  const char16_t* caption;
  TwipsRect rect;
};

}  // namespace

TEST_F(MainWindowTest, LaysOutItsControlsFromTwips) {
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  EXPECT_EQ(main->windowTitle(), QStringLiteral("Korobo Ver1.1"));
  // Twips per pixel: at 96 dpi this is 1440 / 96 = 15, so the 7200 by 5220 twips window must be
  // 480 by 348 pixels.
  const double tppX = 1440.0 / main->logicalDpiX();
  const double tppY = 1440.0 / main->logicalDpiY();
  EXPECT_EQ(main->size(), QSize(qRound(7200 / tppX), qRound(5220 / tppY)));

  // Every control whose geometry is checked, with rectangles in twips as the layout table gives
  // them.
  const Row rows[] = {
      {"Label1", u"おともだちリスト", {360, 120, 1695, 255}},
      {"List1", nullptr, {360, 360, 2295, 2220}},
      {"Up", u"↑", {2880, 600, 375, 615}},
      {"Image1", nullptr, {2880, 1440, 15, 15}},
      {"txtAddress", nullptr, {3600, 1080, 3495, 615}},
      {"HIKIDASHI", u"引き出しの名前を変える", {4440, 2520, 1455, 495}},
      {"OYATSU", u"おやつを増やす", {6120, 2520, 855, 495}},
      {"txtMemo", nullptr, {3720, 3120, 3375, 1695}},
      {"Label9", u"", {2400, 3120, 465, 165}},
      {"Command1", u"セーブ！", {120, 3360, 1095, 495}},
      {"Command2", u"ペットを呼び戻す", {1320, 3960, 1455, 255}},
      {"Take_a_picture", u"写真!!", {2160, 4280, 615, 300}},
      {"end", u"終了", {1320, 4320, 735, 495}},
      {"Command7", u"元気？", {2880, 4680, 735, 375}},
      {"Check3", nullptr, {3840, 4920, 135, 180}},
      {"Label11", u"Mimittoも終了", {1680, 4920, 1215, 255}},
      {"Label12", u"接続チェックなし", {4080, 4920, 1455, 255}},
      {"shrink", u"メモ無し", {6360, 4920, 735, 255}},
  };
  for (const Row& row : rows) {
    QWidget* w = child<QWidget>(main.get(), row.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), twipsToPixels(row.rect, tppX, tppY)) << row.name;
    // A null caption means geometry only; an empty caption, as on Label9, still requires the text
    // to be empty.
    if (!row.caption) continue;
    const QString caption = QString::fromUtf16(row.caption);
    // Only labels and push buttons have their text compared; any other widget with a caption here
    // is checked for geometry alone.
    if (auto* label = qobject_cast<QLabel*>(w)) {
      EXPECT_EQ(label->text(), caption) << row.name;
    }
    if (auto* button = qobject_cast<QPushButton*>(w)) {
      EXPECT_EQ(button->text(), caption) << row.name;
    }
  }
  // These controls need only exist; their geometry and text are not checked.
  for (const char* name :
       {"Down",     "Label8",   "Label2",     "txtName", "Label3",     "txtNum",
        "Label4",   "Label5",   "txtPetName", "Label6",  "txtPetKind", "Command5",
        "Label7",   "Command4", "Command6",   "Add",     "Command3",   "Del",
        "Command8", "Check1",   "Label10",    "Check2"})
    EXPECT_NE(main->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

// With no settings file the start creates the settings and memo files and a backup copy of the
// book, and shows the first row's fields.
TEST_F(MainWindowTest, FirstStartCreatesItsFilesAndShowsTheFirstFriend) {
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  // The only platform action at a first start is starting the host program once.
  EXPECT_EQ(fake.log, QStringList{QStringLiteral("start Mimitto20.EXE")});
  EXPECT_TRUE(folder.exists(QStringLiteral("TOMOMEMO.INI")));
  EXPECT_TRUE(folder.exists(QStringLiteral("おともだち帳.memo")));
  // The backup must be byte for byte the book as it was found.
  EXPECT_EQ(folder.read(QStringLiteral("おともだち帳.original")), folder.read(kFriendsBookName));
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(main->pos(), QPoint(0, 0));
  ASSERT_EQ(NameList(main.get()).count(), 3);
  EXPECT_EQ(NameList(main.get()).currentRow(), 0);
  EXPECT_EQ(child<QLineEdit>(main.get(), "txtName")->text(), QStringLiteral("たろう"));
  // The count field is expected with a leading space before the digits.
  EXPECT_EQ(child<QLineEdit>(main.get(), "txtNum")->text(), QStringLiteral(" 300"));
  EXPECT_EQ(child<QLineEdit>(main.get(), "txtAddress")->text(), QStringLiteral("taro@example.jp"));
  EXPECT_EQ(child<QLineEdit>(main.get(), "txtPetName")->text(), QStringLiteral("ポチ"));
  EXPECT_EQ(child<QLineEdit>(main.get(), "txtPetKind")->text(), QStringLiteral("イヌ"));
  // No option box is checked when there is no settings file to restore.
  EXPECT_FALSE(child<QCheckBox>(main.get(), "Check1")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(main.get(), "Check2")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(main.get(), "Check3")->isChecked());
}

// A screen reader names each box, the list and each option box by the caption beside it.
TEST_F(MainWindowTest, EveryBoxListAndOptionIsNamedByItsCaption) {
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  using R = QAccessible::Role;
  // Each entry is an object name, the accessible role it must report and the accessible name it
  // must carry.
  expectAccessible(main.get(), {{"List1", R::List, u"おともだちリスト"_qs},
                                {"txtName", R::EditableText, u"おともだちの名前"_qs},
                                {"txtNum", R::EditableText, u"回数"_qs},
                                {"txtAddress", R::EditableText, u"メールアドレス"_qs},
                                {"txtPetName", R::EditableText, u"ペットの名前"_qs},
                                {"txtPetKind", R::EditableText, u"ペットの種類"_qs},
                                {"txtMemo", R::EditableText, u"メモ"_qs},
                                {"Check1", R::CheckBox, u"手前に表示"_qs},
                                {"Check2", R::CheckBox, u"Mimittoも終了"_qs},
                                {"Check3", R::CheckBox, u"接続チェックなし"_qs},
                                {"Command1", R::Button, u"セーブ！"_qs}});
}

TEST_F(MainWindowTest, ThePictureIsDescribedWithItsCaptureTime) {
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  // The capture takes its time from the fake clock, so the description below is fixed.
  QTest::mouseClick(child<QPushButton>(main.get(), "Take_a_picture"), Qt::LeftButton);
  QAccessibleInterface* a =
      QAccessible::queryAccessibleInterface(child<QLabel>(main.get(), "Image1"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text(QAccessible::Name), u"写真"_qs);
  EXPECT_EQ(a->text(QAccessible::Description),
            u"Mimittoのウィンドウの写真（2002/12/08 10:30:15）"_qs);
}

// Tab reaches every control that takes input, in the table's order, and leaves the memo as it
// leaves any box; Space on an option box does what a click on its caption does.
TEST_F(MainWindowTest, TabWalksEveryControlInTheTablesOrder) {
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  // Kept so that a Tab into and out of the memo can be shown not to insert a tab character.
  const QString memo = child<QPlainTextEdit>(main.get(), "txtMemo")->toPlainText();
  // tabWalk starts at the list's view and returns the object names in the order that Tab gives
  // them focus.
  const QStringList walked = tabWalk(main.get(), NameList(main.get()).view());
  EXPECT_EQ(walked,
            (QStringList{u"List1"_qs,     u"Up"_qs,         u"Down"_qs,           u"txtName"_qs,
                         u"txtNum"_qs,    u"txtAddress"_qs, u"txtPetName"_qs,     u"txtPetKind"_qs,
                         u"HIKIDASHI"_qs, u"OYATSU"_qs,     u"Command5"_qs,       u"txtMemo"_qs,
                         u"Command1"_qs,  u"Command4"_qs,   u"Command6"_qs,       u"Add"_qs,
                         u"Command2"_qs,  u"Command3"_qs,   u"Take_a_picture"_qs, u"end"_qs,
                         u"Del"_qs,       u"Command8"_qs,   u"Command7"_qs,       u"Check1"_qs,
                         u"Check2"_qs,    u"Check3"_qs,     u"shrink"_qs}));
  EXPECT_EQ(child<QPlainTextEdit>(main.get(), "txtMemo")->toPlainText(), memo);
  // Each option box paired with the Settings member it must drive, read through a pointer to
  // member.
  const struct {
    const char* box;
    OptionValue Settings::*option;
  } options[] = {{"Check1", &Settings::keepInFront},
                 {"Check2", &Settings::closeHostToo},
                 {"Check3", &Settings::noConnectionCheck}};
  for (const auto& o : options) {
    auto* box = child<QCheckBox>(main.get(), o.box);
    const bool was = box->isChecked();
    // TabFocusReason makes this focus count as keyboard focus, as a real Tab would.
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Space);
    // The setting must follow the new state of the box, whichever state it started in.
    EXPECT_EQ(main->settings().*o.option, OptionValue(!was)) << o.box;
  }
}

// The countdown is said as the seconds left each time it changes (the label never has the
// focus, so a name change is what a screen reader hears), and its end as the empty name.
TEST_F(MainWindowTest, TheCallBacksCountdownIsSentToAScreenReaderAsItChanges) {
  writeSettings("\" 0\",\" 0\",,,\"1\",\"1\"\r\n");  // no confirmation
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  main->show();
  // The fake clock steps on its own, so the countdown runs to its end inside the click below
  // rather than in real time.
  fake.clock.autoStep = 3.0;
  AccessibleUpdates updates;
  // The names are read right after the click, so the whole countdown must have been sent by the
  // time the click returns.
  QTest::mouseClick(child<QPushButton>(main.get(), "Command2"), Qt::LeftButton);

  const QStringList said = updates.namesSent(u"Label9"_qs, QAccessible::NameChanged);
  // At least two spoken values and the final empty name.
  ASSERT_GE(said.size(), 3) << said.join(u'|').toStdString();
  EXPECT_EQ(said.last(), QString());
  static const QRegularExpression seconds(u"^残り(-?\\d+(\\.\\d+)?)秒$"_qs);
  // A bound above any first value; each spoken number must then be strictly smaller than the one
  // before it.
  double before = 21.0;
  // Every name except the last, which was checked to be empty above.
  for (const QString& name : said.first(said.size() - 1)) {
    const auto m = seconds.match(name);
    ASSERT_TRUE(m.hasMatch()) << name.toStdString();
    EXPECT_LT(m.captured(1).toDouble(), before) << name.toStdString();
    before = m.captured(1).toDouble();
  }
  EXPECT_EQ(child<QLabel>(main.get(), "Label9")->text(), QString());
}

TEST_F(MainWindowTest, MissingFriendsBookEndsTheStartWithAMessage) {
  // With the book gone the start must fail: an error is logged and the window stays hidden.
  std::filesystem::remove(folder.file(kFriendsBookName));
  auto main = makeMain();
  EXPECT_FALSE(main->start());
  EXPECT_TRUE(fake.log.contains(QStringLiteral("error Korobo")));
  EXPECT_FALSE(main->isVisible());
}

TEST_F(MainWindowTest, RestoresOptionsAndPosition) {
  // Position 1500, 1200 twips with every option field set to "1".
  writeSettings("\" 1500\",\" 1200\",\"1\",\"1\",\"1\",\"1\"\r\n");
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  EXPECT_TRUE(child<QCheckBox>(main.get(), "Check1")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(main.get(), "Check2")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(main.get(), "Check3")->isChecked());
  EXPECT_EQ(main->settings().keepInFront, OptionValue(true));
  ASSERT_NE(main->windowHandle(), nullptr);
  // keepInFront being set must also put the stay-on-top hint on the native window.
  EXPECT_TRUE(main->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  const double tppX = 1440.0 / main->logicalDpiX();
  const double tppY = 1440.0 / main->logicalDpiY();
  // At 15 twips per pixel, 1500 and 1200 twips restore to 100 and 80 pixels.
  EXPECT_EQ(main->pos(), QPoint(qRound(1500 / tppX), qRound(1200 / tppY)));
}

TEST_F(MainWindowTest, CaptionsToggleTheirBoxesExceptTheNoConnectionCheck) {
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  // Label10 is the caption of Check1; a click on it must toggle the box, the setting and the
  // stay-on-top hint together.
  QTest::mouseClick(child<QLabel>(main.get(), "Label10"), Qt::LeftButton);
  EXPECT_TRUE(child<QCheckBox>(main.get(), "Check1")->isChecked());
  EXPECT_EQ(main->settings().keepInFront, OptionValue(true));
  EXPECT_TRUE(main->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  QTest::mouseClick(child<QLabel>(main.get(), "Label10"), Qt::LeftButton);
  EXPECT_EQ(main->settings().keepInFront, OptionValue(false));
  EXPECT_FALSE(main->windowHandle()->flags() & Qt::WindowStaysOnTopHint);

  // Label11 toggles Check2 the same way.
  QTest::mouseClick(child<QLabel>(main.get(), "Label11"), Qt::LeftButton);
  EXPECT_EQ(main->settings().closeHostToo, OptionValue(true));
  // Label12 is the one caption that leaves its box alone: Check3 stays unchecked and its setting
  // stays unset.
  QTest::mouseClick(child<QLabel>(main.get(), "Label12"), Qt::LeftButton);
  EXPECT_FALSE(child<QCheckBox>(main.get(), "Check3")->isChecked());
  EXPECT_EQ(main->settings().noConnectionCheck, OptionValue());
  // Only a click on the box itself sets this option.
  child<QCheckBox>(main.get(), "Check3")->click();
  EXPECT_EQ(main->settings().noConnectionCheck, OptionValue(true));
}

TEST_F(MainWindowTest, ACaptionTogglesOnlyForALeftClickAndOnceForADoubleClick) {
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  auto* caption = child<QLabel>(main.get(), "Label11");
  auto* box = child<QCheckBox>(main.get(), "Check2");
  // What a widget receives for a double-click (QTest::mouseDClick sends the double-click alone).
  const auto doubleClick = [caption] {
    QTest::mousePress(caption, Qt::LeftButton);
    QTest::mouseRelease(caption, Qt::LeftButton);
    QTest::mouseDClick(caption, Qt::LeftButton);
    QTest::mouseRelease(caption, Qt::LeftButton);
  };
  // Right and middle clicks must not toggle.
  QTest::mouseClick(caption, Qt::RightButton);
  QTest::mouseClick(caption, Qt::MiddleButton);
  EXPECT_FALSE(box->isChecked());
  doubleClick();
  EXPECT_TRUE(box->isChecked());
  doubleClick();
  EXPECT_FALSE(box->isChecked());
  QTest::mouseClick(caption, Qt::LeftButton);
  EXPECT_TRUE(box->isChecked());
}

TEST_F(MainWindowTest, AnOptionTextOfItsOwnIsWrittenBackWhenItsBoxWasNotClicked) {
  // The fields " 1" and "on" are not read as "1", so Check1 and Check3 start unchecked.
  writeSettings("\" 0\",\" 0\",\" 1\",\"1\",\"1\",\"on\"\r\n");
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  EXPECT_FALSE(child<QCheckBox>(main.get(), "Check1")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(main.get(), "Check3")->isChecked());
  // The exit writes the settings; the untouched option fields must keep their own texts rather
  // than be rewritten from the boxes.
  QTest::mouseClick(child<QPushButton>(main.get(), "end"), Qt::LeftButton);
  EXPECT_TRUE(
      folder.read(QStringLiteral("TOMOMEMO.INI")).endsWith(",\" 1\",\"1\",\"1\",\"on\"\r\n"))
      << folder.read(QStringLiteral("TOMOMEMO.INI")).toStdString();
}

TEST_F(MainWindowTest, AddEditAndSaveReachTheFriendsBook) {
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  // Add appends a row and makes it current, so with three friends the new row is at index 3.
  QTest::mouseClick(child<QPushButton>(main.get(), "Add"), Qt::LeftButton);
  EXPECT_EQ(NameList(main.get()).count(), 4);
  EXPECT_EQ(NameList(main.get()).currentRow(), 3);
  child<QLineEdit>(main.get(), "txtName")->selectAll();
  QTest::keyClicks(child<QLineEdit>(main.get(), "txtName"), QStringLiteral("Kenta"));
  // Typing a name updates the list row at once, before any save.
  EXPECT_EQ(NameList(main.get()).text(3), QStringLiteral("Kenta"));
  child<QLineEdit>(main.get(), "txtAddress")->selectAll();
  QTest::keyClicks(child<QLineEdit>(main.get(), "txtAddress"), QStringLiteral("kenta@example.jp"));
  child<QPlainTextEdit>(main.get(), "txtMemo")->selectAll();
  QTest::keyClicks(child<QPlainTextEdit>(main.get(), "txtMemo"), QStringLiteral("likes cats"));
  // Display-only boxes store nothing.
  QTest::keyClicks(child<QLineEdit>(main.get(), "txtPetName"), QStringLiteral("zzz"));

  // Command1 saves; bookOnDisk reads the saved book back as records.
  QTest::mouseClick(child<QPushButton>(main.get(), "Command1"), Qt::LeftButton);
  const auto book = bookOnDisk();
  ASSERT_EQ(book.size(), 4u);
  EXPECT_EQ(book[3].name, QByteArray("Kenta"));
  EXPECT_EQ(book[3].address, QByteArray("kenta@example.jp"));
  EXPECT_EQ(book[3].petName, QByteArray());
  EXPECT_TRUE(folder.read(QStringLiteral("おともだち帳.memo")).contains("likes cats"));
}

TEST_F(MainWindowTest, ReturnInTheListMailsTheSelectedFriend) {
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  fake.log.clear();
  // Row 1 is the second friend, so the address typed at the end of the log must be that row's.
  NameList(main.get()).setCurrentRow(1);
  QTest::keyClick(NameList(main.get()).view(), Qt::Key_Return);
  // The expected log: the host is started, keys are sent, the host is activated, the mail window
  // is awaited, the address is typed, and Tab is sent.
  EXPECT_EQ(fake.log,
            (QStringList{QStringLiteral("start Mimitto20.EXE"), QStringLiteral("keys %{DOWN}"),
                         QStringLiteral("activate Mimi"), QStringLiteral("keys %(FN)"),
                         QStringLiteral("await メールを書く"), QStringLiteral("focus 50"),
                         QStringLiteral("text hanako@example.jp"), QStringLiteral("keys {TAB}")}));
}

TEST_F(MainWindowTest, RemoteButtonsRunTheirHostCommands) {
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  // Each case gives a button, the first log line it must cause and the key line it must end with.
  const struct {
    QPushButton* button;
    const char16_t* first;
    const char16_t* keys;
  } cases[] = {{child<QPushButton>(main.get(), "Command3"), u"start Mimitto20.EXE", u"keys ^9"},
               {child<QPushButton>(main.get(), "Command7"), u"start Mimitto20.EXE", u"keys ^i"},
               {child<QPushButton>(main.get(), "Command5"), u"start Mimitto20.EXE", u"keys %(FL)"},
               {child<QPushButton>(main.get(), "Command6"), u"start Mimitto20.EXE", u"keys ^h"},
               // The mail check asks first (answered OK by the fake).
               {child<QPushButton>(main.get(), "Command4"),
                u"msg 49 メールチェックをしようとしています", u"keys %(FM)"}};
  // The log is cleared for each case, so first and last belong to that button alone.
  for (const auto& c : cases) {
    fake.log.clear();
    QTest::mouseClick(c.button, Qt::LeftButton);
    ASSERT_FALSE(fake.log.isEmpty());
    EXPECT_EQ(fake.log.first(), QString::fromUtf16(c.first));
    EXPECT_EQ(fake.log.last(), QString::fromUtf16(c.keys));
  }
}

TEST_F(MainWindowTest, ExitWritesTheSettingsAndClosesTheHostWhenAsked) {
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  // Checking Check2 makes the exit close the host program too.
  child<QCheckBox>(main.get(), "Check2")->click();
  main->move(150, 90);
  fake.log.clear();
  QTest::mouseClick(child<QPushButton>(main.get(), "end"), Qt::LeftButton);
  // The end callback runs once.
  EXPECT_EQ(ended, 1);
  // Closing the host means activating it and sending the close keys; no other action is logged.
  EXPECT_EQ(fake.log,
            (QStringList{QStringLiteral("activate Mimi"), QStringLiteral("keys %({F4})")}));
  const double tppX = 1440.0 / main->logicalDpiX();
  const double tppY = 1440.0 / main->logicalDpiY();
  // The saved position is the frame's top-left converted back to twips; at 15 twips per pixel a
  // frame left of 150 pixels is saved as 2250.
  const QByteArray expected = QStringLiteral("\" %1\",\" %2\",,\"1\",\"1\",\"\"\r\n")
                                  .arg(qRound(main->frameGeometry().left() * tppX))
                                  .arg(qRound(main->frameGeometry().top() * tppY))
                                  .toLatin1();
  EXPECT_EQ(folder.read(QStringLiteral("TOMOMEMO.INI")), expected);
}

TEST_F(MainWindowTest, CompactModeStartsTheHostAgainAndShowsTheCompactWindow) {
  // The fifth field "0" asks for the compact window at start.
  writeSettings("\" 0\",\" 0\",,,\"0\",\"\"\r\n");
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  // The compact start starts the host program a second time.
  EXPECT_EQ(fake.log, (QStringList{QStringLiteral("start Mimitto20.EXE"),
                                   QStringLiteral("start Mimitto20.EXE")}));
  EXPECT_FALSE(main->isVisible());
  // The main window stays hidden while the compact one is shown.
  ASSERT_NE(main->smallForm(), nullptr);
  EXPECT_TRUE(main->smallForm()->isVisible());
}

TEST_F(MainWindowTest, ShrinkAndExpandSwitchWindowsKeepingTheCompactOne) {
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  QTest::mouseClick(child<QPushButton>(main.get(), "shrink"), Qt::LeftButton);
  SmallForm* small = main->smallForm();
  ASSERT_NE(small, nullptr);
  EXPECT_FALSE(main->isVisible());
  EXPECT_TRUE(small->isVisible());
  // The compact window's expand button brings the main window back and hides itself.
  QTest::mouseClick(child<QPushButton>(small, "expand"), Qt::LeftButton);
  EXPECT_TRUE(main->isVisible());
  EXPECT_FALSE(small->isVisible());
  QTest::mouseClick(child<QPushButton>(main.get(), "shrink"), Qt::LeftButton);
  // A second shrink shows the same compact window again instead of making a new one.
  EXPECT_EQ(main->smallForm(), small);  // loaded once, shown again
}

TEST_F(MainWindowTest, ReturnTwiceMailsTheSameFriendAndLeavesTheListAlone) {
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  // These keyboard tests need the window shown and active so that keys reach the focused widget.
  ASSERT_TRUE(showActive(main.get()));
  NameList(main.get()).setCurrentRow(1);
  NameList(main.get()).view()->setFocus();
  // An Alt+Down reaches the focused list before the Returns; the row checked at the end must still
  // be 1.
  deliverAltDownToFocus(fake.host);
  fake.log.clear();
  QTest::keyClick(NameList(main.get()).view(), Qt::Key_Return);
  QTest::keyClick(NameList(main.get()).view(), Qt::Key_Return);
  // Each Return mails the same friend, so the same address is typed twice.
  EXPECT_EQ(fake.log.filter(QStringLiteral("text ")),
            QStringList(2, QStringLiteral("text hanako@example.jp")));
  EXPECT_EQ(NameList(main.get()).currentRow(), 1);
}

TEST_F(MainWindowTest, AltArrowsChangeNothingWhereverTheFocusIs) {
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  ASSERT_TRUE(showActive(main.get()));
  NameList(main.get()).setCurrentRow(1);
  // Every visible control that can take focus is tried in turn.
  for (QWidget* w : main->findChildren<QWidget*>()) {
    if (w->focusPolicy() == Qt::NoFocus || !w->isVisible()) continue;
    w->setFocus();
    // visibleState is a snapshot of what the window shows, compared again after the four Alt+arrow
    // presses.
    const QStringList before = visibleState(main.get());
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right})
      QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    EXPECT_EQ(visibleState(main.get()), before) << w->objectName().toStdString();
  }
}

// Clicks and keys made while the call-back holds the window wait in the event queue. Once it
// ends, a press of the call-back button among them must not start it again; a click on another
// button keeps its effect.
TEST_F(MainWindowTest, InputQueuedDuringTheCallBackStartsNoSecondOne) {
  // The sixth field set to "1" means the call-back starts without asking.
  writeSettings("\" 0\",\" 0\",,,\"1\",\"1\"\r\n");  // no confirmation
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  main->show();
  // The fake clock steps by 5.0 so the call-back ends on its own within the click below.
  fake.clock.autoStep = 5.0;
  fake.log.clear();
  // Posts a press and a release to the button's centre; they stay in the queue until events are
  // next processed.
  const auto postClick = [](QPushButton* button) {
    const QPoint centre = button->rect().center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
      QCoreApplication::postEvent(
          button, new QMouseEvent(type, centre, button->mapToGlobal(centre), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                  Qt::NoModifier));
  };
  // A queued click and a queued Space press and release on the call-back button, then a queued
  // click on Command3.
  postClick(child<QPushButton>(main.get(), "Command2"));
  QCoreApplication::postEvent(child<QPushButton>(main.get(), "Command2"),
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
  QCoreApplication::postEvent(child<QPushButton>(main.get(), "Command2"),
                              new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier));
  postClick(child<QPushButton>(main.get(), "Command3"));  // the bath

  // click() runs the call-back now; the queued input is handled while it runs or right after it.
  child<QPushButton>(main.get(), "Command2")->click();

  // Each call-back logs two lines starting "hostClock +", so two lines means that only one
  // call-back ran.
  EXPECT_EQ(fake.log.filter(QStringLiteral("hostClock +")).size(), 2)
      << fake.log.join(u'\n').toStdString();
  // The call-back's key line appears once, which also rules out a second call-back.
  EXPECT_EQ(fake.log.count(QStringLiteral("keys %(FM)")), 1);
  // The bath, clicked during the call-back, comes after it.
  ASSERT_EQ(fake.log.count(QStringLiteral("keys ^9")), 1) << fake.log.join(u'\n').toStdString();
  // Command3's keys must come after the last host clock line, so its queued click took effect only
  // once the call-back had ended.
  EXPECT_GT(fake.log.indexOf(QStringLiteral("keys ^9")),
            fake.log.lastIndexOf(QRegularExpression(QStringLiteral("^hostClock "))));

  // A press after the call-back has ended starts it as usual.
  QCoreApplication::processEvents();
  QTest::mouseClick(child<QPushButton>(main.get(), "Command2"), Qt::LeftButton);
  // A fresh press starts a second call-back, adding its two lines to the two already logged.
  EXPECT_EQ(fake.log.filter(QStringLiteral("hostClock +")).size(), 4);
}

TEST_F(MainWindowTest, PositionThatLeavesTheTitleBarOffScreenIsBroughtBackTheFileKeepsIt) {
  // Both far positive and far negative coordinates must be brought back on screen.
  for (const char* value : {"999999", "-999999"}) {
    const QByteArray line = QByteArray("\" ") + value + "\",\" " + value + "\",,,\"1\",\"\"\r\n";
    writeSettings(line);
    auto main = makeMain();
    ASSERT_TRUE(main->start()) << value;
    const QRect screen = main->screen()->availableGeometry();
    // The frame must start inside the available area, with its title bar and at least 100 pixels
    // of its width, or the whole width if narrower, left on screen.
    const QRect frame = main->frameGeometry();
    const int title = main->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, main.get());
    EXPECT_GE(frame.top(), screen.top()) << value;
    EXPECT_LE(frame.top() + title, screen.bottom() + 1) << value;
    EXPECT_GE(frame.left(), screen.left()) << value;
    EXPECT_LE(frame.left() + std::min(100, frame.width()), screen.right() + 1) << value;
    // The start moves the window but must leave the settings file exactly as it was written.
    EXPECT_EQ(folder.read(QStringLiteral("TOMOMEMO.INI")), line) << value;
  }
}

TEST_F(MainWindowTest, ReadOnlyFolderStartsWithANoticeAndTheExitSaysTheSettingsWereNotWritten) {
  writeSettings("\" 1500\",\" 1200\",,,\"1\",\"\"\r\n");
  // A memo file is written so that the start can show that reading still works while every open
  // for writing fails.
  folder.write(QStringLiteral("おともだち帳.memo"),
               QByteArray("\"x\",\"taro@example.jp\",\"m\"\r\n"));
  const QByteArray settingsBefore = folder.read(QStringLiteral("TOMOMEMO.INI"));
  // Every open fails with EROFS, as in a read-only folder.
  FileFaultPlan readOnly(FileFaultOptions().failAlways(FileStep::Open).withError(EROFS));
  auto main = makeMain();
  // The start still succeeds and shows the window, with the memo read from disk.
  ASSERT_TRUE(main->start());
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(child<QPlainTextEdit>(main.get(), "txtMemo")->toPlainText(), QStringLiteral("m"));
  // All the problems are gathered into a single notice.
  ASSERT_EQ(notices().size(), 1);
  const QString notice = notices().front();
  for (const QString& part :
       {QStringLiteral("バックアップ（おともだち帳.original）を作れませんでした"),
        QStringLiteral("セーブできません"),
        QStringLiteral("終了のとき設定（ウィンドウの位置とオプション）を保存できません"),
        QStringLiteral("書き込みできませんでした: TOMOMEMO.INI")})
    EXPECT_TRUE(notice.contains(part)) << part.toStdString() << "\n" << notice.toStdString();
  // The notice must not report files as created, since none could be.
  EXPECT_FALSE(notice.contains(QStringLiteral("作成")));

  // At exit the settings cannot be written; the end still happens and a single error says why.
  QTest::mouseClick(child<QPushButton>(main.get(), "end"), Qt::LeftButton);
  EXPECT_EQ(ended, 1);
  ASSERT_EQ(fake.dialogs.errorTexts.size(), 1);
  EXPECT_TRUE(fake.dialogs.errorTexts.front().startsWith(
      QStringLiteral("設定（TOMOMEMO.INI）を書き込みできなかったので")));
  // The failed write must leave the settings file unchanged.
  EXPECT_EQ(folder.read(QStringLiteral("TOMOMEMO.INI")), settingsBefore);
}

TEST_F(MainWindowTest, UnreadableSettingsStartAsAFirstStartWithANotice) {
  writeSettings("\" 1500\",\" 1200\",\"1\",\"1\",\"0\",\"1\"\r\n");
  // Only reading the settings file fails, with EIO.
  FileFaultPlan unreadable(
      FileFaultOptions().failAlways(FileStep::Read, QStringLiteral("TOMOMEMO.INI")).withError(EIO));
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  // The settings are treated as missing: defaults apply and a notice names the file that could not
  // be read.
  EXPECT_TRUE(main->isVisible());  // not the compact window the file asks for
  EXPECT_FALSE(child<QCheckBox>(main.get(), "Check1")->isChecked());
  ASSERT_EQ(notices().size(), 1);
  EXPECT_TRUE(notices().front().contains(QStringLiteral("読み込みできませんでした: TOMOMEMO.INI")));
}

TEST_F(MainWindowTest, DamagedBookStartsWithANotice) {
  // Bytes appended after the valid records damage the book.
  folder.write(kFriendsBookName, folder.read(kFriendsBookName) + QByteArray::fromHex("0900000005"));
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  // The records before the damage are still loaded, and one notice reports the damage.
  EXPECT_EQ(NameList(main.get()).count(), 3);
  ASSERT_EQ(notices().size(), 1);
  EXPECT_TRUE(notices().front().contains(QStringLiteral("おともだち帳が壊れているようです")));
}

TEST_F(MainWindowTest, StartRemovesOnlyItsOwnStaleTemporaryFiles) {
  // Only files whose names begin with kTemporaryPrefix may be removed.
  const std::string prefix(kTemporaryPrefix);
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const char* name : {"stale", "running"})
    folder.write(QString::fromStdString(prefix + name), "x");
  folder.write(QStringLiteral("users-file"), "x");
  // One prefixed file is an hour old and counts as stale; a file without the prefix is just as old
  // and must stay.
  std::filesystem::last_write_time(folder.path() / (prefix + "stale"), now - std::chrono::hours(1));
  std::filesystem::last_write_time(folder.file(QStringLiteral("users-file")),
                                   now - std::chrono::hours(1));
  // A prefixed file dated in the future is not stale and is kept.
  std::filesystem::last_write_time(folder.path() / (prefix + "running"),
                                   now + std::chrono::hours(1));
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  EXPECT_FALSE(std::filesystem::exists(folder.path() / (prefix + "stale")));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / (prefix + "running")));
  EXPECT_TRUE(folder.exists(QStringLiteral("users-file")));
  // Removing stale files raises no notice.
  EXPECT_TRUE(notices().isEmpty());
}

// A capture cut short leaves its temporary file in the picture folder: gone at the next start.
TEST_F(MainWindowTest, StartRemovesStaleTemporaryFilesOfTheCapture) {
  const std::string stale = std::string(kTemporaryPrefix) + "picture";
  // The picture folder holds a stale prefixed file next to a finished picture.
  std::filesystem::create_directory(folder.file(QStringLiteral("PICTURE")));
  folder.write(QStringLiteral("PICTURE/") + QString::fromStdString(stale), "half a picture");
  folder.write(QStringLiteral("PICTURE/021208103015.BMP"), "BM");
  const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  // Only the temporary file is made an hour old; the finished picture must survive the start.
  std::filesystem::last_write_time(folder.file(QStringLiteral("PICTURE")) / stale, hourAgo);
  auto main = makeMain();
  ASSERT_TRUE(main->start());
  EXPECT_FALSE(std::filesystem::exists(folder.file(QStringLiteral("PICTURE")) / stale));
  EXPECT_TRUE(folder.exists(QStringLiteral("PICTURE/021208103015.BMP")));
}

TEST_F(MainWindowTest, AStartWhoseHostCannotStartSaysWhyAndEnds) {
  // The fake host refuses to start and reports its own reason.
  fake.host.startFails = true;
  fake.host.startError = QStringLiteral("Mimitto20.EXE が見つかりません");
  auto main = makeMain();
  EXPECT_FALSE(main->start());
  EXPECT_FALSE(main->isVisible());
  // One error dialog joins three lines: that the start failed, that the host could not start, and
  // the host's own reason.
  EXPECT_EQ(fake.dialogs.errorTexts,
            QStringList{QStringLiteral("Korobo を起動できませんでした。\nMimittoを起動できません"
                                       "でした。\nMimitto20.EXE が見つかりません")});
}
