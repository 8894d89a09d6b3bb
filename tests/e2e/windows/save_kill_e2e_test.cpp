// The real korobo killed (SIGKILL) in the middle of saving a reordered friend list, held at each
// step where a kill does harm: wherever the kill lands, the book and the memo file are each
// complete, and every friend still finds its own memo after the restart.

#include "korobo_controls.h"
#include "korobo_fixture.h"

#include "friends/friends_book.h"
#include "friends/memo_file.h"
#include "platform/file_replace.h"
#include "platform/files.h"
#include "support/book_fixture.h"

#include <QHash>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace korobo::e2e {
namespace {

const TwipsRect kDown = mainControl("Down");
const TwipsRect kSave = mainControl("Command1");
constexpr int kFriends = 6;
constexpr int kRuns = 24;

QString memoOf(const QString& name) { return name + QStringLiteral("のメモ"); }

// Where a run holds the save (hold_save.cpp) before the kill, and what the files show then.
struct HoldPoint {
  std::string setting;  // KOROBO_HOLD_SAVE
  bool memoRenamed;     // the memo file in the new order
  bool bookRenamed;     // the book in the new order
  bool temporariesLeft;
  const char* what;
};

std::vector<HoldPoint> holdPoints() {
  // The memo file is renamed into place before the book.
  const std::string memo = toPath(kMemoFileName).string();
  const std::string book = toPath(kFriendsBookName).string();
  return {{"before-rename:" + memo, false, false, true, "both written, nothing renamed"},
          {"before-rename:" + book, true, false, true, "the memo file renamed, the book not"},
          {"after-rename:" + book, true, true, false, "both renamed, the folder not synced"}};
}

QStringList bookOrder(const QByteArray& book) {
  QStringList addresses;
  for (const auto& r : parseBook(book).records) addresses.append(friendFromRecord(r).address);
  return addresses;
}

QStringList memoOrder(const QByteArray& memo) {
  QStringList addresses;
  for (const auto& r : parseMemoRecords(memo)) addresses.append(r.address);
  return addresses;
}

bool stopped(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  const auto close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() &&
         (stat[close + 2] == 'T' || stat[close + 2] == 't');
}

// Sets an environment variable of this process (and so of korobo) until the end of the scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value)
      : name_(name), old_(environmentValue(name)) {
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() { restoreEnvironment(name_, old_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

int temporaryFiles(const std::filesystem::path& folder) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    n += e.path().filename().string().starts_with(kTemporaryPrefix) ? 1 : 0;
  return n;
}

TEST_F(KoroboTest, SaveKilledAtAnyMomentKeepsEveryFriendsOwnMemo) {
  std::vector<BookRecord> records;
  std::vector<MemoRecord> memos;
  for (int i = 0; i < kFriends; ++i) {
    const QString name = QStringLiteral("ともだち%1").arg(i);
    const QByteArray address = "friend" + QByteArray::number(i) + "@example.jp";
    records.push_back(test::bookRecord(9, QStringLiteral("ポチ"), name, address, 1));
    memos.push_back({name, QString::fromLatin1(address), memoOf(name)});
  }
  folder.write(kFriendsBookName, writeBook(records));
  folder.write(kMemoFileName, *formatMemoFile(memos));

  // Korobo loads the hold from the folder: the user it may run as can read it there.
  const std::filesystem::path library = folder.path() / "hold_save.so";
  ASSERT_TRUE(std::filesystem::copy_file(KOROBO_HOLD_SAVE_LIBRARY, library));
  const auto holds = holdPoints();
  // How often the kill came in the middle: a temporary file left, or the two files out of step.
  int interrupted = 0, outOfStep = 0;
  {
    const ScopedVariable preload("LD_PRELOAD", library.string());
    for (int run = 0; run < kRuns; ++run) {
      const HoldPoint& hold = holds[static_cast<std::size_t>(run) % holds.size()];
      SCOPED_TRACE(::testing::Message() << "run " << run << ", held: " << hold.what);
      const ScopedVariable holdAt("KOROBO_HOLD_SAVE", hold.setting);
      // Armed for the save the test asks for only: a start after a kill may save by itself.
      const std::filesystem::path armed = folder.path() / "hold-armed";
      std::filesystem::remove(armed);
      const ScopedVariable armedBy("KOROBO_HOLD_SAVE_ARMED", armed.string());
      // The save writes the book's order with its first two friends swapped, the memo file in
      // the same order.
      const QByteArray memoBefore = folder.read(kMemoFileName);
      const QStringList orderBefore = bookOrder(folder.read(kFriendsBookName));
      QStringList orderSaved = orderBefore;
      orderSaved.swapItemsAt(0, 1);
      const auto main = startKorobo();
      ASSERT_TRUE(main);
      // Move the first friend down (the first two rows of the list are drawn anew) and save.
      const auto firstRows = [&] {
        const auto rect = clientRect(*main);
        if (!rect || rect->width == 0) return std::optional<std::vector<unsigned long>>();
        const double tpp = static_cast<double>(kMainWidth) / rect->width;
        return pixelsOf(*main, static_cast<int>(kFirstFriend.left / tpp),
                        static_cast<int>(kFirstFriend.top / tpp),
                        static_cast<int>(kFirstFriend.width / tpp),
                        static_cast<int>((kSecondFriend.top + kSecondFriend.height) / tpp) -
                            static_cast<int>(kFirstFriend.top / tpp));
      };
      // Selected by a click first: the window is active then, so that the rows are drawn in the
      // colours they keep, and only the move changes them.
      ASSERT_TRUE(click(*main, kFirstFriend, kMainWidth));
      std::optional<std::vector<unsigned long>> rowsBefore;
      ASSERT_TRUE(waitUntil([&] {
        const auto now = firstRows();
        const bool settled = now && now == rowsBefore;
        rowsBefore = now;
        if (!settled) std::this_thread::sleep_for(100ms);
        return settled;
      })) << "the list kept changing";
      ASSERT_TRUE(click(*main, kDown, kMainWidth));
      ASSERT_TRUE(waitUntil([&] { return firstRows() != rowsBefore; }))
          << "the list did not change";
      folder.write(QStringLiteral("hold-armed"), "");
      ASSERT_TRUE(click(*main, kSave, kMainWidth));
      // The kill lands inside the save, at the step held.
      ASSERT_TRUE(waitUntil([&] { return stopped(korobo->pid()); }, 10s))
          << "the save was not held";
      ::kill(korobo->pid(), SIGKILL);
      ASSERT_TRUE(korobo->waitForExit().has_value());
      ASSERT_TRUE(input.waitForWindowGone(kMainTitle));
      const bool temporariesLeft = temporaryFiles(folder.path()) > 0;
      EXPECT_EQ(temporariesLeft, hold.temporariesLeft);
      interrupted += temporariesLeft ? 1 : 0;

      // Each file whole; every friend of the book finds its own memo.
      const BookContents book = parseBook(folder.read(kFriendsBookName));
      ASSERT_FALSE(book.truncated);
      ASSERT_EQ(book.records.size(), static_cast<std::size_t>(kFriends));
      const auto memoRecords = parseMemoRecords(folder.read(kMemoFileName));
      ASSERT_EQ(memoRecords.size(), static_cast<std::size_t>(kFriends));
      std::vector<MemoRecord> friends;
      for (const auto& r : book.records) {
        const FriendEntry e = friendFromRecord(r);
        friends.push_back({e.name, e.address, {}});
      }
      // Each file as the step held leaves it: old or new, whole.
      EXPECT_EQ(bookOrder(folder.read(kFriendsBookName)),
                hold.bookRenamed ? orderSaved : orderBefore);
      if (hold.memoRenamed)
        EXPECT_EQ(memoOrder(folder.read(kMemoFileName)), orderSaved);
      else
        EXPECT_EQ(folder.read(kMemoFileName), memoBefore);
      bool inStep = true;
      for (std::size_t i = 0; i < friends.size(); ++i)
        inStep = inStep && memoRecords[i].address == friends[i].address;
      outOfStep += inStep ? 0 : 1;
      const QStringList found = matchMemos(memoRecords, friends).memos;
      for (std::size_t i = 0; i < friends.size(); ++i)
        EXPECT_EQ(found[static_cast<qsizetype>(i)], memoOf(friends[i].name))
            << friends[i].name.toStdString();
    }
  }
  std::printf("saves cut short: %d of %d left a temporary file, %d left the files out of step\n",
              interrupted, kRuns, outOfStep);

  // The next start clears what the kills left.
  ASSERT_TRUE(startKorobo());
  EXPECT_EQ(temporaryFiles(folder.path()), 0);
}

}  // namespace
}  // namespace korobo::e2e
