#include "snack/oyatsued.h"

#include "platform/file_replace.h"
#include "platform/files.h"
#include "remote/host_commands.h"
#include "support/accessible_names.h"
#include "support/fake_platform.h"
#include "support/tab_walk.h"
#include "support/temp_folder.h"
#include "unit/snack/sequence_random.h"
#include "unit/snack/snack_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace korobo::test {
namespace {

namespace fs = std::filesystem;

const QStringList kExitCalls = {QStringLiteral("activate Mimi"), QStringLiteral("keys %({F4})"),
                                QStringLiteral("start Mimitto20.EXE")};

class OyatsuedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor.model().setRandom(std::make_unique<SequenceRandom>(std::vector<double>{0.1, 0.2}));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  }

  template <class W>
  W* find(const char* name) {
    auto* w = editor.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  QStringList items(const char* list) {
    QStringList out;
    auto* w = find<QListWidget>(list);
    for (int i = 0; i < w->count(); ++i) out.append(w->item(i)->text().trimmed());
    return out;
  }

  QListWidgetItem* item(const char* list, const QString& text) {
    auto* w = find<QListWidget>(list);
    for (int i = 0; i < w->count(); ++i)
      if (w->item(i)->text().trimmed() == text) return w->item(i);
    ADD_FAILURE() << "no item " << text.toStdString() << " in " << list;
    return nullptr;
  }

  void clickFile(const QString& name) {
    auto* list = find<QListWidget>("File1");
    QListWidgetItem* it = item("File1", name);
    ASSERT_NE(it, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(it).center());
  }

  void enterFolder(const QString& name) {
    auto* list = find<QListWidget>("Dir1");
    QListWidgetItem* it = item("Dir1", name);
    ASSERT_NE(it, nullptr);
    const QPoint at = list->visualItemRect(it).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }

  // The same with the keys (QTest's double click leaves the mouse button down, and a pick with
  // the keys must come with none).
  void enterFolderByKeys(const QString& name) {
    auto* list = find<QListWidget>("Dir1");
    QListWidgetItem* it = item("Dir1", name);
    ASSERT_NE(it, nullptr);
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentItem(it);
    QTest::keyClick(list, Qt::Key_Return);
  }

  // The folder list's first item: the folder it shows, here the host folder. Entering it lists
  // the files written since.
  QString hostFolderItem() { return QDir::toNativeSeparators(canonical(host.path())); }

  // Replaces the whole text of a box by typing, as a user selecting all and typing would.
  void retype(const char* box, const QString& keys) {
    auto* edit = find<QLineEdit>(box);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (keys.isEmpty())
      QTest::keyClick(edit, Qt::Key_Delete);
    else
      QTest::keyClicks(edit, keys);
  }

  QString text(const char* box) { return find<QLineEdit>(box)->text(); }

  QString canonical(const fs::path& p) { return QFileInfo(toQString(p)).canonicalFilePath(); }

  TempFolder host;
  FakePlatform fp{host.path()};
  HostCommands commands{fp.platform};
  int mainShown = 0;
  OYATSUED editor{fp.platform, commands, [this] { ++mainShown; }};
};

