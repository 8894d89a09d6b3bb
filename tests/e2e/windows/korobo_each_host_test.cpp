// The tests that matter as much for the real host under Wine as for the Qt stand-in. Built twice:
// once with the Qt stand-in (a CTest test per case), once with the Win32 one under Wine (one
// program sharing one Wine prefix, KOROBO_E2E_UNDER_WINE).

#include "im_session.h"
#include "korobo_controls.h"
#include "korobo_fixture.h"

#include "friends/friends_book.h"
#include "remote/key_notation.h"
#include "support/book_fixture.h"

#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace korobo::e2e {

void KoroboTest::firstCommandRightAfterTheStart() {
  folder.write(QStringLiteral("TOMOMEMO.INI"), settings("0", "0", "1", "1"));
  const auto main = startKorobo(kMainTitle, false);
  ASSERT_TRUE(main);
  ASSERT_TRUE(click(*main, kBath, kMainWidth));
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("command bath"), 1, 30s));
}

namespace {

// Every printable ASCII character, the space inside (a log line keeps no trailing blank). One
// that de and fr type with AltGr comes second, while the host's new-mail window is still
// opening: the host reads keys then well before it makes their characters.
QByteArray everyPrintableAscii() {
  QByteArray address = "a{";
  for (char c = 0x20; c < 0x7f; ++c) address += c;
  return address;
}

}  // namespace

void KoroboTest::remoteButtonsTypeTheHostsShortcuts() {
  folder.write(QStringLiteral("TOMOMEMO.INI"), settings("0", "0", "1", "1"));
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  const struct {
    TwipsRect button;
    QStringList keys;
  } cases[] = {
      {kBath, {QStringLiteral("key Ctrl+9"), QStringLiteral("command bath")}},
      {kHowIsPet, {QStringLiteral("key Ctrl+I"), QStringLiteral("command how-is-pet")}},
      {kInbox,
       {QStringLiteral("key Alt+F"), QStringLiteral("key Alt+L"), QStringLiteral("command inbox")}},
      {kSnack, {QStringLiteral("key Ctrl+H"), QStringLiteral("command snack")}},
      {kMailCheck,
       {QStringLiteral("key Alt+F"), QStringLiteral("key Alt+M"),
        QStringLiteral("command mail-check"), QStringLiteral("mail-counts friends=2")}},
  };
  for (const auto& c : cases) {
    const int from = static_cast<int>(folder.hostLog().size());
    ASSERT_TRUE(click(*main, c.button, kMainWidth));
    ASSERT_TRUE(waitUntil([&] { return hostLogFrom(from).contains(c.keys.last()); }))
        << c.keys.last().toStdString();
    // Unfiltered: the preliminary keys are Korobo's own and never reach the host.
    EXPECT_EQ(hostLogFrom(from), c.keys);
  }
  // The mail check raised the counts in the friends book.
  EXPECT_TRUE(waitUntil([&] {
    const auto book = parseBook(folder.read(kFriendsBookName)).records;
    return !book.empty() && book.front().count == 301;
  }));
}

namespace {

TEST_P(KoroboOnEachHost, RemoteButtonsTypeTheHostsShortcuts) {
  remoteButtonsTypeTheHostsShortcuts();
}

// The user's own keyboard, set before Korobo and the host start (Wine reads the layout when each
// of its programs starts), or changed while both run: Return on a friend whose address holds
// every printable ASCII character, and the five remote buttons, arrive exact; a lock is as it
// was, and no key stays pressed.
}  // namespace

