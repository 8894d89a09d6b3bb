#pragma once

#include "common/result.h"
#include "platform/dialogs.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>

namespace korobo {

inline const QString kNoPicturesText = QStringLiteral("写真がありません");
inline const QString kDeletePrompt = QStringLiteral("この写真を削除します。よろしいですか？");
inline const QString kDeleteTitle = QStringLiteral("写真削除の確認");

// The album viewer's state: the name table filled from the sorted listing of the picture folder,
// the index of the picture on show, the picture and its caption.
//
// The table holds only files named as the capture names them. An index outside the table puts
// "写真がありません" into the caption; a file that cannot be read as a picture shows an empty
// picture area with the caption of its own name, so the caption always names the file on show
// and the one a delete removes.
class AlbumModel {
 public:
  static constexpr int kNameTableSize = 1000;

  explicit AlbumModel(std::filesystem::path hostFolder);

  // Reads the picture folder afresh and shows the newest picture.
  void open();
  // One picture older / newer; at either end the same picture is shown again.
  void older();
  void newer();
  // Asks for confirmation; on OK deletes the file on show, re-reads the folder and shows the
  // picture older than the deleted one (the new oldest when the oldest went). A file that
  // cannot be deleted is reported and stays on show.
  Result<> deleteCurrent(Dialogs& dialogs);
  // Forgets the listing and the picture, as a closed viewer.
  void clear();

  const QImage& picture() const { return picture_; }
  const QString& caption() const { return caption_; }
  int currentIndex() const { return index_; }
  // The listing's size as last read; may exceed the table.
  int count() const { return count_; }
  const QStringList& nameTable() const { return names_; }
  const std::filesystem::path& pictureFolder() const { return folder_; }
  // The answer of the last delete confirmation, none before the first.
  std::optional<MsgAnswer> deleteAnswer() const { return answer_; }

 private:
  void readFolder();
  void show(int index);
  void showCurrent();

  std::filesystem::path hostFolder_;
  std::filesystem::path folder_;
  QStringList names_;
  int count_ = 0;
  int index_ = -1;
  QImage picture_;
  QString caption_;
  std::optional<MsgAnswer> answer_;
};

}  // namespace korobo
