// The real korobo driving the stand-in host on a display of the test's own.

#include "korobo_fixture.h"

#include "friends/friends_book.h"
#include "platform/x11/xlib_connection.h"
#include "remote/key_notation.h"
#include "support/book_fixture.h"

#include <QDate>
#include <QImage>

#include <filesystem>

namespace korobo::e2e {
namespace {

constexpr int kMainWidth = 7200;
constexpr int kSmallWidth = 2430;

// Controls of the full window, in twips (the layout the program must have).
constexpr TwipsRect kFirstFriend{360, 400, 1000, 180};
constexpr TwipsRect kSecondFriend{360, 660, 1000, 180};
constexpr TwipsRect kBath{2880, 4200, 735, 375};
constexpr TwipsRect kHowIsPet{2880, 4680, 735, 375};
constexpr TwipsRect kInbox{2880, 2760, 735, 615};
constexpr TwipsRect kSnack{2880, 3480, 735, 615};
constexpr TwipsRect kMailCheck{1320, 3360, 1455, 495};
constexpr TwipsRect kCallBack{1320, 3960, 1455, 255};
constexpr TwipsRect kEnd{1320, 4320, 735, 495};
constexpr TwipsRect kKeepInFront{120, 4920, 135, 180};
constexpr TwipsRect kTakePicture{2160, 4280, 615, 300};
constexpr TwipsRect kSnackEditor{6120, 2520, 855, 495};
constexpr TwipsRect kDrawers{4440, 2520, 1455, 495};

// The compact window.
constexpr TwipsRect kSmallTitle{360, 120, 1695, 255};
constexpr TwipsRect kSmallFirstFriend{120, 400, 1000, 180};
constexpr TwipsRect kSmallExit{120, 3840, 495, 495};

QByteArray settings(const char* keepInFront, const char* closeHost, const char* mode,
                    const char* noCheck) {
  return QStringLiteral("\" 0\",\" 0\",\"%1\",\"%2\",\"%3\",\"%4\"\r\n")
      .arg(QLatin1String(keepInFront), QLatin1String(closeHost), QLatin1String(mode),
           QLatin1String(noCheck))
      .toLatin1();
}

std::optional<unsigned long> hostWindow() {
  xlib::Connection x;
  for (const auto& top : x.topLevels())
    if (top.title == "Mimitto2001") return top.window;
  return std::nullopt;
}

TEST_F(KoroboTest, StartsWithTheFriendsBookAndWritesTheSettingsAtExit) {
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  EXPECT_EQ(folder.read(QStringLiteral("おともだち帳.original")), folder.read(kFriendsBookName));
  EXPECT_TRUE(std::filesystem::exists(folder.file(QStringLiteral("おともだち帳.memo"))));
  ASSERT_TRUE(click(*main, kEnd, kMainWidth));
  ASSERT_TRUE(koroboEnds());
  const QByteArray ini = folder.read(QStringLiteral("TOMOMEMO.INI"));
  EXPECT_TRUE(ini.startsWith("\" ")) << ini.constData();
  EXPECT_TRUE(ini.endsWith(",,,\"1\",\"\"\r\n")) << ini.constData();
  // The host was not asked to close.
  EXPECT_FALSE(folder.hostLog().contains(QStringLiteral("command close")));
}

TEST_F(KoroboTest, RemoteButtonsTypeTheHostsShortcuts) {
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
        QStringLiteral("command mail-check")}},
  };
  for (const auto& c : cases) {
    const int from = static_cast<int>(folder.hostLog().size());
    ASSERT_TRUE(click(*main, c.button, kMainWidth));
    ASSERT_TRUE(waitUntil([&] { return hostLogFrom(from).contains(c.keys.last()); }))
        << c.keys.last().toStdString();
    QStringList got = hostLogFrom(from);
    got.removeAll(QStringLiteral("key Alt+Down"));  // the preliminary keys
    got.removeAll(QStringLiteral("mail-counts friends=2"));
    EXPECT_EQ(got, c.keys);
  }
  // The mail check raised the counts in the friends book.
  EXPECT_TRUE(waitUntil([&] {
    const auto book = parseBook(folder.read(kFriendsBookName)).records;
    return !book.empty() && book.front().count == 301;
  }));
}