void KoroboTest::typesExactlyOn(const UsersKeyboard& keyboard) {
  KoroboTest& t = *this;
  const QByteArray address = everyPrintableAscii();
  t.folder.write(QStringLiteral("TOMOMEMO.INI"), settings("0", "0", "1", "1"));
  t.folder.write(kFriendsBookName,
                 writeBook({test::bookRecord(9, QStringLiteral("ポチ"), QStringLiteral("たろう"),
                                             "taro@example.jp", 300),
                            test::bookRecord(4, QStringLiteral("ミケ"), QStringLiteral("はなこ"),
                                             address, 12)}));
  ASSERT_TRUE(t.input.setLayout(keyboard.layout));
  ASSERT_TRUE(t.input.setCapsLock(keyboard.capsLock));
  const auto main = t.startKorobo();
  ASSERT_TRUE(main);
  if (!keyboard.changedTo.empty()) {
    ASSERT_TRUE(t.input.setLayout(keyboard.changedTo));
  }

  ASSERT_TRUE(t.click(*main, kSecondFriend, kMainWidth));
  ASSERT_TRUE(t.typeInto(QString::fromStdString(kMainTitle), QStringLiteral("~")));
  ASSERT_TRUE(waitUntil(
      [&] { return !t.folder.hostLog().filter(QStringLiteral("mail-window address=")).isEmpty(); },
      30s))
      << t.folder.hostLog().join(u'\n').toStdString();
  EXPECT_EQ(t.folder.hostLog().filter(QStringLiteral("mail-window address=")).value(0),
            QStringLiteral("mail-window address=") + QString::fromLatin1(address));

  const struct {
    TwipsRect button;
    QString command;
  } buttons[] = {{kBath, QStringLiteral("command bath")},
                 {kHowIsPet, QStringLiteral("command how-is-pet")},
                 {kInbox, QStringLiteral("command inbox")},
                 {kSnack, QStringLiteral("command snack")},
                 {kMailCheck, QStringLiteral("command mail-check")}};
  // The user still holds Shift from the click before: it changes nothing Korobo types.
  ASSERT_TRUE(t.input.holdKey("Shift_L", true));
  for (const auto& b : buttons) {
    ASSERT_TRUE(t.click(*main, b.button, kMainWidth));
    EXPECT_TRUE(t.folder.waitForHostLog(b.command)) << b.command.toStdString();
  }
  // Exactly the modifiers the notation asks for: no Shift of Korobo's, none the lock added.
  const QStringList keys =
      t.folder.hostLog().filter(QRegularExpression(QStringLiteral("^key .*\\+")));
  for (const QString& key : keys)
    EXPECT_FALSE(key.contains(QStringLiteral("Shift+"))) << key.toStdString();
  EXPECT_EQ(t.input.capsLockOn(), keyboard.capsLock);
  EXPECT_EQ(t.input.pressedKeys(), std::vector<int>{});
}

void KoroboTest::mailsTenTimes() {
  const QByteArray address = everyPrintableAscii();
  folder.write(
      kFriendsBookName,
      writeBook({test::bookRecord(9, QStringLiteral("ポチ"), QStringLiteral("たろう"),
                                  "taro@example.jp", 300),
                 test::bookRecord(4, QStringLiteral("ミケ"), QStringLiteral("はなこ"), address, 12),
                 test::bookRecord(0, QString(), QStringLiteral("じろう"), "jiro@example.jp", 0)}));
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  ASSERT_TRUE(click(*main, kSecondFriend, kMainWidth));
  const QString expected = QStringLiteral("mail-window address=") + QString::fromLatin1(address);
  for (int i = 1; i <= 10; ++i) {
    ASSERT_TRUE(typeInto(QString::fromStdString(kMainTitle), QStringLiteral("~")));
    ASSERT_TRUE(waitUntil([&] {
      return folder.hostLog().filter(QStringLiteral("mail-window address=")).size() >= i;
    })) << "Return "
        << i << "\n"
        << folder.hostLog().join(u'\n').toStdString();
  }
  const QStringList mailed = folder.hostLog().filter(QStringLiteral("mail-window address="));
  EXPECT_EQ(mailed, QStringList(10, expected));
}