TEST_F(OyatsuedTest, HasItsCaptionControlsAndHelp) {
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("おやつエディタVer0.4"));
  EXPECT_EQ(editor.font().family(), QStringLiteral("Noto Sans CJK JP"));
  EXPECT_EQ(find<QLabel>("Label1")->text(), QStringLiteral("おやつエディタVer0.4"));
  const QString help =
      QString::fromUtf16(
          u"\u3000なくなってしまったおやつを\uFF12\uFF10個まで増やすことができます。") +
      QStringLiteral("\r\n") +
      QString::fromUtf16(
          u"賞味期限を変えることもできます。\u3000ただ、おやつの種類が勝手に変わって"
          u"しまう場合があって、ペットが食べなくなったり") +
      QString::fromUtf16(
          u"することがあります。\u3000また、食べるときの音も変わることがあります。") +
      QStringLiteral("\r\n") +
      QString::fromUtf16(
          u"\u3000Mimittoがインストールされているドライブを選んでからおやつが入っ"
          u"ているフォルダを選択し、右側のファイルリストから変更したいおやつをクリッ"
          u"クして、個数や期限を変更したら、\"おやつを") +
      QString::fromUtf16(
          u"増やす\uFF01\"を押してください。\u3000終了を押すまで、続けていくつもの"
          u"おやつを増やせます。\u3000終了を押すと、自動的にMimitoを再起動します。");
  EXPECT_EQ(find<QLabel>("Label5")->text(), help);

  const std::pair<const char*, const char16_t*> labels[] = {
      {"Label9", u"元々のおやつの種類"},
      {"Label10", u"おやつを食べるときの元々の音"},
      {"Label2", u"(ペットによって変わります)"},
      {"Label6", u"残り個数"},
      {"Label7", u"個"},
      {"Label3", u"賞味期限"},
      {"Label4", u"日"},
      {"Label8", u"カロリー？"}};
  for (const auto& [name, caption] : labels)
    EXPECT_EQ(find<QLabel>(name)->text(), QString::fromUtf16(caption)) << name;
  EXPECT_EQ(find<QPushButton>("Command3")->text(), QStringLiteral("おやつを増やす!!"));
  EXPECT_EQ(find<QPushButton>("Command4")->text(), QStringLiteral("終了"));

  auto* frame = find<QGroupBox>("Frame1");
  EXPECT_EQ(frame->title(), QString());
  for (const char* name :
       {"Label6", "Text1", "Label7", "Label3", "Text3", "Label4", "Label8", "Text4"})
    EXPECT_TRUE(frame->isAncestorOf(find<QWidget>(name))) << name;

  auto comboItems = [](QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out.append(c->itemText(i));
    return out;
  };
  EXPECT_EQ(comboItems(find<QComboBox>("Combo1")),
            QStringList({QStringLiteral("子供もの?"), QStringLiteral("渋いもの?"),
                         QStringLiteral("ゲテモノ?"), QStringLiteral("高級品?"),
                         QStringLiteral("万能食")}));
  EXPECT_EQ(comboItems(find<QComboBox>("Combo3")),
            QStringList({QStringLiteral("じゅるっ!"), QStringLiteral("バリバリッ!")}));
  // Nothing is shown before a file is loaded.
  EXPECT_EQ(find<QComboBox>("Combo1")->currentIndex(), -1);
  EXPECT_EQ(find<QComboBox>("Combo3")->currentIndex(), -1);
  for (const char* box : {"Text1", "Text3", "Text4"}) EXPECT_EQ(text(box), QString()) << box;
}

TEST_F(OyatsuedTest, BoxesAndListsAreNamedByTheirCaptionsOrOwnWords) {
  using R = QAccessible::Role;
  test::expectAccessible(&editor,
                         {{"Drive1", R::ComboBox, QStringLiteral("ドライブ")},
                          {"Dir1", R::List, QStringLiteral("フォルダ")},
                          {"File1", R::List, QStringLiteral("おやつのファイル")},
                          {"Combo1", R::ComboBox, QStringLiteral("元々のおやつの種類")},
                          {"Combo3", R::ComboBox, QStringLiteral("おやつを食べるときの元々の音")},
                          {"Text1", R::EditableText, QStringLiteral("残り個数")},
                          {"Text3", R::EditableText, QStringLiteral("賞味期限")},
                          {"Text4", R::EditableText, QStringLiteral("カロリー？")}});
}

TEST_F(OyatsuedTest, ListsStartAtTheHostFolderWithItsSnackFilesSortedByName) {
  for (const char* name : {"b.pac", "A.PAC", "c.Pac", "notes.txt", "pac", "x.pac.bak"})
    host.write(QString::fromLatin1(name), snackFile({}));
  OYATSUED fresh{fp.platform, commands, [] {}};
  auto* files = fresh.findChild<QListWidget*>(QStringLiteral("File1"));
  QStringList names;
  for (int i = 0; i < files->count(); ++i) names.append(files->item(i)->text());
  EXPECT_EQ(names, QStringList({QStringLiteral("A.PAC"), QStringLiteral("b.pac"),
                                QStringLiteral("c.Pac")}));
  EXPECT_EQ(fresh.folderPath(), canonical(host.path()));
  EXPECT_EQ(fresh.findChild<QComboBox*>(QStringLiteral("Drive1"))->currentData().toString(),
            QStorageInfo(toQString(host.path())).rootPath());
}

