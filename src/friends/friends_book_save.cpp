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

namespace {

const QString kNothingWritten =
    QStringLiteral("おともだち帳もメモ（%1）も書き換えていません。前のままです。")
        .arg(kMemoFileName);

Result<> notSaved(const QString& reason) {
  return fail(QStringLiteral("セーブできませんでした。\n") + reason + u'\n' + kNothingWritten);
}

}  // namespace

Result<> saveFriendsBook(const std::filesystem::path& programFolder, FriendTable& table) {
  // Everything that can refuse a friend is checked before any file is written.
  std::vector<BookRecord> records;
  records.reserve(static_cast<std::size_t>(table.count()) + table.overflow().size());
  std::vector<MemoRecord> memos;
  memos.reserve(static_cast<std::size_t>(table.count()) + table.keptMemos().size());
  for (int i = 0; i < table.count(); ++i) {
    auto record = recordFromFriend(table.at(i), table.originAt(i), i + 1);
    if (!record) return notSaved(record.error().message);
    records.push_back(std::move(*record));
    const auto& e = table.at(i);
    if (!table.memoUnsureAt(i) || !e.memo.isEmpty()) memos.push_back({e.name, e.address, e.memo});
  }
  const std::size_t keptFrom = memos.size();
  memos.insert(memos.end(), table.keptMemos().begin(), table.keptMemos().end());
  auto memoBytes = formatMemoFile(memos, keptFrom);
  if (!memoBytes) return notSaved(memoBytes.error().message);

  // The host may have raised counts since the start: take its latest values over.
  const auto bookPath = programFolder / toPath(kFriendsBookName);
  auto onDisk = readWholeFile(bookPath);
  if (!onDisk)
    return notSaved(QStringLiteral("おともだち帳を読み直せませんでした。\n") +
                    onDisk.error().message);
  takeOverCounts(table, readCounts(*onDisk));
  for (int i = 0; i < table.count(); ++i) records[i].count = countValue(table.at(i).count);
  records.insert(records.end(), table.overflow().begin(), table.overflow().end());
  QByteArray book = writeBook(records);
  book.append(table.trailingBytes());

  const FileReplacement files[] = {{memoFilePath(programFolder), *memoBytes}, {bookPath, book}};
  auto replaced = replaceFiles(files);
  if (replaced) return {};
  if (replaced.error().replaced == 0) return notSaved(replaced.error().message);
  // Only the memo file is new. Memos are found by name and address when the two files are out of
  // step, so no friend shows another's memo; the friend list itself was not saved.
  return fail(QStringLiteral("セーブは途中までしかできませんでした。\n") +
              replaced.error().message +
              QStringLiteral("\nメモ（%1）は新しくなりましたが、おともだち帳は前のままです。")
                  .arg(kMemoFileName));
}

}  // namespace korobo
