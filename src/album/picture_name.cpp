#include "album/picture_name.h"

namespace korobo {

QString pictureFileName(const QDateTime& local) {
  return local.toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral(".BMP");
}

bool isPictureFileName(const QString& fileName) {
  static constexpr qsizetype kStampLength = 12;
  if (fileName.size() != kStampLength + 4 ||
      !fileName.endsWith(QStringLiteral(".BMP"), Qt::CaseInsensitive))
    return false;
  int parts[6] = {};
  for (qsizetype i = 0; i < kStampLength; ++i) {
    const char16_t c = fileName.at(i).unicode();
    if (c < u'0' || c > u'9') return false;  // ASCII digits only, no other script's digits
    parts[i / 2] = parts[i / 2] * 10 + (c - u'0');
  }
  return QDate::isValid(2000 + parts[0], parts[1], parts[2]) &&
         QTime::isValid(parts[3], parts[4], parts[5]);
}

QString pictureCaption(const QString& fileName) {
  const auto part = [&fileName](int index) { return fileName.mid(index * 2, 2); };
  // One pass of arg(): a name that holds "%1" is not substituted again.
  return QStringLiteral("20%1年%2月%3日%4時%5分%6秒撮影")
      .arg(part(0), part(1), part(2), part(3), part(4), part(5));
}

}  // namespace korobo