namespace {

// Run as the ordinary user the program's users are, korobo and the host alike.
class KoroboOnTheUsersKeyboard : public KoroboTest, public ::testing::WithParamInterface<HostKind> {
 protected:
  KoroboOnTheUsersKeyboard() : KoroboTest(GetParam(), /*asOrdinaryUser=*/true) {}
};

TEST_P(KoroboOnTheUsersKeyboard, ExactOnAUsKeyboardWithCapsLockOn) {
  typesExactlyOn({{"-layout", "us"}, true});
}
TEST_P(KoroboOnTheUsersKeyboard, ExactOnAJapaneseKeyboard) {
  typesExactlyOn({{"-model", "jp106", "-layout", "jp"}});
}
TEST_P(KoroboOnTheUsersKeyboard, ExactOnAGermanKeyboardWithCapsLockOn) {
  typesExactlyOn({{"-layout", "de"}, true});
}
TEST_P(KoroboOnTheUsersKeyboard, ExactOnAFrenchKeyboard) { typesExactlyOn({{"-layout", "fr"}}); }
TEST_P(KoroboOnTheUsersKeyboard, ExactAfterTheLayoutChangedWhileKoroboAndTheHostRun) {
  typesExactlyOn({{"-layout", "us"}, false, {"-layout", "de"}});
}

// A Japanese desktop: fcitx5 with Anthy runs, Korobo and the host are started in its session.
class KoroboWithAnInputMethod : public KoroboOnEachHost {
 protected:
  // The book's one friend, whose address (by default) has a Shift character.
  void writeTaro(const QByteArray& address = kAddress) {
    folder.write(kFriendsBookName,
                 writeBook({test::bookRecord(9, QStringLiteral("ポチ"), QStringLiteral("たろう"),
                                             address, 300)}));
  }
  bool mailed() {
    return waitUntil([&] { return !folder.hostLog().filter(kMailed).isEmpty(); }, 30s);
  }
  QString mailedAddress() { return folder.hostLog().filter(kMailed).value(0).mid(kMailed.size()); }

