/*
 * Moves memos whose friends have left the book into a UTF-8 text file. appendKeptMemos builds the
 * new text, skipping entries it already holds; moveKeptMemos reads the old file, formats the memo
 * file from the remaining friends, and hands whichever files changed to replaceFiles together.
 */
#include "friends/kept_memos.h"

#include "platform/files.h"

namespace korobo {

std::filesystem::path keptMemosPath(const std::filesystem::path& programFolder) {
  return programFolder / toPath(kKeptMemosFileName);
}

QString keptMemoEntry(const MemoRecord& record) {
  QString memo = record.memo;
  // LF only, so an entry built again matches its earlier copy in the file and is found as already
  // held.
  memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return QStringLiteral("■ %1 <%2>\n%3\n\n").arg(record.name, record.address, memo);
}

KeptMemosText appendKeptMemos(const QByteArray& old, const std::vector<MemoRecord>& records,
                              QDate today) {
  KeptMemosText out{old, {}};
  const QString held = QString::fromUtf8(old);
  QString more;
  for (const MemoRecord& r : records) {
    const QString entry = keptMemoEntry(r);
    // A whole-entry text match: an entry already in the file, or added earlier in this call, is
    // written once.
    if (held.contains(entry) || more.contains(entry)) continue;
    more += entry;
    out.added.push_back(r);
  }
  if (out.added.empty()) return out;
  // Keeps the heading on its own line when the old file lacks a final newline.
  if (!out.bytes.isEmpty() && !out.bytes.endsWith('\n')) out.bytes += '\n';
  out.bytes += QStringLiteral("── %1  おともだち帳に見つからなくなったおともだちのメモ ──\n\n")
                   .arg(today.toString(QStringLiteral("yyyy/MM/dd")))
                   .toUtf8();
  out.bytes += more.toUtf8();
  return out;
}

Result<std::vector<MemoRecord>> moveKeptMemos(const std::filesystem::path& programFolder,
                                              const std::vector<MemoRecord>& friends,
                                              const std::vector<MemoRecord>& kept, QDate today) {
  const auto textPath = keptMemosPath(programFolder);
  QByteArray old;
  std::error_code ec;
  if (std::filesystem::exists(textPath, ec)) {
    auto bytes = readWholeFile(textPath);
    if (!bytes) return passUp(std::move(bytes));
    old = std::move(*bytes);
  }
  KeptMemosText text = appendKeptMemos(old, kept, today);
  // A friend's memo the file cannot hold (a damaged character) leaves the memo file to the save,
  // which says so; the kept memos still move.
  auto memoBytes = formatMemoFile(friends);

  std::vector<FileReplacement> files;
  if (!text.added.empty()) files.push_back({textPath, std::move(text.bytes)});
  if (memoBytes) files.push_back({memoFilePath(programFolder), std::move(*memoBytes)});
  // Reached only when nothing was new and the memo file could not be formatted, so nothing is
  // written.
  if (files.empty()) return std::move(text.added);
  auto replaced = replaceFiles(files);
  // A failure counts only when the text file was due and neither file was replaced.
  if (!replaced && !text.added.empty() && replaced.error().replaced == 0)
    return fail(replaced.error().message);
  return std::move(text.added);
}

}  // namespace korobo
