/*
 * Drives the drawer-label window through a test platform that records each host action and dialog
 * in fp.log. The tests check the window's layout, tab order and accessible names, and how a chosen
 * executable is read. They check how typed names are encoded into the file, and how cancel, frame
 * close, wrong sizes, changed files, a running host and unencodable characters are handled. The
 * fixture's host image puts kana labels into each drawer's primary slots, and fixtureLabel
 * rebuilds the same text, so a read can be compared field by field.
 */
#include "drawers/hikimain.h"
#include "drawers/drawer_table.h"
#include "drawers/hikiopen.h"
#include "patcher_fixture.h"
#include "platform/files.h"
#include "support/accessible_names.h"
#include "windows/twips.h"

#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <filesystem>

using namespace korobo;
using korobo::test::PatcherFixture;

namespace {

// Expected text of Label2 once a file has been read; the gaps between sentences are ideographic
// spaces (U+3000).
const QString kInstruction = QStringLiteral(
    "変更したい引き出しの名前を変えたら、下の変更ボタンを押して下さい。\u3000変更をしない場合には、"
    "キャンセルボタンを押して下さい。\u3000いずれの場合でも、Mimittoを自動的に再起動します。");

// The labels PatcherFixture::hostImage puts into the primary slots.
QString fixtureLabel(const Drawer& d) {
  // Takes one kana per two bytes of the primary slot, starting at index number mod 10 and wrapping
  // after ten. Drawer 1, whose label is six characters, gets indices 1 to 6: いうえおがぎ. This must
  // match the bytes PatcherFixture::hostImage writes.
  const QString kana = QStringLiteral("あいうえおがぎぐげご");
  QString label;
  for (int k = 0; k < d.primaryWidth / 2; ++k) label += kana[(d.number + k) % 10];
  return label;
}

// Delivers the text as an input-method commit rather than as key presses, so kana can be entered;
// the overlong-field test relies on a commit into a full field adding nothing.
void commitText(QLineEdit* field, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QCoreApplication::sendEvent(field, &event);
}

class HikimainTest : public PatcherFixture {
 protected:
  // Hides the main window first, so a later main->isVisible() shows only whether showMain ran.
  HIKIMAIN* open() {
    main->hide();
    auto* w = new HIKIMAIN(fp.platform, host, showMain, endProgram, main.get());
    w->show();
    return w;
  }

  // Writes a host executable into the program folder and queues it as the dialog's answer.
  QString offerExecutable(qsizetype size, const QString& name = QStringLiteral("Mimitto20.exe")) {
    // The queued path is what the fake file dialog returns on the next openFile; with nothing
    // queued, pressing Command1 changes nothing (see CancellingTheDialogChangesNothing).
    folder.write(name, hostImage(size));
    const QString path = toQString(folder.file(name));
    fp.dialogs.files.push_back(path);
    return path;
  }

  static QLineEdit* edit(QWidget* w, const char* name) { return child<QLineEdit>(w, name); }

  // Looks the field up by the objectName in drawerTable; drawer numbers start at 1, so drawer 4 is
  // entry 3, which the first test shows is Text5.
  QLineEdit* field(HIKIMAIN* w, int drawer) {
    return w->findChild<QLineEdit*>(drawerTable()[drawer - 1].field);
  }
};

}  // namespace