  static inline const QByteArray kAddress = "taro.yamada-01@example.jp";
  static inline const QString kMailed = QStringLiteral("mail-window address=");
};

TEST_P(KoroboWithAnInputMethod, ReturnTypesTheWholeAddressWithItOff) {
  InputMethodSession im;
  ASSERT_TRUE(im.ok()) << im.error();
  writeTaro();
  folder.write(QStringLiteral("TOMOMEMO.INI"), settings("0", "0", "1", "1"));
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  ASSERT_TRUE(click(*main, kFirstFriend, kMainWidth));
  ASSERT_TRUE(typeInto(QString::fromStdString(kMainTitle), QStringLiteral("~")));
  ASSERT_TRUE(mailed()) << folder.hostLog().join(u'\n').toStdString();
  EXPECT_EQ(mailedAddress(), QString::fromLatin1(kAddress));
  EXPECT_EQ(input.pressedKeys(), std::vector<int>{});
}

// A busy host answers every ping late, so that each round trip through the input method takes
// seconds: no key stays down long enough for X to repeat it (the display's repeat delay is X's
// default 660 ms), and the address arrives with each character once.
TEST_P(KoroboWithAnInputMethod, ABusyHostGetsEveryCharacterOnce) {
  if (hostKind != HostKind::Qt) GTEST_SKIP() << "the late pings are the Qt stand-in's";
  InputMethodSession im;
  ASSERT_TRUE(im.ok()) << im.error();
  const QByteArray address = "ta@x.jp";
  writeTaro(address);
  folder.write(QStringLiteral("slow-ping"), "900");
  folder.write(QStringLiteral("TOMOMEMO.INI"), settings("0", "0", "1", "1"));
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  ASSERT_TRUE(click(*main, kFirstFriend, kMainWidth));
  ASSERT_TRUE(typeInto(QString::fromStdString(kMainTitle), QStringLiteral("~")));
  ASSERT_TRUE(waitUntil([&] { return !folder.hostLog().filter(kMailed).isEmpty(); }, 120s))
      << folder.hostLog().join(u'\n').toStdString();
  EXPECT_EQ(mailedAddress(), QString::fromLatin1(address));
  // The host took the address at the last key's press, which is let go a moment later.
  EXPECT_TRUE(waitUntil([&] { return input.pressedKeys().empty(); }, 1s))
      << input.pressedKeys().size();
}

// With one on/off state for every window (fcitx5's ShareInputState) and the input method on,
// the address is still typed exactly, and the input method is on again afterwards.
TEST_P(KoroboWithAnInputMethod, ReturnTypesTheAddressExactlyWithItOnAndLeavesItOn) {
  InputMethodSession im(true);
  ASSERT_TRUE(im.ok()) << im.error();
  writeTaro();
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  // Switched on in the host's window, as the user would.
  keyboard = std::make_unique<DesktopHostControl>();
  ASSERT_TRUE(keyboard->activate(QStringLiteral("Mimitto2001")));
  ASSERT_TRUE(waitUntil([&] { return im.state() >= 1; }));
  ASSERT_TRUE(im.setOn(true));
  ASSERT_TRUE(click(*main, kFirstFriend, kMainWidth));
  ASSERT_TRUE(typeInto(QString::fromStdString(kMainTitle), QStringLiteral("~")));
  ASSERT_TRUE(mailed()) << folder.hostLog().join(u'\n').toStdString();
  EXPECT_EQ(mailedAddress(), QString::fromLatin1(kAddress));
  EXPECT_TRUE(waitUntil([&] { return im.state() == 2; }));
}

// ibus, whose engine is global: with Anthy on, an address of every printable character (many
// with Shift) is typed exactly through ibus's XIM server, a process apart from its daemon, and
// Anthy is the engine again afterwards.
TEST_P(KoroboWithAnInputMethod, WithIBusReturnTypesTheAddressExactlyAndLeavesAnthyOn) {
  IBusSession ibus;
  ASSERT_TRUE(ibus.ok()) << ibus.error();
  const QByteArray address = everyPrintableAscii();
  writeTaro(address);
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  ASSERT_TRUE(click(*main, kFirstFriend, kMainWidth));
  ASSERT_TRUE(typeInto(QString::fromStdString(kMainTitle), QStringLiteral("~")));
  ASSERT_TRUE(mailed()) << folder.hostLog().join(u'\n').toStdString();
  EXPECT_EQ(mailedAddress(), QString::fromLatin1(address));
  EXPECT_EQ(ibus.engine(), "anthy");
  EXPECT_EQ(input.pressedKeys(), std::vector<int>{});
}

// The compact window's double-click switches the input method on in the new-mail window.
TEST_P(KoroboWithAnInputMethod, TheCompactDoubleClickSwitchesItOnInTheNewMailWindow) {
  InputMethodSession im;
  ASSERT_TRUE(im.ok()) << im.error();
  writeTaro();
  folder.write(QStringLiteral("TOMOMEMO.INI"), settings("0", "0", "0", "1"));
  const auto small = startKorobo("Korobo");
  ASSERT_TRUE(small);
  const auto where = clientRect(*small);
  ASSERT_TRUE(where);
  const double tpp = static_cast<double>(kSmallWidth) / where->width;
  // The host, raised by the second start, may lie over the compact window.
  ASSERT_TRUE(input.activate(*small));
  ASSERT_TRUE(
      input.doubleClickAt(*small, static_cast<int>(500 / tpp), static_cast<int>(490 / tpp)));
  ASSERT_TRUE(mailed()) << folder.hostLog().join(u'\n').toStdString();
  EXPECT_EQ(mailedAddress(), QString::fromLatin1(kAddress));
  const auto mail = input.waitForWindow("メールを書く");
  ASSERT_TRUE(mail);
  EXPECT_TRUE(input.hasFocus(*mail));
  EXPECT_TRUE(waitUntil([&] { return im.state() == 2; }));
}

TEST_P(KoroboOnEachHost, ReturnTenTimesMailsTheSameFriendWithTheWholeAddress) { mailsTenTimes(); }

// GNOME's mutter as the X11 window manager: it hands the new-mail window the focus some
// milliseconds after it manages it, so the address waits for that focus.
class KoroboUnderMutter : public KoroboTest, public ::testing::WithParamInterface<HostKind> {
 protected:
  KoroboUnderMutter() : KoroboTest(GetParam(), false, WindowManager::Mutter) {}
};

TEST_P(KoroboUnderMutter, ReturnTenTimesMailsTheSameFriendWithTheWholeAddress) { mailsTenTimes(); }
TEST_P(KoroboUnderMutter, RemoteButtonsTypeTheHostsShortcuts) {
  remoteButtonsTypeTheHostsShortcuts();
}

TEST_P(KoroboOnEachHost, ACharacterNoKeyCarriesArrivesThroughASpareKey) {
  // Bytes A1-DF of an address are half-width katakana: no key of a US keymap carries them, so
  // they go on spare keys, which the host (Wine too) must read: the first four two to a key for
  // the whole address, the rest one at a time.
  folder.write(kFriendsBookName,
               writeBook({test::bookRecord(
                   9, QStringLiteral("ポチ"), QStringLiteral("たろう"),
                   QByteArray("k\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba@example.jp"), 300)}));
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  ASSERT_TRUE(click(*main, kFirstFriend, kMainWidth));
  ASSERT_TRUE(typeInto(QString::fromStdString(kMainTitle), QStringLiteral("~")));
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("mail-window address=kｱｲｳｴｵｶｷｸｹｺ@example.jp")))
      << folder.hostLog().join(u'\n').toStdString();
}

