#include "text/record_syntax.h"

namespace korobo {

static bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
static bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

void FieldReader::skipDelimiter() {
  if (pos_ >= text_.size()) return;
  if (text_[pos_] == u',') {
    ++pos_;
  } else if (text_[pos_] == u'\r') {
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == u'\n') ++pos_;
  } else if (text_[pos_] == u'\n') {
    ++pos_;
  }
}

std::optional<QString> FieldReader::next() {
  while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  // A line end directly after the previous record's last field is not a field of its own.
  while (pos_ < text_.size() && isLineEnd(text_[pos_]) && atRecordStart_) {
    ++pos_;
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  }
  if (pos_ >= text_.size()) return std::nullopt;

  QString value;
  if (text_[pos_] == u'"') {
    const qsizetype close = text_.indexOf(u'"', pos_ + 1);
    const qsizetype end = close < 0 ? text_.size() : close;
    value = text_.mid(pos_ + 1, end - pos_ - 1);
    pos_ = close < 0 ? text_.size() : close + 1;
    // Anything between the closing quote and the delimiter is dropped.
    while (pos_ < text_.size() && text_[pos_] != u',' && !isLineEnd(text_[pos_])) ++pos_;
  } else {
    const qsizetype start = pos_;
    while (pos_ < text_.size() && text_[pos_] != u',' && !isLineEnd(text_[pos_])) ++pos_;
    value = text_.mid(start, pos_ - start);
    while (!value.isEmpty() && isBlank(value.back())) value.chop(1);
  }
  atRecordStart_ = pos_ >= text_.size() || isLineEnd(text_[pos_]);
  skipDelimiter();
  return value;
}

QStringList FieldReader::nextRecord(int n) {
  QStringList fields;
  fields.reserve(n);
  while (fields.size() < n) {
    auto f = next();
    if (!f) break;
    fields.append(*f);
  }
  return fields;
}

QString quotedField(QStringView value) {
  return QLatin1Char('"') + value.toString() + QLatin1Char('"');
}

QString recordLine(const QStringList& fields) {
  return fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

}  // namespace korobo
