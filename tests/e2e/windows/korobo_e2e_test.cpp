// The real korobo driving the stand-in host on a display of the test's own.

#include "korobo_controls.h"
#include "korobo_fixture.h"
#include "screen_reader_session.h"

#include "friends/friends_book.h"
#include "platform/x11/xlib_connection.h"
#include "remote/key_notation.h"
#include "support/book_fixture.h"

#include <QImage>

#include <filesystem>

namespace korobo::e2e {
namespace {

TEST_F(KoroboTest, StartsWithTheFriendsBookAndWritesTheSettingsAtExit) {
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  EXPECT_EQ(folder.read(QStringLiteral("おともだち帳.original")), folder.read(kFriendsBookName));
  EXPECT_TRUE(std::filesystem::exists(folder.file(QStringLiteral("おともだち帳.memo"))));
  // kMainWidth is the main window's client width in twips, so the click can scale the twips
  // rectangle of the end button to the window's size in pixels.
  ASSERT_TRUE(click(*main, kEnd, kMainWidth));
  ASSERT_TRUE(koroboEnds());
  const QByteArray ini = folder.read(QStringLiteral("TOMOMEMO.INI"));
  // No TOMOMEMO.INI is written before this start, so only the opening and the tail of the line
  // Korobo writes at its end are checked.
  EXPECT_TRUE(ini.startsWith("\" ")) << ini.constData();
  EXPECT_TRUE(ini.endsWith(",,,\"1\",\"\"\r\n")) << ini.constData();
  // The host was not asked to close.
  EXPECT_FALSE(folder.hostLog().contains(QStringLiteral("command close")));
}

// A host folder without its host: the box says why before Korobo ends, as a screen reader reads
// it.
TEST_F(KoroboTest, AStartWithoutAHostSaysWhyAndEnds) {
  ScreenReaderSession reader;
  ASSERT_TRUE(reader.ok()) << reader.error();
  // Removing the host's executable leaves a host folder whose host cannot be started.
  std::filesystem::remove(folder.file(QStringLiteral("Mimitto20.EXE")));
  ASSERT_TRUE(startKorobo("Korobo", false));
  // The reader writes a line break inside a name as \n.
  const std::string why = "Mimittoを起動できませんでした。\\nMimitto20.EXE が見つかりません";
  std::string names;
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto read = reader.read("Korobo");
        // Cleared on every poll, so a failure message shows only the last reading.
        names.clear();
        // A failed read counts as no objects, and the poll tries again until the 30 s are up.
        for (const AccessibleObject& o : read.value_or(std::vector<AccessibleObject>{}))
          names += o.role + ": " + o.name + "\n";
        return names.find(why) != std::string::npos;
      },
      30s))
      << names;
  ASSERT_TRUE(typeInto(QStringLiteral("Korobo"), QStringLiteral("{ENTER}")));
  // Enter closes the box, and Korobo then ends with exit code 1.
  EXPECT_EQ(korobo->waitForExit(), 1);
}

TEST_F(KoroboTest, ReturnOnAFriendTypesTheAddressLiterallyIntoTheMailWindow) {
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  ASSERT_TRUE(click(*main, kSecondFriend, kMainWidth));
  // In the key notation "~" is Return, typed into Korobo's own window while the second friend is
  // selected.
  ASSERT_TRUE(typeInto(QString::fromStdString(kMainTitle), QStringLiteral("~")));
  // The address holds %, ^, + and braces, which the notation treats as special, so this line shows
  // that they arrive as plain characters.
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("mail-window address=ha%na^ko+{x}@example.jp")));
}

