#include "text/record_syntax.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace korobo {

static bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
static bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

// The first double quote in at[from..size), or size. A memo file is mostly the insides of
// quotes, so they are searched eight characters a step.
static qsizetype closingQuote(const QChar* at, qsizetype from, qsizetype size) {
  qsizetype i = from;
#ifdef __SSE2__
  const __m128i quote = _mm_set1_epi16(u'"');
  for (; i + 8 <= size; i += 8) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
    if (const int hit = _mm_movemask_epi8(_mm_cmpeq_epi16(chars, quote)))
      return i + __builtin_ctz(static_cast<unsigned>(hit)) / 2;
  }
#endif
  while (i < size && at[i] != u'"') ++i;
  return i;
}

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

std::optional<QStringView> FieldReader::nextView() {
  const qsizetype size = text_.size();
  const QChar* at = text_.constData();
  while (pos_ < size && isBlank(at[pos_])) ++pos_;
  // A line end directly after the previous record's last field is not a field of its own.
  while (pos_ < size && isLineEnd(at[pos_]) && atRecordStart_) {
    ++pos_;
    while (pos_ < size && isBlank(at[pos_])) ++pos_;
  }
  if (pos_ >= size) return std::nullopt;

  QStringView value;
  if (at[pos_] == u'"') {
    const qsizetype start = pos_ + 1;
    const qsizetype close = closingQuote(at, start, size);
    value = QStringView(at + start, close - start);
    pos_ = close < size ? close + 1 : size;
    // Anything between the closing quote and the delimiter is dropped.
    while (pos_ < size && at[pos_] != u',' && !isLineEnd(at[pos_])) ++pos_;
  } else {
    const qsizetype start = pos_;
    while (pos_ < size && at[pos_] != u',' && !isLineEnd(at[pos_])) ++pos_;
    value = QStringView(at + start, pos_ - start);
    while (!value.isEmpty() && isBlank(value.back())) value.chop(1);
  }
  atRecordStart_ = pos_ >= size || isLineEnd(at[pos_]);
  skipDelimiter();
  return value;
}

std::optional<QString> FieldReader::next() {
  const auto view = nextView();
  if (!view) return std::nullopt;
  return view->toString();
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
