#include "friends/friends_book_load.h"

#include "platform/files.h"

namespace korobo {

Result<> loadFriendsBook(const std::filesystem::path& programFolder, bool withBackup,
                         FriendTable& table) {
  table.clear();
  const auto bookPath = programFolder / toPath(kFriendsBookName);
  std::error_code ec;
  if (!std::filesystem::exists(bookPath, ec))
    return fail(QStringLiteral(
                    "おともだち帳が見つかりません。\nMimitto2001 のフォルダに「%1」がありません。")
                    .arg(kFriendsBookName));
  auto bytes = readWholeFile(bookPath);
  if (!bytes) return fail(bytes.error().message);
  if (withBackup) {
    // The copy is made from the bytes loaded, so it is exactly the book this run started from.
    auto backupPath = bookPath;
    backupPath += ".original";
    if (auto copied = writeFileAtomically(backupPath, *bytes); !copied)
      return fail(QStringLiteral("おともだち帳のバックアップを作れませんでした。\n") +
                  copied.error().message);
  }
  table.setFromBook(parseBook(*bytes).records);
  return {};
}

}  // namespace korobo