TEST_F(KoroboTest, KeepInFrontHoldsTheWindowAboveTheActivatedHost) {
  // The fields are keep-in-front, close-host, mode and no-check: keep-in-front starts off.
  folder.write(QStringLiteral("TOMOMEMO.INI"), settings("0", "0", "1", "1"));
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  const auto host = hostWindow();
  ASSERT_TRUE(host);

  ASSERT_TRUE(click(*main, kKeepInFront, kMainWidth));
  ASSERT_TRUE(waitUntil([&] { return isKeptAbove(*main); }));
  ASSERT_TRUE(click(*main, kBath, kMainWidth));
  ASSERT_TRUE(folder.waitForHostLog(QStringLiteral("command bath")));
  // A command activates the host, yet the kept-above window must still lie over it.
  EXPECT_TRUE(waitUntil([&] { return isStackedAbove(*main, *host); }, 3s));

  ASSERT_TRUE(click(*main, kKeepInFront, kMainWidth));
  ASSERT_TRUE(waitUntil([&] { return !isKeptAbove(*main); }));
  ASSERT_TRUE(click(*main, kBath, kMainWidth));
  // The count of 2 waits for the second "command bath", the one sent after keep-in-front was
  // switched off.
  ASSERT_TRUE(folder.waitForHostLog(QStringLiteral("command bath"), 2));
  EXPECT_TRUE(waitUntil([&] { return isStackedAbove(*host, *main); }, 3s));
  ASSERT_TRUE(click(*main, kEnd, kMainWidth));
  ASSERT_TRUE(koroboEnds());
  // After two clicks keep-in-front is back at "0", and the other three fields are written as they
  // were read.
  EXPECT_TRUE(folder.read(QStringLiteral("TOMOMEMO.INI")).contains(",\"0\",\"0\",\"1\",\"1\""));
}

TEST_F(KoroboTest, CompactWindowIsDraggedMailsByDoubleClickAndComesBackNextTime) {
  // Mode "0" makes Korobo start with the compact window titled "Korobo".
  folder.write(QStringLiteral("TOMOMEMO.INI"), settings("0", "0", "0", "1"));
  const std::string compactTitle = "Korobo";
  auto small = startKorobo(compactTitle);
  ASSERT_TRUE(small);
  EXPECT_FALSE(input.waitForWindow(kMainTitle, 300ms));

  // Buttons 1 and 3 are X's left and right buttons, and each of them must drag the window.
  for (int button : {1, 3}) {
    const auto before = clientRect(*small);
    ASSERT_TRUE(before);
    ASSERT_TRUE(dragBy(*small, 60, 12, 80, 40, button));
    EXPECT_TRUE(waitUntil(
        [&] {
          const auto now = clientRect(*small);
          // The client area must move by exactly the drag's offset of 80 and 40 pixels.
          return now && now->x == before->x + 80 && now->y == before->y + 40;
        },
        3s))
        << "button " << button;
  }

  const auto where = clientRect(*small);
  ASSERT_TRUE(where);
  // Twips per pixel: for example, a 3000-twip window 200 pixels wide gives 15, so the point (500,
  // 490) in twips becomes the pixel (33, 32).
  const double tpp = static_cast<double>(kSmallWidth) / where->width;
  ASSERT_TRUE(
      input.doubleClickAt(*small, static_cast<int>(500 / tpp), static_cast<int>(490 / tpp)));
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("mail-window address=taro@example.jp")));

  ASSERT_TRUE(click(*small, kSmallExit, kSmallWidth));
  ASSERT_TRUE(koroboEnds());
  // The line ends with mode "0" and no-check "1", so the next start comes back compact.
  EXPECT_TRUE(folder.read(QStringLiteral("TOMOMEMO.INI")).contains(",\"0\",\"1\"\r\n"));
  small = startKorobo(compactTitle);
  EXPECT_TRUE(small);
  EXPECT_FALSE(input.waitForWindow(kMainTitle, 300ms));
  (void)kSmallTitle;
  (void)kSmallFirstFriend;
}

TEST_F(KoroboTest, LeavingTheSnackEditorRestartsTheHostAndShowsMainAgain) {
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  ASSERT_TRUE(click(*main, kSnackEditor, kMainWidth));
  const std::string editor = "おやつエディタVer0.4";
  ASSERT_TRUE(input.waitForWindow(editor));
  // While the editor runs, the main window is gone.
  ASSERT_TRUE(input.waitForWindowGone(kMainTitle));
  // Closing the editor by its frame leaves it the way its exit button does.
  ASSERT_TRUE(typeInto(QString::fromStdString(editor), QStringLiteral("%({F4})")));
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("command close")));
  // The second "started" shows that the host was started again after it closed.
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("started"), 2));
  EXPECT_TRUE(input.waitForWindow(kMainTitle));
}

}  // namespace
}  // namespace korobo::e2e