TEST_F(OyatsuedTest, FolderListGoesIntoASubfolderAndBackUp) {
  fs::create_directory(host.file(QStringLiteral("おやつ")));
  host.write(QStringLiteral("おやつ/せんべい.pac"), snackFile({}));
  host.write(QStringLiteral("top.pac"), snackFile({}));
  // The folder list's first item is the folder itself: entering it lists the new subfolder.
  enterFolder(hostFolderItem());
  EXPECT_EQ(items("File1"), QStringList({QStringLiteral("top.pac")}));

  enterFolder(QStringLiteral("おやつ"));
  EXPECT_EQ(editor.folderPath(), canonical(host.file(QStringLiteral("おやつ"))));
  EXPECT_EQ(items("File1"), QStringList({QStringLiteral("せんべい.pac")}));

  enterFolder(QStringLiteral(".."));
  EXPECT_EQ(editor.folderPath(), canonical(host.path()));
  EXPECT_EQ(items("File1"), QStringList({QStringLiteral("top.pac")}));
}

// A snack write cut short by a crash left a temporary file beside the snack: entering the
// folder removes it, and nothing else.
TEST_F(OyatsuedTest, EnteringAFolderRemovesStaleTemporaryFilesOfAWrite) {
  fs::create_directory(host.file(QStringLiteral("おやつ")));
  const std::string stale = std::string(kTemporaryPrefix) + "snack";
  host.write(QStringLiteral("おやつ/") + QString::fromStdString(stale), "half a snack");
  host.write(QStringLiteral("おやつ/せんべい.pac"), snackFile({}));
  fs::last_write_time(host.file(QStringLiteral("おやつ")) / stale,
                      fs::file_time_type::clock::now() - std::chrono::hours(1));
  enterFolder(hostFolderItem());
  enterFolder(QStringLiteral("おやつ"));
  EXPECT_FALSE(fs::exists(host.file(QStringLiteral("おやつ")) / stale));
  EXPECT_TRUE(host.exists(QStringLiteral("おやつ/せんべい.pac")));
}

TEST_F(OyatsuedTest, ADriveThatCannotBeEnteredRevertsSilently) {
  auto* drives = find<QComboBox>("Drive1");
  const QString before = drives->currentData().toString();
  drives->addItem(QStringLiteral("/no-medium-here"), QStringLiteral("/no-medium-here"));
  drives->setCurrentIndex(drives->count() - 1);
  emit drives->activated(drives->count() - 1);

  EXPECT_EQ(drives->currentData().toString(), before);
  EXPECT_EQ(editor.folderPath(), canonical(host.path()));
  EXPECT_TRUE(fp.log.isEmpty()) << fp.log.join(u'|').toStdString();
}

