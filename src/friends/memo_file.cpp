#include "friends/memo_file.h"

#include "platform/files.h"
#include "text/cp932.h"
#include "text/record_syntax.h"
#include "text/text_block.h"

#include <QMultiHash>
#include <QPair>

#include <algorithm>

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

// A text as it reads back from the file. CP932 is ASCII below 0x80 both ways (a test holds it
// to iconv), so an ASCII text, as addresses are, reads back as it is.
QString asStored(const QString& text) {
  const bool ascii =
      std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
  return ascii ? text : fromCp932Lossy(toCp932Lenient(text));
}

// asStored, spared where the file already holds the text: a text read back from the file
// without a damaged byte is one the round trip keeps as it is (a test holds every CP932
// character to that), and the file holds the friends' own texts for every friend but those the
// host changed. sameAsOnFile: the text returned is *onFile's.
QString storedText(const QString& text, const QString* onFile, bool& sameAsOnFile) {
  sameAsOnFile = onFile && *onFile == text && !text.contains(QChar::ReplacementCharacter);
  if (sameAsOnFile) return text;
  QString stored = asStored(text);
  sameAsOnFile = onFile && *onFile == stored;
  return stored;
}

}  // namespace

std::filesystem::path memoFilePath(const std::filesystem::path& programFolder) {
  return programFolder / toPath(kMemoFileName);
}

