/*
 * Locates, creates and lists the picture folder inside the host folder, naming it through
 * resolveInFolder. The listing keeps regular files whose names pass isPictureFileName and sorts
 * them ignoring case.
 */
#include "album/picture_folder.h"

#include "album/picture_name.h"
#include "platform/files.h"

#include <algorithm>

namespace korobo {

namespace fs = std::filesystem;

fs::path pictureFolderPath(const fs::path& hostFolder) {
  return resolveInFolder(hostFolder, kPictureFolderName);
}

Result<fs::path> ensurePictureFolder(const fs::path& hostFolder) {
  const fs::path folder = pictureFolderPath(hostFolder);
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return folder;
  // symlink_status also catches a dangling link or a plain file of that name, which is reported
  // instead of being replaced.
  if (fs::exists(fs::symlink_status(folder, ec)))
    return fail(QStringLiteral("写真フォルダ「%1」がフォルダではありません")
                    .arg(toQString(folder.filename())));
  // When the folder appeared meanwhile, the call returns false with no error, and that still
  // counts as success.
  if (!fs::create_directory(folder, ec) && ec)
    return fail(fileErrorText(QStringLiteral("写真フォルダを作成"), folder, ec.value()));
  return folder;
}

Result<QStringList> listPictureFolder(const fs::path& folder) {
  std::error_code ec;
  // A missing folder lists as empty rather than failing.
  if (!fs::exists(folder, ec)) return QStringList{};
  QStringList names;
  fs::directory_iterator it(folder, ec);
  if (ec) return fail(fileErrorText(QStringLiteral("写真フォルダの読み込み"), folder, ec.value()));
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    // Entries whose type cannot be read are skipped instead of failing the listing.
    if (!it->is_regular_file(typeError)) continue;
    const QString name = toQString(it->path().filename());
    if (isPictureFileName(name)) names.append(name);
  }
  if (ec) return fail(fileErrorText(QStringLiteral("写真フォルダの読み込み"), folder, ec.value()));
  // Ties are broken case-sensitively, so names differing only in case still get a fixed order.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

}  // namespace korobo