TEST_F(OyatsuedTest, LoadEditAndWriteChangesOnlyTheSnackFields) {
  const QByteArray file =
      snackFile({.kind = 2, .count = 5, .bestBefore = 10, .sound = 1, .length = 2100});
  host.write(QStringLiteral("snack.pac"), file);
  enterFolder(hostFolderItem());
  clickFile(QStringLiteral("snack.pac"));

  EXPECT_EQ(text("Text1"), QStringLiteral(" 5"));
  EXPECT_EQ(text("Text3"), QStringLiteral(" 10"));
  EXPECT_EQ(text("Text4"), QStringLiteral(" 120"));
  EXPECT_EQ(find<QComboBox>("Combo1")->currentText(), QStringLiteral("ゲテモノ?"));
  EXPECT_EQ(find<QComboBox>("Combo3")->currentText(), QStringLiteral("バリバリッ!"));

  retype("Text3", QStringLiteral("35"));
  EXPECT_EQ(text("Text3"), QStringLiteral(" 30"));
  retype("Text4", QStringLiteral("40000"));
  EXPECT_EQ(text("Text4"), QStringLiteral(" 9999"));
  retype("Text1", QStringLiteral("7"));
  EXPECT_EQ(text("Text1"), QStringLiteral(" 7"));
  EXPECT_EQ(find<QLineEdit>("Text1")->cursorPosition(), 2);
  // Typed in the middle, the caret still goes to the end.
  auto* count = find<QLineEdit>("Text1");
  count->setCursorPosition(1);
  QTest::keyClicks(count, QStringLiteral("1"));
  EXPECT_EQ(text("Text1"), QStringLiteral(" 17"));
  EXPECT_EQ(count->cursorPosition(), 3);
  retype("Text1", QString());
  EXPECT_EQ(text("Text1"), QStringLiteral(" 0"));

  auto* kinds = find<QComboBox>("Combo1");
  kinds->setFocus();
  QTest::keyClick(kinds, Qt::Key_Down);  // ゲテモノ? -> 高級品?
  EXPECT_EQ(kinds->currentText(), QStringLiteral("高級品?"));

  QTest::mouseClick(find<QPushButton>("Command3"), Qt::LeftButton);

  QByteArray expected = file;
  expected[880] = 3;                                 // the kind picked, not the drawn one
  expected[881] = 20;                                // refilled whatever the box showed
  expected[882] = 0;                                 // count companion
  expected[883] = 30;                                // best-before as bounded
  expected[884] = 0;                                 // best-before companion
  expected[885] = 0x0F;                              // 9999, low byte
  expected[886] = 0x27;                              // 9999, high byte
  for (int i = 889; i <= 902; ++i) expected[i] = 0;  // cleared span
  expected[903] = 0;                                 // the sound drawn at the load (0.2)
  EXPECT_EQ(host.read(QStringLiteral("snack.pac")), expected);
  // Reloaded: the boxes show what was written.
  EXPECT_EQ(text("Text1"), QStringLiteral(" 20"));
  EXPECT_EQ(kinds->currentText(), QStringLiteral("高級品?"));
  EXPECT_TRUE(fp.log.isEmpty()) << fp.log.join(u'|').toStdString();
}

TEST_F(OyatsuedTest, ChoosingAFileWithTheArrowKeysLoadsIt) {
  host.write(QStringLiteral("a.pac"), snackFile({.count = 3, .length = 2100}));
  host.write(QStringLiteral("b.pac"), snackFile({.count = 9, .length = 2100}));
  enterFolder(hostFolderItem());
  auto* files = find<QListWidget>("File1");
  EXPECT_EQ(text("Text1"), QString());  // listing the folder loads nothing
  clickFile(QStringLiteral("a.pac"));
  EXPECT_EQ(text("Text1"), QStringLiteral(" 3"));
  QTest::keyClick(files, Qt::Key_Down);
  EXPECT_EQ(files->currentItem()->text(), QStringLiteral("b.pac"));
  EXPECT_EQ(text("Text1"), QStringLiteral(" 9"));
  QTest::keyClick(files, Qt::Key_Up);
  EXPECT_EQ(text("Text1"), QStringLiteral(" 3"));
}

// Tab into the list makes its first file current, which is no choice of the user's: nothing
// loads, and the refill has nothing to write. An arrow key from there chooses.
TEST_F(OyatsuedTest, TabIntoTheFileListLoadsNothing) {
  host.write(QStringLiteral("a.pac"), snackFile({.count = 3, .length = 2100}));
  host.write(QStringLiteral("b.pac"), snackFile({.count = 9, .length = 2100}));
  auto* folders = find<QListWidget>("Dir1");
  folders->setFocus(Qt::TabFocusReason);
  QTest::keyClick(folders, Qt::Key_Home);
  QTest::keyClick(folders, Qt::Key_Return);  // the host folder itself, listed anew
  auto* files = find<QListWidget>("File1");
  ASSERT_EQ(files->count(), 2);
  ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
  files->setFocus(Qt::TabFocusReason);
  ASSERT_NE(files->currentItem(), nullptr);
  EXPECT_EQ(text("Text1"), QString());
  const QByteArray before = host.read(QStringLiteral("a.pac"));
  QTest::keyClick(find<QPushButton>("Command3"), Qt::Key_Space);
  EXPECT_EQ(host.read(QStringLiteral("a.pac")), before);
  QTest::keyClick(files, Qt::Key_Down);
  EXPECT_EQ(text("Text1"), QStringLiteral(" 9"));
}