TEST_P(KoroboOnEachHost, ACommandAfterTheHostWasClosedStartsItAndWaitsForItsWindow) {
  folder.write(QStringLiteral("TOMOMEMO.INI"), settings("0", "0", "1", "1"));
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  ASSERT_TRUE(typeInto(QStringLiteral("Mimitto2001"), QStringLiteral("%({F4})")));
  ASSERT_TRUE(folder.waitForHostLog(QStringLiteral("exit")));
  ASSERT_TRUE(waitUntil([&] { return !hostWindow().has_value(); }));
  const int from = static_cast<int>(folder.hostLog().size());
  ASSERT_TRUE(click(*main, kBath, kMainWidth));
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("command bath")));
  EXPECT_EQ(folder.hostLog().count(QStringLiteral("started")), 2);
  // The preliminary keys are Korobo's own: the new host window, which has the focus once it
  // shows, never gets them.
  EXPECT_FALSE(hostLogFrom(from).contains(QStringLiteral("key Alt+Down")))
      << hostLogFrom(from).join(u'\n').toStdString();
}

TEST_P(KoroboOnEachHost, LeavingTheSnackEditorRestartsAHostThatTakesItsTimeToClose) {
  folder.write(QStringLiteral("slow-close"), "");
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  ASSERT_TRUE(click(*main, kSnackEditor, kMainWidth));
  const std::string editor = "おやつエディタVer0.4";
  // A loaded machine with Wine running may take its time to show it.
  ASSERT_TRUE(input.waitForWindow(editor, 30s));
  ASSERT_TRUE(input.waitForWindowGone(kMainTitle));
  ASSERT_TRUE(typeInto(QString::fromStdString(editor), QStringLiteral("%({F4})")));
  const auto back = input.waitForWindow(kMainTitle, 30s);
  ASSERT_TRUE(back);
  // The new start came once the old host had ended: it was not taken for a second instance.
  ASSERT_TRUE(folder.waitForHostLog(QStringLiteral("started"), 2));
  ASSERT_TRUE(waitUntil([&] { return hostWindow().has_value(); }));
  const QStringList log = folder.hostLog();
  EXPECT_FALSE(log.contains(QStringLiteral("already-running"))) << log.join(u'\n').toStdString();
  EXPECT_GT(log.lastIndexOf(QStringLiteral("started")), log.indexOf(QStringLiteral("exit")));
  // And it stays: the next command reaches it.
  ASSERT_TRUE(click(*back, kBath, kMainWidth));
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("command bath")));
}

TEST_P(KoroboOnEachHost, CancelInTheMailCheckQuestionSendsNothing) {
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  const int from = static_cast<int>(folder.hostLog().size());
  ASSERT_TRUE(click(*main, kMailCheck, kMainWidth));
  const std::string question = "メールチェックをしようとしています";
  ASSERT_TRUE(input.waitForWindow(question));
  ASSERT_TRUE(typeInto(QString::fromStdString(question), QStringLiteral("{ESC}")));
  ASSERT_TRUE(input.waitForWindowGone(question));
  // Another command goes through, and nothing of the mail check came before it.
  ASSERT_TRUE(click(*main, kBath, kMainWidth));
  ASSERT_TRUE(folder.waitForHostLog(QStringLiteral("command bath")));
  EXPECT_FALSE(hostLogFrom(from).contains(QStringLiteral("command mail-check")));
  EXPECT_FALSE(hostLogFrom(from).contains(QStringLiteral("key Alt+M")));
}