TEST_F(HikimainTest, StartsAwaitingTheExecutable) {
  HIKIMAIN* w = open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("引き出しラベルVer0.3.6"));
  // Twips per pixel: an inch is 1440 twips, so at 96 dpi this is 15, and the expected size is 431
  // by 510 pixels.
  const double tppX = 1440.0 / w->logicalDpiX();
  const double tppY = 1440.0 / w->logicalDpiY();
  EXPECT_EQ(w->size(), QSize(twipsToPixels(6465, tppX), twipsToPixels(7650, tppY)));
  EXPECT_EQ(child<QLabel>(w, "Label1")->text(),
            QStringLiteral("まず、Mimitto20.exeを選んで下さい。"));
  EXPECT_TRUE(edit(w, "Text1")->text().isEmpty());
  EXPECT_EQ(child<QPushButton>(w, "Command1")->text(), QStringLiteral("実行ファイルを選ぶ"));
  EXPECT_TRUE(child<QLabel>(w, "Label12")->text().isEmpty());
  EXPECT_TRUE(child<QLabel>(w, "Label2")->text().isEmpty());
  EXPECT_EQ(child<QLabel>(w, "Label13")->text(), QStringLiteral("受信簿"));
  EXPECT_EQ(child<QLabel>(w, "Label14")->text(), QStringLiteral("送信簿"));
  EXPECT_EQ(child<QPushButton>(w, "Command2")->text(), QStringLiteral("名前を変える！"));
  EXPECT_EQ(child<QPushButton>(w, "Command3")->text(), QStringLiteral("キャンセル"));
  // Writing stays disabled until an executable has been read.
  EXPECT_FALSE(child<QPushButton>(w, "Command2")->isEnabled());
  EXPECT_EQ(edit(w, "Text5"), field(w, 4));
}

TEST_F(HikimainTest, DrawerCaptionsStandAboveTheirFieldsInRowsOfThree) {
  HIKIMAIN* w = open();
  // Indexed by field, Text2 through Text13; each limit matches the character count in its caption.
  const int maxLengths[12] = {6, 5, 7, 5, 5, 5, 6, 6, 6, 6, 5, 7};
  const char16_t* captions[12] = {u"黄色（６文字）", u"紫（５文字）",   u"ピンク（７文字）",
                                  u"緑色（5文字）",  u"黒（５文字）",   u"赤（５文字）",
                                  u"橙色（６文字）", u"水色（６文字）", u"茶色（６文字）",
                                  u"黄色（６文字）", u"紫（５文字）",   u"ピンク（７文字）"};
  // Caption label numbers skip 12 to 14, which are the file-info line and the two section headings
  // checked below.
  const int labelNumbers[12] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17};
  QLineEdit* fields[12];
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i + 1);
    fields[i] = w->findChild<QLineEdit*>(QStringLiteral("Text%1").arg(i + 2));
    auto* caption = w->findChild<QLabel*>(QStringLiteral("Label%1").arg(labelNumbers[i]));
    ASSERT_NE(fields[i], nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QString::fromUtf16(captions[i]));
    EXPECT_EQ(fields[i]->maxLength(), maxLengths[i]);
    // Each caption is left-aligned with its field, and its bottom lies on or at most 9 pixels
    // above the field's top.
    EXPECT_EQ(caption->x(), fields[i]->x());
    EXPECT_LE(caption->geometry().bottom(), fields[i]->y());
    EXPECT_GT(caption->geometry().bottom() + 10, fields[i]->y());
  }
  for (int i = 0; i < 12; ++i) {
    // Fields run in rows of three: within a row they share y and step to the right, and the first
    // field of each new row sits lower than the last field of the row before.
    if (i % 3 != 0) {
      EXPECT_EQ(fields[i]->y(), fields[i - 1]->y());
      EXPECT_GT(fields[i]->x(), fields[i - 1]->x());
    } else if (i > 0) {
      EXPECT_GT(fields[i]->y(), fields[i - 1]->y());
    }
  }
  // The 受信簿 heading sits above the first row, and the 送信簿 heading sits between the ninth and tenth
  // fields; the write button lies below the last field.
  EXPECT_LT(child<QLabel>(w, "Label13")->y(), fields[0]->y());
  EXPECT_GT(child<QLabel>(w, "Label14")->y(), fields[8]->y());
  EXPECT_LT(child<QLabel>(w, "Label14")->y(), fields[9]->y());
  EXPECT_GT(child<QPushButton>(w, "Command2")->y(), fields[11]->y());
}

