#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace korobo {

// Shift-JIS as Windows code page 932, through glibc iconv "CP932".
Result<QByteArray> toCp932(const QString& text);
Result<QString> fromCp932(QByteArrayView bytes);
// Decoding that never fails: an undecodable byte becomes U+FFFD.
QString fromCp932Lossy(QByteArrayView bytes);
// The same into `out`, which has room for bytes.size() characters (never more are made); returns
// how many were.
qsizetype fromCp932LossyInto(QByteArrayView bytes, char16_t* out);

}  // namespace korobo