TEST_P(KoroboOnEachHost, ExitClosesTheHostWhenAsked) {
  folder.write(QStringLiteral("TOMOMEMO.INI"), settings("0", "1", "1", "0"));
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  ASSERT_TRUE(click(*main, kEnd, kMainWidth));
  ASSERT_TRUE(koroboEnds());
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("command close")));
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("exit")));
  EXPECT_TRUE(folder.read(QStringLiteral("TOMOMEMO.INI")).endsWith(",\"0\",\"1\",\"1\",\"0\"\r\n"));
}

TEST_P(KoroboOnEachHost, PictureOfTheHostIsAsLargeAsItsFrame) {
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  const auto host = hostWindow();
  ASSERT_TRUE(host);
  ASSERT_TRUE(click(*main, kTakePicture, kMainWidth));
  const auto pictures = folder.file(QStringLiteral("PICTURE"));
  std::filesystem::path picture;
  ASSERT_TRUE(waitUntil([&] {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(pictures, ec))
      if (entry.path().extension() == ".BMP") picture = entry.path();
    return !picture.empty();
  }));
  xlib::Connection x;
  const auto frame = x.frameRect(*host);
  ASSERT_TRUE(frame);
  const QImage image(QString::fromStdString(picture.string()));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), frame->width);
  EXPECT_EQ(image.height(), frame->height);
  EXPECT_EQ(picture.filename().string().size(), std::string("yymmddhhmmss.BMP").size());
}

TEST_P(KoroboOnEachHost, NewDrawerLabelsAreWrittenAndShownByTheRestartedHost) {
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  ASSERT_TRUE(click(*main, kDrawers, kMainWidth));
  const auto opening = input.waitForWindow("引き出しラベル（オープニング）");
  ASSERT_TRUE(opening);
  ASSERT_TRUE(input.waitForWindowGone(kMainTitle));
  // 先へ進む closes the host before the executable is touched.
  ASSERT_TRUE(click(*opening, TwipsRect{765, 4440, 1815, 495}, 5400));
  ASSERT_TRUE(folder.waitForHostLog(QStringLiteral("exit")));
  const auto patcher = input.waitForWindow("引き出しラベルVer0.3.6");
  ASSERT_TRUE(patcher);
  // 名前を変える！ is drawn grey until an executable has been read.
  const auto rect = clientRect(*patcher);
  ASSERT_TRUE(rect);
  const double tpp = 6465.0 / rect->width;
  const auto writeButtonEnabled = [&] {
    return hasDarkPixels(*patcher, static_cast<int>(1300 / tpp), static_cast<int>(6820 / tpp),
                         static_cast<int>(1700 / tpp), static_cast<int>(415 / tpp));
  };
  ASSERT_TRUE(waitUntil([&] { return !writeButtonEnabled(); }));
  ASSERT_TRUE(click(*patcher, TwipsRect{4545, 390, 1800, 375}, 6465));
  const auto dialog = input.waitForWindow("ファイルを開く");
  ASSERT_TRUE(dialog);
  const QString exe = QString::fromStdString(folder.file(QStringLiteral("Mimitto20.EXE")).string());
  keyboard = std::make_unique<DesktopHostControl>();
  ASSERT_TRUE(keyboard->activate(QStringLiteral("ファイルを開く")));
  ASSERT_TRUE(keyboard->sendKeys(literalText(exe)));
  // Tab takes the focus out of the name box, which closes its completer list; Return then
  // presses the dialog's default button.
  ASSERT_TRUE(typeInto(QStringLiteral("ファイルを開く"), QStringLiteral("{TAB}~")));
  ASSERT_TRUE(waitUntil([&] { return !isViewable(*dialog); }));
  // Typing before the executable has been read would be overwritten by the labels read.
  ASSERT_TRUE(waitUntil(writeButtonEnabled));
  // The first received-mail drawer (yellow): its field under its caption.
  ASSERT_TRUE(click(*patcher, TwipsRect{120, 2835, 1905, 315}, 6465));
  ASSERT_TRUE(typeInto(QStringLiteral("引き出しラベルVer0.3.6"), QStringLiteral("^a")));
  ASSERT_TRUE(keyboard->activate(QStringLiteral("引き出しラベルVer0.3.6")));
  ASSERT_TRUE(keyboard->sendKeys(literalText(QStringLiteral("abc"))));
  ASSERT_TRUE(click(*patcher, TwipsRect{1200, 6720, 1905, 615}, 6465));

  // The host comes back with the new label; the file kept its length.
  ASSERT_TRUE(folder.waitForHostLog(QStringLiteral("started"), 2));
  ASSERT_TRUE(waitUntil([&] {
    const QStringList log = folder.hostLog();
    return log.filter(QStringLiteral("labels ")).size() >= 2;
  }));
  const QString labels = folder.hostLog().filter(QStringLiteral("labels ")).last();
  EXPECT_TRUE(labels.startsWith(QStringLiteral("labels \u3000ａｂｃ\u3000\u3000|")))
      << labels.toStdString();
  EXPECT_EQ(folder.read(QStringLiteral("Mimitto20.EXE")).size(), 4941824);
  EXPECT_TRUE(input.waitForWindow(kMainTitle));
}