TEST_F(HikimainTest, TabOrderRunsFromTheChooserThroughTheFieldsToTheButtons) {
  HIKIMAIN* w = open();
  QStringList order;
  QWidget* at = child<QPushButton>(w, "Command1");
  // Walks 15 tab stops, skipping widgets that take no tab focus or are disabled. With Command2
  // disabled, the first 14 stops are Command1, Text2 to Text13, then Command3, and only these are
  // compared.
  for (int i = 0; i < 15; ++i) {
    order << at->objectName();
    do at = at->nextInFocusChain();
    while (!(at->focusPolicy() & Qt::TabFocus) || !at->isEnabled());
  }
  // Command2 is disabled until a read; enable it to see its place in the chain.
  auto* command2 = child<QPushButton>(w, "Command2");
  // Once enabled, Command2 shows its own place in the chain, between Text13 and Command3.
  command2->setEnabled(true);
  QWidget* afterText13 = edit(w, "Text13")->nextInFocusChain();
  EXPECT_EQ(afterText13, command2);
  EXPECT_EQ(command2->nextInFocusChain(), child<QPushButton>(w, "Command3"));
  QStringList expected{QStringLiteral("Command1")};
  for (int n = 2; n <= 13; ++n) expected << QStringLiteral("Text%1").arg(n);
  expected << QStringLiteral("Command3");
  EXPECT_EQ(order.mid(0, 14), expected);
}

TEST_F(HikimainTest, ChoosingTheExecutableShowsItsLabels) {
  HIKIMAIN* w = open();
  const QString path = offerExecutable(kHostImageSize);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // A fixed modification time makes the date in Label12 predictable.
  ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2002, 12, 8), QTime(10, 30, 15)),
                               QFileDevice::FileModificationTime));
  file.close();

  press(w, "Command1");

  EXPECT_EQ(fp.log, QStringList{QStringLiteral("openFile Mimitto20.exe")});
  EXPECT_EQ(edit(w, "Text1")->text(), path);
  EXPECT_TRUE(child<QLabel>(w, "Label1")->text().isEmpty());
  EXPECT_EQ(child<QLabel>(w, "Label2")->text(), kInstruction);
  // Label12 shows that time, and the file size in hexadecimal with an h suffix.
  EXPECT_EQ(child<QLabel>(w, "Label12")->text(),
            QStringLiteral("作成日:2002/12/08 10:30:15    サイズ:4B6800hバイト"));
  for (const Drawer& d : drawerTable()) {
    SCOPED_TRACE(d.number);
    EXPECT_EQ(field(w, d.number)->text(), fixtureLabel(d));
  }
  EXPECT_EQ(edit(w, "Text5")->text().size(), 6);  // six characters although typing stops at five
  EXPECT_TRUE(child<QPushButton>(w, "Command2")->isEnabled());
  EXPECT_TRUE(w->isVisible());
}

// Each drawer's field is named by the drawer's caption above it (set once the window is made).
TEST_F(HikimainTest, DrawerFieldsAreNamedByTheirCaptions) {
  HIKIMAIN* w = open();
  for (const Drawer& d : drawerTable()) {
    SCOPED_TRACE(d.number);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(field(w, d.number));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_EQ(a->text(QAccessible::Name), d.caption);
  }
}

TEST_F(HikimainTest, TypingIntoAnOverlongFieldNeverGoesBeyondTheLimit) {
  HIKIMAIN* w = open();
  offerExecutable(kHostImageSize);
  press(w, "Command1");
  QLineEdit* text5 = edit(w, "Text5");
  // Drawer 4's label read from the file is six characters, but the field's limit is five. The read
  // text is kept whole, and an extra key adds nothing. Once a backspace brings the text to five,
  // typing cannot make it longer again.
  ASSERT_EQ(text5->text().size(), 6);
  text5->setFocus();
  text5->end(false);
  QTest::keyClicks(text5, QStringLiteral("x"));
  EXPECT_EQ(text5->text().size(), 6);
  QTest::keyClick(text5, Qt::Key_Backspace);
  QTest::keyClicks(text5, QStringLiteral("xy"));
  EXPECT_EQ(text5->text().size(), 5);
  EXPECT_EQ(text5->maxLength(), 5);
  commitText(edit(w, "Text2"), QStringLiteral("あいうえおか"));  // already six: nothing more fits
  EXPECT_EQ(edit(w, "Text2")->text(), fixtureLabel(drawerTable()[0]));
}

