/*
 * Sets up a scratch folder with the thousand-friend book and memo file, and loads them into a
 * FriendTable with memos as the full window holds them. It saves once to get the bytes the save
 * writes, then alternates a timed save with a timed durable plain write of those same bytes. Any
 * failing step returns nothing, and the folder is removed on every return.
 */
#include "save_measure.h"

#include "book_fixture.h"
#include "stats.h"

#include "friends/friend_table.h"
#include "friends/friends_book.h"
#include "friends/friends_book_load.h"
#include "friends/friends_book_save.h"
#include "friends/memo_file.h"
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace korobo::bench {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// mkdtemp fills in the XXXXXX and creates the folder; path stays empty when that fails,
// measureSave checks it, and the destructor removes the tree, ignoring errors.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string name = (fs::temp_directory_path() / "korobo-floor-XXXXXX").string();
    if (::mkdtemp(name.data())) path = name;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  fs::path path;
};

bool writeAndSync(const fs::path& path, const QByteArray& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // A short write counts as failure; fsync puts the data on disk before the rename makes it
  // visible.
  const bool ok =
      ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size() &&
      ::fsync(fd) == 0;
  // The descriptor is closed even after a failed write, and success needs both.
  return ::close(fd) == 0 && ok;
}

// What replacing two files durably takes at the least: each new file written and synced, both
// renamed over their targets, the folder synced so that the renames last.
bool durablePlainWrite(const fs::path& folder, const QByteArray& memo, const QByteArray& book) {
  const fs::path memoTemp = folder / "anchor-memo.new", bookTemp = folder / "anchor-book.new";
  // The temporaries sit in the target's own folder, so each rename replaces its file in one step.
  if (!writeAndSync(memoTemp, memo) || !writeAndSync(bookTemp, book)) return false;
  if (::rename(memoTemp.c_str(), (folder / "anchor-memo").c_str()) != 0 ||
      ::rename(bookTemp.c_str(), (folder / "anchor-book").c_str()) != 0)
    return false;
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const bool synced = ::fsync(dir) == 0;
  ::close(dir);
  return synced;
}

}  // namespace

std::optional<SaveTimes> measureSave(int runs) {
  ScratchFolder folder;
  if (folder.path.empty()) return std::nullopt;
  const auto bookPath = folder.path / toPath(kFriendsBookName);
  if (!writeFileAtomically(bookPath, thousandFriendsBook()) ||
      !writeFileAtomically(memoFilePath(folder.path), thousandFriendsMemos()))
    return std::nullopt;

  // The table as the full window holds it after the start: friends and their memos.
  FriendTable table;
  if (!loadFriendsBook(folder.path, false, table)) return std::nullopt;
  std::vector<MemoRecord> friends;
  // The memo field is left empty: the memos are read from the file for these names and addresses.
  for (int i = 0; i < table.count(); ++i)
    friends.push_back({table.at(i).name, table.at(i).address, {}});
  const auto memos = readMemoFile(folder.path, friends);
  if (!memos) return std::nullopt;
  // memos[i] is taken for friend i, so the read keeps the order of the list it was given.
  for (int i = 0; i < table.count(); ++i) table.at(i).memo = memos->memos[i];

  // An untimed first save leaves the folder holding the save's own output and yields the exact
  // bytes for the plain write.
  if (!saveFriendsBook(folder.path, table)) return std::nullopt;
  const auto book = readWholeFile(bookPath);
  const auto memoBytes = readWholeFile(memoFilePath(folder.path));
  if (!book || !memoBytes) return std::nullopt;

  // The two writes take turns each run, so a busy machine weighs on both alike.
  std::vector<double> korobo, anchor;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    if (!saveFriendsBook(folder.path, table)) return std::nullopt;
    korobo.push_back(msSince(start));
    start = Clock::now();
    if (!durablePlainWrite(folder.path, *memoBytes, *book)) return std::nullopt;
    anchor.push_back(msSince(start));
  }
  return SaveTimes{median(korobo), median(anchor)};
}

}  // namespace korobo::bench