TEST_F(KoroboTest, ReturnOnAFriendTypesTheAddressLiterallyIntoTheMailWindow) {
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  ASSERT_TRUE(click(*main, kSecondFriend, kMainWidth));
  ASSERT_TRUE(typeInto(QString::fromStdString(kMainTitle), QStringLiteral("~")));
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("mail-window address=ha%na^ko+{x}@example.jp")));
}

// Every printable ASCII character, the space inside (a log line keeps no trailing blank).
QByteArray everyPrintableAscii() {
  QByteArray address = "a";
  for (char c = 0x20; c < 0x7f; ++c) address += c;
  return address;
}

TEST_F(KoroboTest, ReturnTenTimesMailsTheSameFriendWithTheWholeAddress) {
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
        << i;
  }
  const QStringList mailed = folder.hostLog().filter(QStringLiteral("mail-window address="));
  EXPECT_EQ(mailed, QStringList(10, expected));
}

TEST_F(KoroboTest, ACommandAfterTheHostWasClosedStartsItAndWaitsForItsWindow) {
  folder.write(QStringLiteral("TOMOMEMO.INI"), settings("0", "0", "1", "1"));
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  ASSERT_TRUE(typeInto(QStringLiteral("Mimitto2001"), QStringLiteral("%({F4})")));
  ASSERT_TRUE(folder.waitForHostLog(QStringLiteral("exit")));
  ASSERT_TRUE(waitUntil([&] { return !hostWindow().has_value(); }));
  ASSERT_TRUE(click(*main, kBath, kMainWidth));
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("command bath")));
  EXPECT_EQ(folder.hostLog().count(QStringLiteral("started")), 2);
}

TEST_F(KoroboTest, CancelInTheMailCheckQuestionSendsNothing) {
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

TEST_F(KoroboTest, ExitClosesTheHostWhenAsked) {
  folder.write(QStringLiteral("TOMOMEMO.INI"), settings("0", "1", "1", "0"));
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  ASSERT_TRUE(click(*main, kEnd, kMainWidth));
  ASSERT_TRUE(koroboEnds());
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("command close")));
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("exit")));
  EXPECT_TRUE(folder.read(QStringLiteral("TOMOMEMO.INI")).endsWith(",\"0\",\"1\",\"1\",\"0\"\r\n"));
}

TEST_F(KoroboTest, CallBackWithoutTheRightToSetTheDateLeavesItAndGoesOn) {
  ASSERT_FALSE(holdsSystemTimeCapability() && !systemTimeCapabilityInBoundingSet())
      << "cannot start korobo without CAP_SYS_TIME";
  folder.write(QStringLiteral("TOMOMEMO.INI"), settings("0", "0", "1", "1"));
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  const QDate before = QDate::currentDate();
  const int from = static_cast<int>(folder.hostLog().size());
  ASSERT_TRUE(click(*main, kCallBack, kMainWidth));
  // The refused date change ends the command with a notice; the program is still there.
  ASSERT_TRUE(input.waitForWindow("ころぼ", 15s));
  const QDate after = QDate::currentDate();
  EXPECT_TRUE(after == before || after == before.addDays(1));  // only midnight may pass
  EXPECT_FALSE(hostLogFrom(from).contains(QStringLiteral("command mail-check")));
  ASSERT_TRUE(click(*main, kBath, kMainWidth));
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("command bath")));
  EXPECT_FALSE(korobo->waitForExit(0ms).has_value());
}