TEST_F(HikimainTest, CancellingTheDialogChangesNothing) {
  HIKIMAIN* w = open();
  // No path is queued, so the dialog yields nothing and the window stays as it started.
  press(w, "Command1");
  EXPECT_EQ(fp.log, QStringList{QStringLiteral("openFile Mimitto20.exe")});
  EXPECT_EQ(child<QLabel>(w, "Label1")->text(),
            QStringLiteral("まず、Mimitto20.exeを選んで下さい。"));
  EXPECT_TRUE(edit(w, "Text1")->text().isEmpty());
  EXPECT_TRUE(child<QLabel>(w, "Label2")->text().isEmpty());
  EXPECT_FALSE(child<QPushButton>(w, "Command2")->isEnabled());
  EXPECT_TRUE(w->isVisible());
}

TEST_F(HikimainTest, AMissingFileIsIgnoredSilently) {
  HIKIMAIN* w = open();
  // The path names a file that was never written; the failed read brings no message and no beep.
  fp.dialogs.files.push_back(toQString(folder.file(QStringLiteral("Mimitto20.exe"))));
  press(w, "Command1");
  EXPECT_EQ(fp.log, QStringList{QStringLiteral("openFile Mimitto20.exe")});
  EXPECT_TRUE(edit(w, "Text1")->text().isEmpty());
  EXPECT_TRUE(w->isVisible());
}

// The parameter is the file size, one byte under or one byte over the expected image size.
class WrongLengthTest : public HikimainTest, public ::testing::WithParamInterface<qsizetype> {};

TEST_P(WrongLengthTest, IsRefusedWithABeepAndTheVersionWindow) {
  HIKIMAIN* w = open();
  const QString path = offerExecutable(GetParam());
  const QByteArray before = folder.read(QStringLiteral("Mimitto20.exe"));
  press(w, "Command1");
  EXPECT_EQ(fp.log,
            (QStringList{QStringLiteral("openFile Mimitto20.exe"), QStringLiteral("beep")}));
  // A wrong size replaces this window with VER_ERR and leaves the file unchanged.
  EXPECT_EQ(visibleWindow(QStringLiteral("HIKIMAIN")), nullptr);
  EXPECT_NE(visibleWindow(QStringLiteral("VER_ERR")), nullptr);
  EXPECT_FALSE(main->isVisible());
  EXPECT_EQ(folder.read(QStringLiteral("Mimitto20.exe")), before);
}

INSTANTIATE_TEST_SUITE_P(OneByteEitherSide, WrongLengthTest,
                         ::testing::Values(kHostImageSize - 1, kHostImageSize + 1));