TEST_P(KoroboOnEachHost, TheFirstCommandRightAfterTheStartWaitsForTheHostsWindow) {
  firstCommandRightAfterTheStart();
}

#ifdef KOROBO_E2E_UNDER_WINE
// A host started from a German desktop: Wine gives it code page 1252, and its titles show its
// CP932 bytes read so. Korobo still finds its new-mail window, and asks once whether to start it
// again in Japanese: refused, the mails go on into the garbled window; agreed (in a later run of
// Korobo), the host is closed and started again, in Japanese.
TEST_P(KoroboOnEachHost, AHostStartedInAnotherLocaleIsFoundAndOfferedARestartInJapanese) {
  const std::string question = "ころぼからMimittoを起動しなおします";
  const std::string garbled = "\u0192\u0081\u0081[\u0192\u2039\u201A\u00F0\u008F\u2018\u201A\u00AD";
  ASSERT_TRUE(startHostOutsideKorobo("de_DE.UTF-8"));
  auto main = startKorobo();
  ASSERT_TRUE(main);
  const QString mailed = QStringLiteral("mail-window address=taro@example.jp");
  auto mail = [&] {
    ASSERT_TRUE(click(*main, kFirstFriend, kMainWidth));
    ASSERT_TRUE(typeInto(QString::fromStdString(kMainTitle), QStringLiteral("~")));
  };
  mail();
  ASSERT_TRUE(input.waitForWindow(question, 30s));
  ASSERT_TRUE(typeInto(QString::fromStdString(question), QStringLiteral("{ESC}")));
  ASSERT_TRUE(folder.waitForHostLog(mailed, 1, 30s)) << folder.hostLog().join(u'\n').toStdString();
  // The host's window shows the garbled title, and Korobo knows it by its Japanese one.
  const auto shown = input.waitForWindow(garbled, 10s);
  ASSERT_TRUE(shown);
  EXPECT_EQ(DesktopHostControl().findWindow(QStringLiteral("メールを書く")), shown);
  // Asked once: the next mail goes without the question (it would hold the mail until answered).
  mail();
  ASSERT_TRUE(folder.waitForHostLog(mailed, 2, 30s));
  EXPECT_EQ(folder.hostLog().count(QStringLiteral("ready")), 1);

  // A later run of Korobo asks again; agreed, the host is closed and started in Japanese.
  korobo.reset();
  main = startKorobo();
  ASSERT_TRUE(main);
  mail();
  ASSERT_TRUE(input.waitForWindow(question, 30s));
  ASSERT_TRUE(typeInto(QString::fromStdString(question), QStringLiteral("~")));
  ASSERT_TRUE(folder.waitForHostLog(QStringLiteral("command close")));
  ASSERT_TRUE(folder.waitForHostLog(QStringLiteral("ready"), 2, 60s));
  ASSERT_TRUE(folder.waitForHostLog(mailed, 3, 30s)) << folder.hostLog().join(u'\n').toStdString();
  EXPECT_TRUE(input.waitForWindow("メールを書く", 10s));
}

