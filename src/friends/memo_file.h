#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <vector>

namespace korobo {

// The memo side file "おともだち帳.memo": one record per friend, in list order, of three quoted
// fields (name, address, memo) + CR LF, in CP932.
//
// Memos belong to friends by position while the two files are in step; the name and address in
// each record let a reader find a friend's memo when they are not (a save cut short between the
// two files, a host that reordered its book): see matchMemos.
//
// A memo (or name, address) holding a double quote or a line break is written as an unquoted
// field that starts with %" and escapes % " , CR LF blank and tab as %XX. A quoted field can
// never yield a value holding a double quote, so the reader knows the escaped form; every other
// memo keeps the plain quoted form.
inline const QString kMemoFileName = QStringLiteral("おともだち帳.memo");

struct MemoRecord {
  QString name, address, memo;
};

// Every record, in file order (surplus records included); a short record has the fields it has.
std::vector<MemoRecord> parseMemoRecords(QByteArrayView bytes);
// The memo of every record, in file order.
QStringList parseMemoFile(QByteArrayView bytes);
// The file's bytes; fails with a Japanese message when a memo has a character without a CP932
// code. Names and addresses are for a human reader only: a character without a code is written
// as "?". Records from keptFrom on were read from the file and matched no friend: the user cannot
// edit them, so a damaged character in them (read as U+FFFD) is written as "?" too.
Result<QByteArray> formatMemoFile(const std::vector<MemoRecord>& records,
                                  std::size_t keptFrom = static_cast<std::size_t>(-1));

// Each friend's memo, and the records that no friend took.
struct MemoMatch {
  QStringList memos;
  // In file order; only records whose memo holds something of the user's (not empty, not the
  // new friend's placeholder), so that keeping them never keeps nothing.
  std::vector<MemoRecord> unmatched;
  // Per friend: a record was its own.
  std::vector<bool> found;
};

// The memo of each friend (name and address; memo unused): record i when its name and its
// address are both friend i's; else the first record not given to another friend with the same
// name and address; else the one untaken record with the friend's address, if only one record
// and only one friend still without a memo have it; else the one with the friend's name,
// likewise; else the empty memo. So a memo follows its friend whichever of the two texts the
// host changed, and never goes to a namesake by a guess. Texts
// compare as the file holds them (a character without a CP932 code as "?").
// BothOnly leaves out the passes by one text: for friends of a book not read whole, whose other
// friends may own those records; and every untaken record is handed back, an empty memo too,
// since its friend is likely among those not read and must find its record again.
enum class MemoKeys { BothOrOne, BothOnly };
MemoMatch matchMemos(const std::vector<MemoRecord>& records, const std::vector<MemoRecord>& friends,
                     MemoKeys keys = MemoKeys::BothOrOne);

// Creates the file empty when missing (a failure to create is left to the caller's check of the
// folder), then reads it and gives each friend its memo by matchMemos. Fails only when an
// existing file cannot be read.
Result<MemoMatch> readMemoFile(const std::filesystem::path& programFolder,
                               const std::vector<MemoRecord>& friends,
                               MemoKeys keys = MemoKeys::BothOrOne);

// The memo a friend added in the program starts with; a record holding only it is nothing lost.
inline const QString kNewFriendMemo = QStringLiteral("ここにメモを書いて下さい");
std::filesystem::path memoFilePath(const std::filesystem::path& programFolder);

// Field value of the escaped form and back (exposed for tests).
bool needsMemoEscape(const QString& value);
QString escapeMemoField(const QString& value);
QString unescapeMemoField(QStringView field);

}  // namespace korobo