TEST_F(HikimainTest, WriteEncodesTheFieldsRestartsTheHostAndReturns) {
  HIKIMAIN* w = open();
  offerExecutable(kHostImageSize);
  const QByteArray before = folder.read(QStringLiteral("Mimitto20.exe"));
  press(w, "Command1");

  // Drawer 1 gets two kana, drawer 2 gets three letters, drawer 4 is typed to its limit, and
  // drawer 10 is emptied; every other field keeps the label read from the file.
  edit(w, "Text2")->clear();
  commitText(edit(w, "Text2"), QStringLiteral("あお"));
  edit(w, "Text3")->clear();
  QTest::keyClicks(edit(w, "Text3"), QStringLiteral("abc"));
  edit(w, "Text5")->clear();
  QTest::keyClicks(edit(w, "Text5"), QStringLiteral("abcdef"));  // the sixth letter does not fit
  edit(w, "Text11")->clear();
  press(w, "Command2");

  // A write restarts the host under the chosen file's name and then shows the main window, with no
  // patcher window still visible when it appears.
  EXPECT_EQ(fp.log,
            (QStringList{QStringLiteral("openFile Mimitto20.exe"),
                         QStringLiteral("start Mimitto20.exe"), QStringLiteral("showMain")}));
  EXPECT_FALSE(patcherVisible());
  EXPECT_TRUE(main->isVisible());
  EXPECT_FALSE(mainShownOverPatcher);

  const QByteArray after = folder.read(QStringLiteral("Mimitto20.exe"));
  ASSERT_EQ(after.size(), kHostImageSize);
  // 81 40 ideographic space, 82 A0 あ, 82 A8 お, 82 81.. ａ..
  const QByteArray drawer1 = QByteArray::fromHex("8140 82A0 82A8 8140 8140 8140");
  // Each edited drawer is checked in two slots. The two kana of drawer 1 are centred with spaces
  // in both of its 12-byte slots. Drawer 4's five letters take a trailing space in 12 bytes and
  // fill 10 bytes exactly. The emptied field's slot becomes all spaces, and ASCII letters are
  // stored full-width.
  EXPECT_EQ(after.mid(0x460BF5, 12), drawer1);
  EXPECT_EQ(after.mid(0x43D119, 12), drawer1);
  const QByteArray drawer2 = QByteArray::fromHex("8140 8281 8282 8283 8140");
  EXPECT_EQ(after.mid(0x460E1E, 10), drawer2);
  EXPECT_EQ(after.mid(0x43D016, 10), drawer2);
  EXPECT_EQ(after.mid(0x460C09, 12), QByteArray::fromHex("8281 8282 8283 8284 8285 8140"));
  EXPECT_EQ(after.mid(0x45FE95, 10), QByteArray::fromHex("8281 8282 8283 8284 8285"));
  EXPECT_EQ(after.mid(0x48F9F6, 12), QByteArray::fromHex("8140 8140 8140 8140 8140 8140"));
  // Untouched double-byte labels keep their primary slot; their secondary slot gets a copy.
  EXPECT_EQ(after.mid(0x460E30, 10), before.mid(0x460E30, 10));
  EXPECT_EQ(after.mid(0x460066, 10), before.mid(0x460E30, 10));
  EXPECT_EQ(after.mid(0x48FB72, 14), before.mid(0x48FB72, 14));

  // Marks every byte inside any label slot, then counts changed bytes outside them; the write may
  // change nothing outside the slots.
  std::vector<bool> inSlot(static_cast<size_t>(kHostImageSize), false);
  for (const SlotRange& s : labelSlots())
    for (int i = 0; i < s.width; ++i) inSlot[static_cast<size_t>(s.offset + i)] = true;
  qsizetype outside = 0;
  for (qsizetype i = 0; i < after.size(); ++i)
    if (after[i] != before[i] && !inSlot[static_cast<size_t>(i)]) ++outside;
  EXPECT_EQ(outside, 0);
}

TEST_F(HikimainTest, CancelWritesNothingAndReturns) {
  // Cancel after editing still restarts the host and returns to the main window, with the file
  // byte for byte as before.
  HIKIMAIN* w = open();
  offerExecutable(kHostImageSize);
  const QByteArray before = folder.read(QStringLiteral("Mimitto20.exe"));
  press(w, "Command1");
  edit(w, "Text2")->clear();
  commitText(edit(w, "Text2"), QStringLiteral("あお"));
  press(w, "Command3");
  EXPECT_EQ(fp.log,
            (QStringList{QStringLiteral("openFile Mimitto20.exe"),
                         QStringLiteral("start Mimitto20.exe"), QStringLiteral("showMain")}));
  EXPECT_EQ(folder.read(QStringLiteral("Mimitto20.exe")), before);
  EXPECT_TRUE(main->isVisible());
  EXPECT_FALSE(patcherVisible());
}

