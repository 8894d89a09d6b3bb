/*
 * Formats integers for the number boxes and reads the leading number of their text, which the
 * rounding here turns into whole values.
 */
#include "text/number_text.h"

#include <cmath>

namespace korobo {

QString numberText(long long value) {
  if (value < 0) return QString::number(value);
  return QLatin1Char(' ') + QString::number(value);
}

static bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

double leadingNumber(QStringView text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto skipBlanks = [&] {
    while (i < n && isBlank(text[i])) ++i;
  };
  skipBlanks();
  bool negative = false;
  if (i < n && (text[i] == u'-' || text[i] == u'+')) {
    negative = text[i] == u'-';
    ++i;
  }
  double value = 0.0;
  double scale = 0.0;  // 0 until a decimal point is seen
  for (; i < n; ++i) {
    const QChar c = text[i];
    // Blanks inside the number are skipped: "1 2" reads as 12.
    if (isBlank(c)) continue;
    if (c >= u'0' && c <= u'9') {
      const int d = c.unicode() - u'0';
      if (scale == 0.0) {
        value = value * 10.0 + d;
      } else {
        // Each digit after the point adds a tenth of the last place: "3.25" adds 0.2, then 0.05.
        scale /= 10.0;
        value += d * scale;
      }
    } else if (c == u'.' && scale == 0.0) {
      scale = 1.0;
    } else {
      // Any other character ends the number, so "12abc" reads 12 and text without digits reads 0;
      // a second point also stops here.
      break;
    }
  }
  return negative ? -value : value;
}

long long roundHalfEven(double value) {
  return static_cast<long long>(std::nearbyint(value));  // default rounding mode: to even
}

}  // namespace korobo