TEST_F(KoroboTest, KeepInFrontHoldsTheWindowAboveTheActivatedHost) {
  folder.write(QStringLiteral("TOMOMEMO.INI"), settings("0", "0", "1", "1"));
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  const auto host = hostWindow();
  ASSERT_TRUE(host);

  ASSERT_TRUE(click(*main, kKeepInFront, kMainWidth));
  ASSERT_TRUE(waitUntil([&] { return isKeptAbove(*main); }));
  ASSERT_TRUE(click(*main, kBath, kMainWidth));
  ASSERT_TRUE(folder.waitForHostLog(QStringLiteral("command bath")));
  EXPECT_TRUE(waitUntil([&] { return isStackedAbove(*main, *host); }, 3s));

  ASSERT_TRUE(click(*main, kKeepInFront, kMainWidth));
  ASSERT_TRUE(waitUntil([&] { return !isKeptAbove(*main); }));
  ASSERT_TRUE(click(*main, kBath, kMainWidth));
  ASSERT_TRUE(folder.waitForHostLog(QStringLiteral("command bath"), 2));
  EXPECT_TRUE(waitUntil([&] { return isStackedAbove(*host, *main); }, 3s));
  ASSERT_TRUE(click(*main, kEnd, kMainWidth));
  ASSERT_TRUE(koroboEnds());
  EXPECT_TRUE(folder.read(QStringLiteral("TOMOMEMO.INI")).contains(",\"0\",\"0\",\"1\",\"1\""));
}

TEST_F(KoroboTest, CompactWindowIsDraggedMailsByDoubleClickAndComesBackNextTime) {
  folder.write(QStringLiteral("TOMOMEMO.INI"), settings("0", "0", "0", "1"));
  const std::string compactTitle = "Korobo";
  auto small = startKorobo(compactTitle);
  ASSERT_TRUE(small);
  EXPECT_FALSE(input.waitForWindow(kMainTitle, 300ms));

  for (int button : {1, 3}) {
    const auto before = clientRect(*small);
    ASSERT_TRUE(before);
    ASSERT_TRUE(dragBy(*small, 60, 12, 80, 40, button));
    EXPECT_TRUE(waitUntil(
        [&] {
          const auto now = clientRect(*small);
          return now && now->x == before->x + 80 && now->y == before->y + 40;
        },
        3s))
        << "button " << button;
  }

  const auto where = clientRect(*small);
  ASSERT_TRUE(where);
  const double tpp = static_cast<double>(kSmallWidth) / where->width;
  ASSERT_TRUE(
      input.doubleClickAt(*small, static_cast<int>(500 / tpp), static_cast<int>(490 / tpp)));
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("mail-window address=taro@example.jp")));

  ASSERT_TRUE(click(*small, kSmallExit, kSmallWidth));
  ASSERT_TRUE(koroboEnds());
  EXPECT_TRUE(folder.read(QStringLiteral("TOMOMEMO.INI")).contains(",\"0\",\"1\"\r\n"));
  small = startKorobo(compactTitle);
  EXPECT_TRUE(small);
  EXPECT_FALSE(input.waitForWindow(kMainTitle, 300ms));
  (void)kSmallTitle;
  (void)kSmallFirstFriend;
}

TEST_F(KoroboTest, PictureOfTheHostIsAsLargeAsItsFrame) {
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

TEST_F(KoroboTest, LeavingTheSnackEditorRestartsTheHostAndShowsMainAgain) {
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  ASSERT_TRUE(click(*main, kSnackEditor, kMainWidth));
  const std::string editor = "おやつエディタVer0.4";
  ASSERT_TRUE(input.waitForWindow(editor));
  ASSERT_TRUE(input.waitForWindowGone(kMainTitle));
  // Closing the editor by its frame leaves it the way its exit button does.
  ASSERT_TRUE(typeInto(QString::fromStdString(editor), QStringLiteral("%({F4})")));
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("command close")));
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("started"), 2));
  EXPECT_TRUE(input.waitForWindow(kMainTitle));
}

TEST_F(KoroboTest, NewDrawerLabelsAreWrittenAndShownByTheRestartedHost) {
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
  keyboard = std::make_unique<X11HostControl>();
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

}  // namespace
}  // namespace korobo::e2e
