#include "album/picture_name.h"

namespace korobo {

QString pictureFileName(const QDateTime& local) {
  return local.toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral(".BMP");
}

QString pictureCaption(const QString& fileName) {
  const auto part = [&fileName](int index) { return fileName.mid(index * 2, 2); };
  // One pass of arg(): a name that holds "%1" is not substituted again.
  return QStringLiteral("20%1年%2月%3日%4時%5分%6秒撮影")
      .arg(part(0), part(1), part(2), part(3), part(4), part(5));
}

}  // namespace korobo
