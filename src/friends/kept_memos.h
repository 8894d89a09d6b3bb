#pragma once

#include "common/result.h"
#include "friends/memo_file.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstddef>
#include <filesystem>
#include <vector>

namespace korobo {

// Memos whose friend the book no longer has go into a plain text file of the user's own beside
// the book, so that the memo file holds one record per friend and the user can read what was
// kept and let it go by deleting it. UTF-8 with LF: a text editor's file, not one for the host.
inline const QString kKeptMemosFileName = QStringLiteral("おともだち帳のとっておいたメモ.txt");
std::filesystem::path keptMemosPath(const std::filesystem::path& programFolder);

// One memo as the text file holds it; an entry the file holds already is not appended again (a
// move cut short between the two files is simply done again).
QString keptMemoEntry(const MemoRecord& record);

struct KeptMemosText {
  QByteArray bytes;               // the whole new file
  std::vector<MemoRecord> added;  // the records it did not hold yet, in their order
};
// The file's bytes with the records it does not hold yet appended under a heading with the date.
KeptMemosText appendKeptMemos(const QByteArray& old, const std::vector<MemoRecord>& records,
                              QDate today);

// Moves the memos of no friend out of the memo file: the text file with them appended and the
// memo file with one record per friend (friends: name, address, memo) replaced as one unit.
// Gives the records that were new to the text file. Fails, with nothing written, when the text
// file cannot be read or neither file could be replaced; once the text file is written the move
// has kept the memos, whatever became of the memo file.
Result<std::vector<MemoRecord>> moveKeptMemos(const std::filesystem::path& programFolder,
                                              const std::vector<MemoRecord>& friends,
                                              const std::vector<MemoRecord>& kept, QDate today);

}  // namespace korobo