TEST_F(HikimainTest, ClosingByTheFrameActsAsCancel) {
  HIKIMAIN* w = open();
  w->close();
  // With nothing read, the host is started as Mimitto20.EXE rather than under a chosen file's
  // name.
  EXPECT_EQ(fp.log,
            (QStringList{QStringLiteral("start Mimitto20.EXE"), QStringLiteral("showMain")}));
  EXPECT_TRUE(main->isVisible());
}

TEST_F(HikimainTest, NothingIsWrittenBeforeAFileWasRead) {
  HIKIMAIN* w = open();
  folder.write(QStringLiteral("Mimitto20.exe"), hostImage(kHostImageSize));
  const QByteArray before = folder.read(QStringLiteral("Mimitto20.exe"));
  commitText(edit(w, "Text2"), QStringLiteral("あお"));
  auto* command2 = child<QPushButton>(w, "Command2");
  command2->click();  // disabled: no effect
  command2->setEnabled(true);
  command2->click();  // and ignored even if it were enabled
  EXPECT_EQ(fp.log, QStringList());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(folder.read(QStringLiteral("Mimitto20.exe")), before);
}

TEST_F(HikimainTest, AFileChangedSinceTheReadIsNotWritten) {
  HIKIMAIN* w = open();
  offerExecutable(kHostImageSize);
  press(w, "Command1");
  // The file is replaced by a shorter image after the read, so the write must notice the change
  // and refuse.
  const QByteArray shorter = hostImage(kHostImageSize - 100);
  folder.write(QStringLiteral("Mimitto20.exe"), shorter);
  edit(w, "Text2")->clear();
  commitText(edit(w, "Text2"), QStringLiteral("あお"));
  press(w, "Command2");
  EXPECT_EQ(fp.log, (QStringList{QStringLiteral("openFile Mimitto20.exe"),
                                 QStringLiteral("error 引き出しラベル")}));
  EXPECT_EQ(folder.read(QStringLiteral("Mimitto20.exe")), shorter);
  EXPECT_TRUE(w->isVisible());
  // The typed name survives the refusal, so the same press can be tried again.
  EXPECT_EQ(edit(w, "Text2")->text(), QStringLiteral("あお"));
  EXPECT_FALSE(main->isVisible());
}

TEST_F(HikimainTest, ARunningHostKeepsTheWindowOpenWithAMessage) {
  HIKIMAIN* w = open();
  const auto exe = folder.file(QStringLiteral("Mimitto20.exe"));
  std::error_code ec;
  // Copies /bin/sleep to the host's file name so that the file can be running while the write is
  // tried; the test is skipped when /bin/sleep is absent.
  std::filesystem::copy_file("/bin/sleep", exe, ec);
  if (ec) GTEST_SKIP() << "no /bin/sleep to run";
  // Resizing to the expected size lets the read accept the file, and owner_all includes execute
  // permission so the file can be started.
  std::filesystem::resize_file(exe, static_cast<std::uintmax_t>(kHostImageSize));
  std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
  const QByteArray before = folder.read(QStringLiteral("Mimitto20.exe"));
  fp.dialogs.files.push_back(toQString(exe));
  press(w, "Command1");
  edit(w, "Text2")->clear();
  commitText(edit(w, "Text2"), QStringLiteral("あお"));

  QProcess running;
  // The argument 60 keeps the process alive through the write; it is killed straight after.
  running.start(toQString(exe), {QStringLiteral("60")});
  ASSERT_TRUE(running.waitForStarted(10000));
  press(w, "Command2");
  running.kill();
  running.waitForFinished(10000);

  EXPECT_EQ(fp.log, (QStringList{QStringLiteral("openFile Mimitto20.exe"),
                                 QStringLiteral("error 引き出しラベル")}));
  ASSERT_EQ(fp.dialogs.errorTexts.size(), 1);
  EXPECT_TRUE(fp.dialogs.errorTexts[0].contains(QStringLiteral("Mimitto2001がまだ動いている")));
  EXPECT_EQ(folder.read(QStringLiteral("Mimitto20.exe")), before);
  EXPECT_TRUE(w->isVisible());

  // Once the host has ended, the same press writes.
  press(w, "Command2");
  EXPECT_EQ(fp.log.last(), QStringLiteral("showMain"));
  EXPECT_EQ(folder.read(QStringLiteral("Mimitto20.exe")).mid(0x460BF5, 12),
            QByteArray::fromHex("8140 82A0 82A8 8140 8140 8140"));
}

