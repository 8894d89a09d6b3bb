#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace korobo {

// Reads the program's comma-separated text records field by field: blanks before a field are
// skipped; a quoted field runs to the next double quote (commas and line breaks included); an
// unquoted field runs to the next comma or line end. Records are a fixed number of fields taken
// one after the other, so a record may span lines.
class FieldReader {
 public:
  explicit FieldReader(QString text) : text_(std::move(text)) {}

  // The next field, or nothing at the end of the text.
  std::optional<QString> next();
  // The same as a view into the text, which the reader holds: it lasts as long as the reader.
  std::optional<QStringView> nextView();

  // Up to n fields; fewer at the end of the text, none when it is exhausted.
  QStringList nextRecord(int n);

 private:
  void skipDelimiter();

  // Const: a character read from a QString that is not is a check for a copy to detach, and the
  // memo file of a thousand friends is read a character at a time.
  const QString text_;
  qsizetype pos_ = 0;
  bool atRecordStart_ = true;  // the last field ended at a line end (or none was read)
};

// Writing: a field in double quotes, or bare; a record is its fields joined by commas + CR LF.
QString quotedField(QStringView value);
QString recordLine(const QStringList& fields);

}  // namespace korobo
