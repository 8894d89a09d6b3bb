// Saving a friends book of 1000 friends (memo file, read-back, count take-over, image, atomic
// replace) against a plain write of the same bytes, as cp would do it.
#include "friends/friend_table.h"
#include "friends/friends_book.h"
#include "friends/friends_book_load.h"
#include "friends/friends_book_save.h"
#include "friends/memo_file.h"
#include "platform/files.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace korobo;

// A program folder holding a book of 1000 friends with Japanese names and a memo each.
class Folder {
 public:
  Folder() {
    std::string tmpl = (fs::temp_directory_path() / "korobo-bench-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
    std::vector<BookRecord> records;
    const QStringList kinds = {QStringLiteral("イヌ"), QStringLiteral("雑種ネコ"), QString()};
    for (int i = 0; i < FriendTable::kCapacity; ++i) {
      FriendEntry e{QStringLiteral("おともだち%1号").arg(i),
                    QStringLiteral("friend%1@example.jp").arg(i),
                    QStringLiteral(" %1").arg(i * 7 % 5000),
                    QStringLiteral("ペット%1").arg(i),
                    kinds[i % kinds.size()],
                    {}};
      records.push_back(*recordFromFriend(e, RecordOrigin{}, i + 1));
    }
    book = writeBook(records);
    (void)writeFileAtomically(path / toPath(kFriendsBookName), book);
    (void)loadFriendsBook(path, false, table);
    for (int i = 0; i < table.count(); ++i)
      table.at(i).memo = QStringLiteral("%1さんのメモ：散歩が好き").arg(i);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }

  fs::path path;
  QByteArray book;
  FriendTable table;
};

void BM_SaveThousandFriends(benchmark::State& state) {
  Folder folder;
  for (auto _ : state) {
    const auto saved = saveFriendsBook(folder.path, folder.table);
    if (!saved) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * folder.book.size());
}
BENCHMARK(BM_SaveThousandFriends)->Unit(benchmark::kMillisecond);

// The work of the save without the files: checks, memo text, image.
void BM_BuildImagesOnly(benchmark::State& state) {
  Folder folder;
  for (auto _ : state) {
    std::vector<BookRecord> records;
    std::vector<MemoRecord> memos;
    for (int i = 0; i < folder.table.count(); ++i) {
      records.push_back(*recordFromFriend(folder.table.at(i), folder.table.originAt(i), i + 1));
      const auto& e = folder.table.at(i);
      memos.push_back({e.name, e.address, e.memo});
    }
    benchmark::DoNotOptimize(formatMemoFile(memos));
    benchmark::DoNotOptimize(writeBook(records));
  }
}
BENCHMARK(BM_BuildImagesOnly)->Unit(benchmark::kMillisecond);

// cp: open, truncate, write, close; with Arg(1) also fsync, as the atomic replace does.
void BM_PlainWrite(benchmark::State& state) {
  Folder folder;
  const bool sync = state.range(0) != 0;
  const std::string target = (folder.path / "copy").string();
  for (auto _ : state) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::write(fd, folder.book.constData(), static_cast<size_t>(folder.book.size())) !=
        folder.book.size())
      state.SkipWithError("write failed");
    if (sync) ::fsync(fd);
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * folder.book.size());
}
BENCHMARK(BM_PlainWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
