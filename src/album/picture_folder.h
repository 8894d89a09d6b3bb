#pragma once

#include "common/result.h"

#include <QStringList>

#include <filesystem>

namespace korobo {

// The picture folder of the host folder: an existing entry named "PICTURE" in any case, else
// hostFolder/PICTURE.
std::filesystem::path pictureFolderPath(const std::filesystem::path& hostFolder);

// The picture folder, created when nothing of that name exists. Fails when it cannot be created
// or when a file, not a folder, holds the name.
Result<std::filesystem::path> ensurePictureFolder(const std::filesystem::path& hostFolder);

// Names of the pictures in the folder, sorted by name ascending (ignoring case, then by code
// point): regular files named as the capture names them (isPictureFileName). Anything else, a
// text file, a sub-folder or a temporary file, is left out. Fails when the folder cannot be read;
// a missing folder lists nothing.
Result<QStringList> listPictureFolder(const std::filesystem::path& folder);

}  // namespace korobo
