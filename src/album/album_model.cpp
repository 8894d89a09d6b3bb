#include "album/album_model.h"

#include "album/picture_folder.h"
#include "album/picture_name.h"
#include "platform/files.h"

#include <algorithm>

namespace korobo {

namespace fs = std::filesystem;

AlbumModel::AlbumModel(fs::path hostFolder) : hostFolder_(std::move(hostFolder)) {}

void AlbumModel::clear() {
  folder_.clear();
  names_.clear();
  count_ = 0;
  index_ = -1;
  picture_ = QImage();
  caption_.clear();
  answer_.reset();
}

void AlbumModel::readFolder() {
  // The table is rebuilt from scratch: names of files that are gone never linger in it.
  names_.clear();
  count_ = 0;
  const auto listing = listPictureFolder(folder_);
  if (!listing) {
    caption_ = kNoPicturesText;
    return;
  }
  count_ = static_cast<int>(listing->size());
  names_ = listing->mid(0, kNameTableSize);
}

void AlbumModel::show(int index) {
  if (index < 0 || index >= names_.size()) {
    picture_ = QImage();
    caption_ = kNoPicturesText;
    return;
  }
  // A file that cannot be read as a picture shows an empty area under its own caption: never an
  // earlier picture, which a delete would then seem to remove.
  picture_ = QImage();
  (void)picture_.load(toQString(folder_ / toPath(names_.at(index))));
  caption_ = pictureCaption(names_.at(index));
}

void AlbumModel::showCurrent() {
  if (count_ == 0) {
    // No pictures: nothing on show at all.
    picture_ = QImage();
    caption_ = kNoPicturesText;
    return;
  }
  show(index_);
}

void AlbumModel::open() {
  clear();
  folder_ = pictureFolderPath(hostFolder_);
  readFolder();
  index_ = count_ - 1;
  showCurrent();
}

void AlbumModel::older() {
  if (index_ > 0) --index_;
  showCurrent();
}

void AlbumModel::newer() {
  if (index_ < count_ - 1) ++index_;
  showCurrent();
}

Result<> AlbumModel::deleteCurrent(Dialogs& dialogs) {
  answer_ = dialogs.messageBox(kDeletePrompt, MsgBoxStyle::OkCancelDefaultCancel, kDeleteTitle);
  if (answer_ != MsgAnswer::Ok) return {};

  Result<> outcome;
  if (index_ >= 0 && index_ < names_.size()) {
    const fs::path file = folder_ / toPath(names_.at(index_));
    std::error_code ec;
    // A file someone else removed meanwhile counts as deleted.
    fs::remove(file, ec);
    if (ec) outcome = fail(fileErrorText(QStringLiteral("写真を削除"), file, ec.value()));
  }
  readFolder();
  if (outcome)
    index_ = std::max(index_ - 1, 0);
  else  // the picture that could not be deleted stays on show: the failure must not look done
    index_ = std::min(index_, count_ - 1);
  showCurrent();
  return outcome;
}

}  // namespace korobo