// A file picked in one folder is not the file of the next: after a folder change, a pick with
// the arrow keys loads the new folder's file as a click does, whatever was current before (a
// click on the list's empty part leaves no current item; Tab makes the first one current without
// choosing it, and Down moves on from there), and the refill writes that file, never the one
// picked before in the old folder.
TEST_F(OyatsuedTest, AnArrowKeyPickAfterAFolderChangeLoadsAndRefillsAFileOfTheNewFolder) {
  const QByteArray cake = snackFile({.count = 3, .length = 2100});
  const QByteArray pie = snackFile({.count = 9, .length = 2100});
  const QByteArray tart = snackFile({.count = 4, .length = 2100});
  fs::create_directory(host.file(QStringLiteral("べつ")));
  const struct {
    Qt::FocusReason focus;
    const char* picked;
    const char* count;
  } cases[] = {{Qt::MouseFocusReason, "pie.pac", " 9"}, {Qt::TabFocusReason, "tart.pac", " 4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picked);
    host.write(QStringLiteral("cake.pac"), cake);
    host.write(QStringLiteral("べつ/pie.pac"), pie);
    host.write(QStringLiteral("べつ/tart.pac"), tart);
    enterFolderByKeys(editor.folderPath() == canonical(host.path()) ? hostFolderItem()
                                                                    : QStringLiteral(".."));
    clickFile(QStringLiteral("cake.pac"));
    ASSERT_EQ(text("Text1"), QStringLiteral(" 3"));

    enterFolderByKeys(QStringLiteral("べつ"));
    auto* files = find<QListWidget>("File1");
    files->setFocus(c.focus);
    ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
    QTest::keyClick(files, Qt::Key_Down);
    ASSERT_NE(files->currentItem(), nullptr);
    EXPECT_EQ(files->currentItem()->text(), QString::fromLatin1(c.picked));
    EXPECT_EQ(text("Text1"), QString::fromLatin1(c.count));

    QTest::mouseClick(find<QPushButton>("Command3"), Qt::LeftButton);
    const QString written = QStringLiteral("べつ/") + QString::fromLatin1(c.picked);
    EXPECT_EQ(static_cast<unsigned char>(host.read(written)[881]), 20);
    EXPECT_EQ(text("Text1"), QStringLiteral(" 20"));
    EXPECT_EQ(host.read(QStringLiteral("cake.pac")), cake);
    EXPECT_FALSE(host.exists(QStringLiteral("べつ/cake.pac")));
    EXPECT_TRUE(fp.log.isEmpty()) << fp.log.join(u'|').toStdString();
  }
}

// The loaded file goes with the list it was picked from: after a folder change (down into a
// folder or up out of it) and no pick, the boxes are empty and the refill, greyed out, writes
// nothing anywhere.
TEST_F(OyatsuedTest, AfterAFolderChangeWithoutAPickTheRefillWritesNothing) {
  fs::create_directory(host.file(QStringLiteral("べつ")));
  const QByteArray cake = snackFile({.count = 3, .length = 2100});
  const QByteArray pie = snackFile({.count = 9, .length = 2100});
  host.write(QStringLiteral("cake.pac"), cake);
  host.write(QStringLiteral("べつ/pie.pac"), pie);
  const struct {
    const char* picked;  // in the folder the list shows
    const char* into;    // the folder list's item entered next
  } cases[] = {{"cake.pac", "べつ"}, {"pie.pac", ".."}};
  auto* refill = find<QPushButton>("Command3");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picked);
    // The folder shown, listed anew.
    enterFolderByKeys(find<QListWidget>("Dir1")->item(0)->text());
    clickFile(QString::fromUtf8(c.picked));
    ASSERT_FALSE(text("Text1").isEmpty());
    EXPECT_TRUE(refill->isEnabled());

    enterFolderByKeys(QString::fromUtf8(c.into));
    for (const char* box : {"Text1", "Text3", "Text4"}) EXPECT_EQ(text(box), QString()) << box;
    EXPECT_EQ(find<QComboBox>("Combo1")->currentIndex(), -1);
    EXPECT_FALSE(refill->isEnabled());
    QTest::mouseClick(refill, Qt::LeftButton);
    QTest::keyClick(refill, Qt::Key_Space);
    EXPECT_EQ(host.read(QStringLiteral("cake.pac")), cake);
    EXPECT_EQ(host.read(QStringLiteral("べつ/pie.pac")), pie);
    EXPECT_TRUE(fp.log.isEmpty()) << fp.log.join(u'|').toStdString();
  }
}

