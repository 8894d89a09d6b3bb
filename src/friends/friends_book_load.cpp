#include "friends/friends_book_load.h"

#include "platform/files.h"

#include <optional>

namespace korobo {

namespace {

const QString kBackupName = kFriendsBookName + QStringLiteral(".original");

bool completeAndNotEmpty(const QByteArray& bytes) {
  return !bytes.isEmpty() && !parseBook(bytes).truncated;
}

// What became of the backup, when the user should hear of it. truncated: bytes end inside a
// record.
std::optional<QString> refreshBackup(const std::filesystem::path& bookPath, const QByteArray& bytes,
                                     bool truncated) {
  const auto backupPath = bookPath.parent_path() / toPath(kBackupName);
  std::optional<QByteArray> old;
  std::error_code ec;
  if (std::filesystem::exists(backupPath, ec)) {
    if (auto read = readWholeFile(backupPath)) old = std::move(*read);
  }
  if ((bytes.isEmpty() || truncated) && old && completeAndNotEmpty(*old))
    return QStringLiteral(
               "おともだち帳が空か壊れているので、前のバックアップ（%1）を上書きせずに残し"
               "ました。")
        .arg(kBackupName);
  // A backup that already holds these very bytes stays as it is: writing it again would change
  // nothing in it and only hold up the start with two fsyncs.
  if (old && *old == bytes) return std::nullopt;
  if (auto copied = writeFileAtomically(backupPath, bytes); !copied)
    return QStringLiteral("おともだち帳のバックアップ（%1）を作れませんでした。\n")
               .arg(kBackupName) +
           copied.error().message;
  return std::nullopt;
}

}  // namespace

Result<QStringList> loadFriendsBook(const std::filesystem::path& programFolder, bool withBackup,
                                    FriendTable& table) {
  table.clear();
  const auto bookPath = programFolder / toPath(kFriendsBookName);
  std::error_code ec;
  if (!std::filesystem::exists(bookPath, ec))
    return fail(QStringLiteral(
                    "おともだち帳が見つかりません。\nMimitto2001 のフォルダに「%1」がありません。")
                    .arg(kFriendsBookName));
  auto bytes = readWholeFile(bookPath);
  if (!bytes) return passUp(std::move(bytes));

  // Read once, for the backup's check and for the table.
  BookFriends book = readBookFriends(*bytes, FriendTable::kCapacity);
  const qsizetype usedBytes = book.usedBytes;
  const bool truncated = book.truncated;
  QStringList notices;
  if (withBackup) {
    if (auto notice = refreshBackup(bookPath, *bytes, truncated)) notices.append(*notice);
  }
  table.setFromBook(std::move(book));
  if (truncated) {
    table.setTrailingBytes(bytes->mid(usedBytes));
    notices.append(
        QStringLiteral("おともだち帳が壊れているようです。終わりの %1 バイトはおともだちとして"
                       "読めませんでした。このバイトはセーブしても変えずに残します。")
            .arg(bytes->size() - usedBytes));
  }
  return notices;
}

}  // namespace korobo
