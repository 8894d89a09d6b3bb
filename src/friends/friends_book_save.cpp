#include "friends/friends_book_save.h"

#include "friends/memo_file.h"
#include "platform/files.h"

#include <QHash>

namespace korobo {

void takeOverCounts(FriendTable& table, const std::vector<CountRecord>& onDisk) {
  // Inserting in file order leaves the last record of each address in the hash.
  QHash<QString, QString> latest;
  latest.reserve(static_cast<qsizetype>(onDisk.size()));
  for (const auto& r : onDisk) latest.insert(r.address, r.count);
  for (int i = 0; i < table.count(); ++i) {
    const auto it = latest.constFind(table.at(i).address);
    if (it != latest.constEnd()) table.at(i).count = *it;
  }
  for (auto& record : table.overflow()) {
    const auto it = latest.constFind(addressFromBytes(record.address));
    if (it != latest.constEnd()) record.count = countValue(*it);
  }
}

Result<> saveFriendsBook(const std::filesystem::path& programFolder, FriendTable& table) {
  // Everything that can refuse a friend is checked before any file is written.
  std::vector<BookRecord> records;
  records.reserve(static_cast<std::size_t>(table.count()) + table.overflow().size());
  std::vector<MemoRecord> memos;
  memos.reserve(static_cast<std::size_t>(table.count()));
  for (int i = 0; i < table.count(); ++i) {
    auto record = recordFromFriend(table.at(i), table.originAt(i), i + 1);
    if (!record) return fail(record.error().message);
    records.push_back(std::move(*record));
    const auto& e = table.at(i);
    memos.push_back({e.name, e.address, e.memo});
  }
  auto memoBytes = formatMemoFile(memos);
  if (!memoBytes) return fail(memoBytes.error().message);

  if (auto written = writeMemoFile(programFolder, *memoBytes); !written)
    return fail(QStringLiteral("メモを保存できませんでした。\n") + written.error().message);

  // The host may have raised counts since the start: take its latest values over.
  const auto bookPath = programFolder / toPath(kFriendsBookName);
  auto onDisk = readWholeFile(bookPath);
  if (!onDisk)
    return fail(QStringLiteral("おともだち帳を読み直せませんでした。\n") + onDisk.error().message);
  takeOverCounts(table, readCounts(*onDisk));
  for (int i = 0; i < table.count(); ++i) records[i].count = countValue(table.at(i).count);
  records.insert(records.end(), table.overflow().begin(), table.overflow().end());

  if (auto replaced = writeFileAtomically(bookPath, writeBook(records)); !replaced)
    return fail(QStringLiteral("おともだち帳を保存できませんでした。\n") +
                replaced.error().message);
  return {};
}

}  // namespace korobo