// The editor with the keyboard alone: Tab reaches every list, box and button in the table's
// order (the refill once there is a file to refill); Return enters the folder and chooses the
// snack, Space refills it.
TEST_F(OyatsuedTest, TheKeyboardAloneChoosesAndRefillsASnack) {
  host.write(QStringLiteral("snack.pac"), snackFile({.count = 5, .length = 2100}));
  QStringList walk;
  for (const char* name : {"Drive1", "Dir1", "File1", "Combo1", "Combo3", "Text1", "Text3", "Text4",
                           "Command3", "Command4"})
    walk << QString::fromLatin1(name);
  QStringList walkWithoutRefill = walk;
  walkWithoutRefill.removeOne(QStringLiteral("Command3"));
  EXPECT_EQ(test::tabWalk(&editor, find<QComboBox>("Drive1")), walkWithoutRefill);

  const auto keys = [](QWidget* w, std::initializer_list<Qt::Key> pressed) {
    w->setFocus(Qt::TabFocusReason);
    for (Qt::Key k : pressed) QTest::keyClick(w, k);
  };
  keys(find<QListWidget>("Dir1"), {Qt::Key_Home, Qt::Key_Return});  // the host folder itself
  keys(find<QListWidget>("File1"), {Qt::Key_Home, Qt::Key_Return});
  EXPECT_EQ(text("Text1"), QStringLiteral(" 5"));
  EXPECT_EQ(test::tabWalk(&editor, find<QComboBox>("Drive1")), walk);
  keys(find<QPushButton>("Command3"), {Qt::Key_Space});
  EXPECT_EQ(text("Text1"), QStringLiteral(" 20"));
  EXPECT_EQ(static_cast<unsigned char>(host.read(QStringLiteral("snack.pac"))[881]), 20);
}

TEST_F(OyatsuedTest, AnUnlimitedCountCannotBeEdited) {
  host.write(QStringLiteral("snack.pac"), snackFile({.count = 255}));
  enterFolder(hostFolderItem());
  clickFile(QStringLiteral("snack.pac"));
  EXPECT_EQ(text("Text1"), QStringLiteral("無限"));
  QTest::keyClicks(find<QLineEdit>("Text1"), QStringLiteral("5"));
  EXPECT_EQ(text("Text1"), QStringLiteral("無限"));
  retype("Text1", QStringLiteral("12"));
  EXPECT_EQ(text("Text1"), QStringLiteral("無限"));
}

TEST_F(OyatsuedTest, AShortFileIsRefusedAndNeverWritten) {
  const QByteArray shortFile = snackFile({.length = 600});
  host.write(QStringLiteral("short.pac"), shortFile);
  enterFolder(hostFolderItem());
  clickFile(QStringLiteral("short.pac"));

  ASSERT_EQ(fp.log, QStringList({QStringLiteral("error おやつエディタ")}));
  EXPECT_TRUE(fp.dialogs.errorTexts.value(0).contains(QStringLiteral("short.pac")));
  EXPECT_EQ(text("Text1"), QString());
  QTest::mouseClick(find<QPushButton>("Command3"), Qt::LeftButton);
  EXPECT_EQ(host.read(QStringLiteral("short.pac")), shortFile);
  EXPECT_EQ(fp.log.size(), 1);
}

