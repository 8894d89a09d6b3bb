#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <filesystem>

namespace korobo {

// Host version 2.06 is recognised by the executable's length alone.
bool isAcceptedHostLength(qint64 length);

// Length of the file in bytes.
Result<qint64> hostFileLength(const std::filesystem::path& path);

// The whole executable in memory. Fails unless exactly kHostImageSize bytes were read, so that a
// file changed after its length was checked is not taken.
Result<QByteArray> readHostImage(const std::filesystem::path& path);

// Writes the label slots of image into the executable: the file as it is on disk with the 21
// slots taken from image, written whole to a new file beside it and renamed over it (mode kept),
// so that it holds all old or all new labels whatever happens. It keeps its length; a file whose
// length is no longer kHostImageSize is refused. A running or read-only executable is refused
// too, before anything is written. The error text is Japanese and says why (for example that the
// host is still running) and that the executable was not changed.
Result<> writeLabelSlots(const std::filesystem::path& path, const QByteArray& image);

// "作成日:" date and time "    サイズ:" length in hexadecimal "hバイト".
QString hostInfoLine(const QDateTime& lastModified, qint64 length);

}  // namespace korobo
