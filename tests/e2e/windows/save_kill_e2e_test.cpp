// The real korobo killed (SIGKILL) in the middle of saving a reordered friend list: whenever the
// kill lands, the book and the memo file are each complete, and every friend still finds its own
// memo after the restart.

#include "korobo_controls.h"
#include "korobo_fixture.h"

#include "friends/friends_book.h"
#include "friends/memo_file.h"
#include "platform/file_replace.h"
#include "support/book_fixture.h"

#include <QHash>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

namespace korobo::e2e {
namespace {

constexpr TwipsRect kDown{2880, 1920, 375, 615};
constexpr TwipsRect kSave{120, 3360, 1095, 495};
constexpr int kFriends = 6;
constexpr int kRuns = 24;

// New names in a folder as inotify reports them.
class FolderWatch {
 public:
  explicit FolderWatch(const std::filesystem::path& folder)
      : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO);
  }
  ~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Until a name appears (created or renamed to) for which wanted holds.
  bool waitFor(const std::function<bool(const std::string&)>& wanted,
               std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && wanted(event->name)) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int fd_;
};

QString memoOf(const QString& name) { return name + QStringLiteral("のメモ"); }

// Where a run kills the save: when the first temporary name appears, or when the memo file or
// the book has been renamed into place.
std::function<bool(const std::string&)> killPoint(int run) {
  const std::string memo = kMemoFileName.toStdString();
  const std::string book = kFriendsBookName.toStdString();
  switch (run % 3) {
    case 0:
      return [](const std::string& n) { return n.starts_with(kTemporaryPrefix); };
    case 1:
      return [memo](const std::string& n) { return n == memo; };
    default:
      return [book](const std::string& n) { return n == book; };
  }
}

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

  // How often the kill came in the middle: a temporary file left, or the two files out of step.
  int interrupted = 0, outOfStep = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(::testing::Message() << "run " << run);
    const auto main = startKorobo();
    ASSERT_TRUE(main);
    // The first friend is selected at the start: move it down and save.
    ASSERT_TRUE(click(*main, kDown, kMainWidth));
    FolderWatch watch(folder.path());
    ASSERT_TRUE(click(*main, kSave, kMainWidth));
    ASSERT_TRUE(watch.waitFor(killPoint(run), 5s));
    ::kill(korobo->pid(), SIGKILL);
    ASSERT_TRUE(korobo->waitForExit().has_value());
    ASSERT_TRUE(input.waitForWindowGone(kMainTitle));
    interrupted += temporaryFiles(folder.path()) > 0 ? 1 : 0;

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
    for (std::size_t i = 0; i < friends.size(); ++i)
      if (memoRecords[i].address != friends[i].address) {
        ++outOfStep;
        break;
      }
    const QStringList found = matchMemos(memoRecords, friends).memos;
    for (std::size_t i = 0; i < friends.size(); ++i)
      EXPECT_EQ(found[static_cast<qsizetype>(i)], memoOf(friends[i].name))
          << friends[i].name.toStdString();
  }
  std::printf("saves cut short: %d of %d left a temporary file, %d left the files out of step\n",
              interrupted, kRuns, outOfStep);

  // The next start clears what the kills left.
  ASSERT_TRUE(startKorobo());
  EXPECT_EQ(temporaryFiles(folder.path()), 0);
}

}  // namespace
}  // namespace korobo::e2e