TEST_F(HikimainTest, ACharacterShiftJisCannotHoldIsRefusedBeforeWriting) {
  HIKIMAIN* w = open();
  offerExecutable(kHostImageSize);
  const QByteArray before = folder.read(QStringLiteral("Mimitto20.exe"));
  press(w, "Command1");
  edit(w, "Text7")->clear();
  // ß has no Shift_JIS code. The error names Text7's caption, 赤（５文字）, and nothing is written.
  commitText(edit(w, "Text7"), QStringLiteral("ß"));
  press(w, "Command2");
  ASSERT_EQ(fp.dialogs.errorTexts.size(), 1);
  EXPECT_TRUE(fp.dialogs.errorTexts[0].contains(QStringLiteral("赤（５文字）")));
  EXPECT_EQ(folder.read(QStringLiteral("Mimitto20.exe")), before);
  EXPECT_TRUE(w->isVisible());
}

// The whole way through a refused executable: the host stays closed and only the end remains.
TEST_F(HikimainTest, RefusedExecutableLeadsOnlyToTheEnd) {
  main->hide();
  auto* opening = new HIKIOPEN(fp.platform, host, showMain, endProgram, main.get());
  opening->show();
  offerExecutable(kHostImageSize + 1);
  press(opening, "Command1");
  auto* chooser = visibleWindow(QStringLiteral("HIKIMAIN"));
  ASSERT_NE(chooser, nullptr);
  press(chooser, "Command1");
  auto* refusal = visibleWindow(QStringLiteral("VER_ERR"));
  ASSERT_NE(refusal, nullptr);
  press(refusal, "Command1");
  // activate and keys come from closing the host, beep comes from the size check, and endProgram
  // comes from VER_ERR's button; there is no start and no showMain.
  EXPECT_EQ(fp.log, (QStringList{QStringLiteral("activate Mimi"), QStringLiteral("keys %({F4})"),
                                 QStringLiteral("openFile Mimitto20.exe"), QStringLiteral("beep"),
                                 QStringLiteral("endProgram")}));
  EXPECT_FALSE(main->isVisible());
  EXPECT_FALSE(mainShownOverPatcher);
}

// The whole way through a write: opening window, choice, write, back to the main window.
TEST_F(HikimainTest, AcceptedExecutableIsWrittenAndTheMainWindowReturns) {
  main->hide();
  auto* opening = new HIKIOPEN(fp.platform, host, showMain, endProgram, main.get());
  opening->show();
  offerExecutable(kHostImageSize);
  press(opening, "Command1");
  auto* chooser = qobject_cast<HIKIMAIN*>(visibleWindow(QStringLiteral("HIKIMAIN")));
  ASSERT_NE(chooser, nullptr);
  press(chooser, "Command1");
  edit(chooser, "Text13")->clear();
  QTest::keyClicks(edit(chooser, "Text13"), QStringLiteral("ab"));
  press(chooser, "Command2");
  EXPECT_EQ(fp.log,
            (QStringList{QStringLiteral("activate Mimi"), QStringLiteral("keys %({F4})"),
                         QStringLiteral("openFile Mimitto20.exe"),
                         QStringLiteral("start Mimitto20.exe"), QStringLiteral("showMain")}));
  // Drawer 13's field (drawer 12): thresholds 3, 4, 5, 6 give four centring spaces before ａｂ,
  // then one fill space: 7 characters.
  EXPECT_EQ(folder.read(QStringLiteral("Mimitto20.exe")).mid(0x48FB72, 14),
            QByteArray::fromHex("8140 8140 8140 8140 8281 8282 8140"));
  EXPECT_TRUE(main->isVisible());
  EXPECT_FALSE(mainShownOverPatcher);
}
