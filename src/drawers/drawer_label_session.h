#pragma once

#include "common/result.h"
#include "drawers/drawer_table.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace korobo {

// What the drawer-label window holds between choosing the executable and writing it: the chosen
// path and the host image read from it. Writing is possible only after a successful read.
class DrawerLabelSession {
 public:
  enum class ChooseOutcome {
    NothingChosen,  // the dialog was cancelled
    Unavailable,    // the file is missing or its length cannot be taken
    WrongVersion,   // not exactly kHostImageSize bytes
    ReadFailed,     // accepted by its length but not read; any earlier image is dropped
    Read,           // labels() and infoLine() describe the file
  };

  // Checks and reads the executable at path. From the version check on the path is the chosen
  // path, whatever the read does.
  ChooseOutcome choose(const QString& path);

  bool hasImage() const { return !image_.isEmpty(); }
  const QString& chosenPath() const { return path_; }
  const QByteArray& image() const { return image_; }
  const std::array<QString, 12>& labels() const { return labels_; }
  const QString& infoLine() const { return infoLine_; }

  // Encodes the fields into the slots and writes them into the executable that was read. Refuses
  // without touching the file when nothing was read, when a field holds a character Shift-JIS
  // cannot hold, or when the file cannot be written (the message says why, in Japanese).
  Result<> write(const std::array<QString, 12>& fields);

 private:
  QString path_;
  QByteArray image_;
  std::array<QString, 12> labels_;
  QString infoLine_;
};

}  // namespace korobo
