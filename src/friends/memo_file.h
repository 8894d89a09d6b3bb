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
// fields (name, address, memo) + CR LF, in CP932. Only the memo is used when reading.
//
// A memo (or name, address) holding a double quote or a line break is written as an unquoted
// field that starts with %" and escapes % " , CR LF blank and tab as %XX. A quoted field can
// never yield a value holding a double quote, so the reader knows the escaped form; every other
// memo keeps the plain quoted form.
inline const QString kMemoFileName = QStringLiteral("おともだち帳.memo");

struct MemoRecord {
  QString name, address, memo;
};

// The memo of every record, in file order (surplus records included).
QStringList parseMemoFile(QByteArrayView bytes);
// The file's bytes; fails with a Japanese message when a memo has a character without a CP932
// code. Names and addresses are for a human reader only: a character without a code is written
// as "?".
Result<QByteArray> formatMemoFile(const std::vector<MemoRecord>& records);

// Creates the file empty when missing, then reads it: memos for friends 0 to friendCount - 1,
// empty where the file has no record.
Result<QStringList> readMemoFile(const std::filesystem::path& programFolder, int friendCount);
Result<> writeMemoFile(const std::filesystem::path& programFolder, const QByteArray& bytes);

// Field value of the escaped form and back (exposed for tests).
bool needsMemoEscape(const QString& value);
QString escapeMemoField(const QString& value);
QString unescapeMemoField(const QString& field);

}  // namespace korobo
