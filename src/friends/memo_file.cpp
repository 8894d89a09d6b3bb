#include "friends/memo_file.h"

#include "platform/files.h"
#include "text/cp932.h"
#include "text/record_syntax.h"

namespace korobo {

namespace {

// Starts the escaped form; a quoted field cannot hold a double quote, so this cannot be a plain
// value.
const QString kEscapeMark = QStringLiteral("%\"");

bool escaped(QChar c) {
  return c == u'%' || c == u'"' || c == u',' || c == u'\r' || c == u'\n' || c == u' ' || c == u'\t';
}

QString field(const QString& value) {
  return needsMemoEscape(value) ? escapeMemoField(value) : quotedField(value);
}

int hexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  return -1;
}

// For the fields written for a human reader: a character without a CP932 code becomes "?".
QByteArray toCp932Lenient(const QString& text) {
  if (auto bytes = toCp932(text)) return *bytes;
  QByteArray out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const auto one = toCp932(text.mid(i, n));
    out.append(one ? *one : QByteArray("?"));
    i += n - 1;
  }
  return out;
}

std::filesystem::path memoPath(const std::filesystem::path& programFolder) {
  return programFolder / toPath(kMemoFileName);
}

}  // namespace

bool needsMemoEscape(const QString& value) {
  return value.contains(u'"') || value.contains(u'\r') || value.contains(u'\n');
}

QString escapeMemoField(const QString& value) {
  QString out = kEscapeMark;
  out.reserve(value.size() + 8);
  for (const QChar c : value) {
    if (escaped(c))
      out += QStringLiteral("%%1")
                 .arg(static_cast<int>(c.unicode()), 2, 16, QLatin1Char('0'))
                 .toUpper();
    else
      out += c;
  }
  return out;
}

QString unescapeMemoField(const QString& field) {
  if (!field.startsWith(kEscapeMark)) return field;
  QString out;
  out.reserve(field.size());
  for (qsizetype i = kEscapeMark.size(); i < field.size(); ++i) {
    if (field[i] == u'%' && i + 2 < field.size()) {
      const int hi = hexValue(field[i + 1]);
      const int lo = hexValue(field[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += QChar(static_cast<char16_t>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

QStringList parseMemoFile(QByteArrayView bytes) {
  // A damaged byte must not cost every memo: it becomes U+FFFD.
  FieldReader reader(fromCp932Lossy(bytes));
  QStringList memos;
  for (;;) {
    const QStringList fields = reader.nextRecord(3);
    if (fields.isEmpty()) break;
    memos.append(fields.size() == 3 ? unescapeMemoField(fields[2]) : QString());
  }
  return memos;
}

Result<QByteArray> formatMemoFile(const std::vector<MemoRecord>& records) {
  QByteArray out;
  QString plainText;
  for (const auto& r : records)
    plainText += recordLine({field(r.name), field(r.address), field(r.memo)});
  if (auto all = toCp932(plainText)) return *all;

  // Some character has no code: find it, record by record.
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& r = records[i];
    auto memo = toCp932(field(r.memo));
    if (!memo)
      return fail(
          QStringLiteral("%1番目のおともだち「%2」のメモに Shift-JIS にできない文字があります。")
              .arg(i + 1)
              .arg(r.name));
    out += toCp932Lenient(field(r.name)) + ',' + toCp932Lenient(field(r.address)) + ',' + *memo +
           "\r\n";
  }
  return out;
}

Result<QStringList> readMemoFile(const std::filesystem::path& programFolder, int friendCount) {
  const auto path = memoPath(programFolder);
  if (auto created = createIfMissing(path); !created) return fail(created.error().message);
  auto bytes = readWholeFile(path);
  if (!bytes) return fail(bytes.error().message);
  QStringList memos = parseMemoFile(*bytes);
  if (memos.size() > friendCount) memos.resize(friendCount);
  while (memos.size() < friendCount) memos.append(QString());
  return memos;
}

Result<> writeMemoFile(const std::filesystem::path& programFolder, const QByteArray& bytes) {
  return writeFileAtomically(memoPath(programFolder), bytes);
}

}  // namespace korobo