// The desktop in a user's locale, for Korobo and every Wine program the test starts (not
// generated here, as on many machines: Wine reads the name itself). Korobo starts the host in
// Japanese all the same: its new-mail window reads 「メールを書く」, and Return on a friend and
// the remote buttons arrive exact on the locale's keyboard.
struct DesktopLocale {
  const char* locale;
  std::vector<std::string> layout;
  WindowManager windowManager = WindowManager::Openbox;
};

class KoroboInTheDesktopsLocale : public KoroboTest,
                                  public ::testing::WithParamInterface<DesktopLocale> {
 protected:
  KoroboInTheDesktopsLocale() : KoroboTest(HostKind::Win32, false, GetParam().windowManager) {}
  void SetUp() override {
    for (const char* name : kNames) saved_.emplace_back(name, environmentValue(name));
    ::setenv("LANG", GetParam().locale, 1);
    ::setenv("LC_ALL", GetParam().locale, 1);
    ::unsetenv("LC_CTYPE");
    ::unsetenv("LANGUAGE");
    KoroboTest::SetUp();
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) restoreEnvironment(name, value);
  }

 private:
  static constexpr const char* kNames[] = {"LANG", "LC_ALL", "LC_CTYPE", "LANGUAGE"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_P(KoroboInTheDesktopsLocale, MailAndRemoteButtonsAreExactAndTheHostIsInJapanese) {
  typesExactlyOn({GetParam().layout});
  EXPECT_TRUE(input.waitForWindow("メールを書く", 10s)) << "the host's titles are garbled";
}

INSTANTIATE_TEST_SUITE_P(
    Host, KoroboInTheDesktopsLocale,
    ::testing::Values(DesktopLocale{"de_DE.UTF-8", {"-layout", "de"}},
                      DesktopLocale{"en_US.UTF-8", {"-layout", "us"}},
                      DesktopLocale{"C.UTF-8", {"-layout", "us"}},
                      // The same under GNOME's window manager.
                      DesktopLocale{"de_DE.UTF-8", {"-layout", "de"}, WindowManager::Mutter},
                      DesktopLocale{"en_US.UTF-8", {"-layout", "us"}, WindowManager::Mutter},
                      DesktopLocale{"C.UTF-8", {"-layout", "us"}, WindowManager::Mutter}),
    [](const auto& info) {
      std::string name = info.param.locale;
      if (info.param.windowManager == WindowManager::Mutter) name += "_mutter";
      std::replace_if(
          name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
      return name;
    });

INSTANTIATE_TEST_SUITE_P(Host, KoroboOnEachHost, ::testing::Values(HostKind::Win32), hostKindName);
INSTANTIATE_TEST_SUITE_P(Host, KoroboWithAnInputMethod, ::testing::Values(HostKind::Win32),
                         hostKindName);
INSTANTIATE_TEST_SUITE_P(Host, KoroboOnTheUsersKeyboard, ::testing::Values(HostKind::Win32),
                         hostKindName);

// The slow first start of a new prefix matters only for the command that waits for it.
class KoroboInANewPrefix : public KoroboOnEachHost {};
TEST_P(KoroboInANewPrefix, TheFirstCommandRightAfterTheStartWaitsForTheHostsWindow) {
  firstCommandRightAfterTheStart();
}
INSTANTIATE_TEST_SUITE_P(Host, KoroboInANewPrefix, ::testing::Values(HostKind::Win32NewPrefix),
                         hostKindName);
INSTANTIATE_TEST_SUITE_P(Host, KoroboUnderMutter, ::testing::Values(HostKind::Win32), hostKindName);
#else
INSTANTIATE_TEST_SUITE_P(Host, KoroboOnEachHost, ::testing::Values(HostKind::Qt), hostKindName);
INSTANTIATE_TEST_SUITE_P(Host, KoroboWithAnInputMethod, ::testing::Values(HostKind::Qt),
                         hostKindName);
INSTANTIATE_TEST_SUITE_P(Host, KoroboOnTheUsersKeyboard, ::testing::Values(HostKind::Qt),
                         hostKindName);
INSTANTIATE_TEST_SUITE_P(Host, KoroboUnderMutter, ::testing::Values(HostKind::Qt), hostKindName);
#endif

}  // namespace
}  // namespace korobo::e2e
