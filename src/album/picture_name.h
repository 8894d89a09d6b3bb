#pragma once

#include <QDateTime>
#include <QString>

namespace korobo {

// The picture folder inside the host folder, found ignoring case.
inline const QString kPictureFolderName = QStringLiteral("PICTURE");

// "yymmddhhmmss.BMP": the local moment of capture, every part two digits.
QString pictureFileName(const QDateTime& local);

// A name the capture could have given: "yymmddhhmmss" of a real date and time of the years
// 2000 to 2099, then ".BMP" in any letter case.
bool isPictureFileName(const QString& fileName);

// "20yy年mm月dd日hh時mm分ss秒撮影" from the first twelve characters of a picture's name, taken
// as they stand; a short name contributes only the characters it has.
QString pictureCaption(const QString& fileName);

}  // namespace korobo
