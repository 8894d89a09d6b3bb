/*
 * Checks a chosen host executable by its length, reads its image and decodes the drawer labels
 * from it, then writes edited labels back. The write does nothing until choose has returned Read.
 * It encodes into a copy and replaces the held image only after the file write succeeds.
 */
#include "drawers/drawer_label_session.h"

#include "drawers/drawer_labels.h"
#include "drawers/host_image.h"
#include "platform/files.h"

#include <QFileInfo>

namespace korobo {

DrawerLabelSession::ChooseOutcome DrawerLabelSession::choose(const QString& path) {
  if (path.isEmpty()) return ChooseOutcome::NothingChosen;
  const auto length = hostFileLength(toPath(path));
  if (!length) return ChooseOutcome::Unavailable;
  if (!isAcceptedHostLength(*length)) return ChooseOutcome::WrongVersion;

  // The path is stored before the read, so after ReadFailed chosenPath still names the file that
  // could not be read.
  path_ = path;
  auto image = readHostImage(toPath(path));
  if (!image) {
    // The earlier image belongs to another read; writing it to this path is not allowed.
    image_.clear();
    return ChooseOutcome::ReadFailed;
  }
  image_ = std::move(*image);
  infoLine_ = hostInfoLine(QFileInfo(path).lastModified(), image_.size());
  labels_ = decodeLabels(image_);
  return ChooseOutcome::Read;
}

Result<> DrawerLabelSession::write(const std::array<QString, 12>& fields) {
  if (!hasImage()) return fail(QStringLiteral("まだ実行ファイルを読み込んでいません。"));
  const auto& table = drawerTable();
  for (size_t i = 0; i < table.size(); ++i) {
    const QString bad = unencodableCharacters(fields[i]);
    if (!bad.isEmpty())
      return fail(QStringLiteral("「%1」の名前に、引き出しに書けない文字があります: %2\n"
                                 "別の文字に変えて下さい。")
                      .arg(table[i].caption, bad));
  }
  // Encoding works on a copy, so a failed write leaves image_ as it was.
  QByteArray updated = image_;
  encodeLabels(updated, fields);
  KOROBO_TRY(writeLabelSlots(toPath(path_), updated));
  image_ = std::move(updated);
  return {};
}

}  // namespace korobo