TEST_F(OyatsuedTest, ExitButtonClosesRestartsTheHostAndShowsMain) {
  const QByteArray file = snackFile({});
  host.write(QStringLiteral("snack.pac"), file);
  enterFolder(hostFolderItem());
  clickFile(QStringLiteral("snack.pac"));
  retype("Text3", QStringLiteral("20"));
  const double before = fp.clock.seconds();

  QTest::mouseClick(find<QPushButton>("Command4"), Qt::LeftButton);

  EXPECT_EQ(fp.log, kExitCalls);
  EXPECT_EQ(mainShown, 1);
  EXPECT_FALSE(editor.isVisible());
  EXPECT_GE(fp.clock.seconds() - before, 1.0);
  EXPECT_EQ(host.read(QStringLiteral("snack.pac")), file);  // edited but not written
  // Opened again, it starts with empty boxes.
  editor.show();
  EXPECT_EQ(text("Text3"), QString());
  EXPECT_EQ(find<QComboBox>("Combo1")->currentIndex(), -1);
}

// The restart waits for a host still closing (its window or process still there), bounded.
TEST_F(OyatsuedTest, TheRestartWaitsUntilTheOldHostIsGone) {
  const struct {
    int closingChecks;
    double minSeconds, maxSeconds;
  } cases[] = {{0, 1.0, 1.1}, {250, 3.5, 3.6}, {1 << 30, 15.0, 15.1}};
  for (const auto& c : cases) {
    fp.log.clear();
    fp.host.closingChecks = c.closingChecks;
    const double before = fp.clock.seconds();
    QTest::mouseClick(find<QPushButton>("Command4"), Qt::LeftButton);
    // Nothing after the start moves the clock.
    const double startedAfter = fp.clock.seconds() - before;
    EXPECT_EQ(fp.log, kExitCalls) << c.closingChecks;
    EXPECT_GE(startedAfter, c.minSeconds) << c.closingChecks;
    EXPECT_LT(startedAfter, c.maxSeconds) << c.closingChecks;
    editor.show();
  }
}

TEST_F(OyatsuedTest, ClosingByTheFrameRunsTheExitWithoutEndingTheApplication) {
  QSignalSpy lastClosed(qGuiApp, &QGuiApplication::lastWindowClosed);
  editor.close();
  EXPECT_EQ(fp.log, kExitCalls);
  EXPECT_EQ(mainShown, 1);
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(lastClosed.count(), 0);
}

// The exit is taken once while it runs (its wait lets a close by the frame in), and the editor,
// hidden and not closed, can be left again once opened anew.
TEST_F(OyatsuedTest, ClosingByTheFrameDuringTheExitDoesNothingMoreAndTheEditorCanBeLeftAgain) {
  fp.host.onSend = [this](const KeySequence&) { editor.close(); };
  QTest::mouseClick(find<QPushButton>("Command4"), Qt::LeftButton);
  EXPECT_EQ(fp.log, kExitCalls);
  EXPECT_EQ(mainShown, 1);

  fp.host.onSend = nullptr;
  editor.show();
  editor.close();
  EXPECT_EQ(fp.log, kExitCalls + kExitCalls);
  EXPECT_EQ(mainShown, 2);
  EXPECT_FALSE(editor.isVisible());
}

TEST_F(OyatsuedTest, ExitWithoutARunningHostStillRestartsItAndShowsMain) {
  fp.host.hostRunning = false;
  QTest::mouseClick(find<QPushButton>("Command4"), Qt::LeftButton);
  EXPECT_EQ(fp.log,
            QStringList({QStringLiteral("activate Mimi"), QStringLiteral("start Mimitto20.EXE")}));
  EXPECT_EQ(mainShown, 1);
}

TEST_F(OyatsuedTest, AFailedRestartIsReportedAndMainStillShown) {
  fp.host.startFails = true;
  QTest::mouseClick(find<QPushButton>("Command4"), Qt::LeftButton);
  ASSERT_EQ(fp.log.size(), 4);
  EXPECT_EQ(fp.log.mid(0, 3), kExitCalls);
  EXPECT_TRUE(fp.log[3].startsWith(QStringLiteral("notify ")));
  EXPECT_EQ(mainShown, 1);
}

}  // namespace
}  // namespace korobo::test