bool needsMemoEscape(const QString& value) {
  for (const QChar c : value)
    if (c == u'"' || c == u'\r' || c == u'\n') return true;
  return false;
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

QString unescapeMemoField(QStringView field) {
  if (!field.startsWith(kEscapeMark)) return field.toString();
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

namespace {

// The records of the reader's text, each field made by make from its view unless it is in the
// escaped form.
template <typename Make>
std::vector<MemoRecord> memoRecords(FieldReader& reader, std::size_t expected, Make make) {
  std::vector<MemoRecord> records;
  records.reserve(expected);
  for (;;) {
    MemoRecord& record = records.emplace_back();  // filled in place
    QString* const fields[3] = {&record.name, &record.address, &record.memo};
    int n = 0;
    for (; n < 3; ++n) {
      const auto view = reader.nextView();
      if (!view) break;
      // The escaped form's mark, checked by hand: a call per field is a tenth of the parse.
      const bool escapedForm = view->size() >= 2 && (*view)[0] == u'%' && (*view)[1] == u'"';
      *fields[n] = escapedForm ? unescapeMemoField(*view) : make(*view);
    }
    if (n == 0) {
      records.pop_back();
      break;
    }
  }
  return records;
}

std::size_t lineCount(QByteArrayView bytes) {
  return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

}  // namespace

std::vector<MemoRecord> parseMemoRecords(QByteArrayView bytes) {
  // A damaged byte must not cost every memo: it becomes U+FFFD.
  FieldReader reader(fromCp932Lossy(bytes));
  return memoRecords(reader, lineCount(bytes), [](QStringView v) { return v.toString(); });
}

QStringList parseMemoFile(QByteArrayView bytes) {
  QStringList memos;
  for (auto& r : parseMemoRecords(bytes)) memos.append(std::move(r.memo));
  return memos;
}

MemoMatch matchMemos(const std::vector<MemoRecord>& records, const std::vector<MemoRecord>& friends,
                     MemoKeys keys) {
  MemoMatch match;
  QStringList& memos = match.memos;
  memos.reserve(static_cast<qsizetype>(friends.size()));
  std::vector<bool> taken(records.size(), false);
  std::vector<std::size_t> unmatched;
  std::vector<MemoRecord> stored;  // the friends' texts as the file would hold them
  stored.reserve(friends.size());
  for (std::size_t i = 0; i < friends.size(); ++i) {
    const MemoRecord* atPlace = i < records.size() ? &records[i] : nullptr;
    bool nameAgrees = false, addressAgrees = false;
    QString name = storedText(friends[i].name, atPlace ? &atPlace->name : nullptr, nameAgrees);
    QString address =
        storedText(friends[i].address, atPlace ? &atPlace->address : nullptr, addressAgrees);
    // In step: the record at the friend's place is the friend's only when both texts agree; one
    // alone may be a namesake's or an old address's.
    if (nameAgrees && addressAgrees) {
      memos.append(records[i].memo);
      taken[i] = true;
      stored.emplace_back();  // looked up by no key
    } else {
      memos.append(QString());
      unmatched.push_back(i);
      stored.push_back({std::move(name), std::move(address), {}});
    }
  }

  // Out of step: each untaken record to one friend at most, by the surest key first. A key of
  // one text alone counts only where a single untaken record and a single friend still without
  // one share it: with two on either side, either could be the friend's, and a memo under the
  // wrong friend is worse than one kept aside.
  using Key = QPair<QString, QString>;
  const auto byKey = [&](auto keyOf, bool onlyIfUnique) {
    if (unmatched.empty()) return;
    QMultiHash<Key, std::size_t> index;
    for (std::size_t r = records.size(); r-- > 0;)
      if (!taken[r]) index.insert(keyOf(records[r]), r);
    QHash<Key, int> friendsWith;
    if (onlyIfUnique)
      for (const std::size_t i : unmatched) ++friendsWith[keyOf(stored[i])];
    std::vector<std::size_t> still;
    for (const std::size_t i : unmatched) {
      const Key key = keyOf(stored[i]);
      auto it = index.find(key);
      if (it == index.end() ||
          (onlyIfUnique && (index.count(key) != 1 || friendsWith.value(key) != 1))) {
        still.push_back(i);
        continue;
      }
      memos[static_cast<qsizetype>(i)] = records[*it].memo;
      taken[*it] = true;
      index.erase(it);
    }
    unmatched = std::move(still);
  };
  byKey([](const MemoRecord& r) { return Key{r.name, r.address}; }, false);
  if (keys == MemoKeys::BothOrOne) {
    byKey([](const MemoRecord& r) { return Key{{}, r.address}; }, true);
    byKey([](const MemoRecord& r) { return Key{r.name, {}}; }, true);
  }

  const bool keepAll = keys == MemoKeys::BothOnly;
  for (std::size_t r = 0; r < records.size(); ++r)
    if (!taken[r] && (keepAll || (!records[r].memo.isEmpty() && records[r].memo != kNewFriendMemo)))
      match.unmatched.push_back(records[r]);
  match.found.assign(friends.size(), true);
  for (const std::size_t i : unmatched) match.found[i] = false;
  return match;
}

namespace {

// field(value) appended to out: recordLine's text without a string for every field.
void appendField(QString& out, const QString& value) {
  if (needsMemoEscape(value)) {
    out += escapeMemoField(value);
  } else {
    out += u'"';
    out += value;
    out += u'"';
  }
}

}  // namespace

Result<QByteArray> formatMemoFile(const std::vector<MemoRecord>& records, std::size_t keptFrom) {
  QByteArray out;
  qsizetype size = 0;
  for (const auto& r : records) size += r.name.size() + r.address.size() + r.memo.size() + 10;
  QString plainText;
  plainText.reserve(size);
  for (const auto& r : records) {
    appendField(plainText, r.name);
    plainText += u',';
    appendField(plainText, r.address);
    plainText += u',';
    appendField(plainText, r.memo);
    plainText += u"\r\n";
  }
  if (auto all = toCp932(plainText)) return *all;

  // Some character has no code: find it, record by record.
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& r = records[i];
    auto memo = toCp932(field(r.memo));
    if (!memo && i >= keptFrom) memo = toCp932Lenient(field(r.memo));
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

Result<MemoMatch> readMemoFile(const std::filesystem::path& programFolder,
                               const std::vector<MemoRecord>& friends, MemoKeys keys) {
  const auto path = memoFilePath(programFolder);
  std::error_code ec;
  if (!createIfMissing(path) && !std::filesystem::exists(path, ec))
    return matchMemos({}, friends, keys);
  auto bytes = readWholeFile(path);
  if (!bytes) return passUp(std::move(bytes));
  FieldReader reader(fromCp932Lossy(*bytes));
  // The records only borrow the reader's characters (most are compared, never kept), so what
  // the match keeps is copied before the reader goes.
  const auto records = memoRecords(reader, lineCount(*bytes), [](QStringView v) {
    return QString::fromRawData(v.data(), v.size());
  });
  MemoMatch match = matchMemos(records, friends, keys);
  // Into one block of their own (the reader's characters hold every name and address too).
  const auto eachKept = [&match](const auto& use) {
    for (QString& memo : match.memos) use(memo);
    for (MemoRecord& r : match.unmatched) {
      use(r.name);
      use(r.address);
      use(r.memo);
    }
  };
  qsizetype characters = 0, texts = 0;
  eachKept([&](const QString& text) {
    characters += text.size();
    ++texts;
  });
  TextBlock block(characters, texts);
  eachKept([&](QString& text) { text = block.copy(text); });
  return match;
}

}  // namespace korobo
