/*
 * Gives each test its own folder under the system temp directory. It has helpers that read, write
 * and check files by name, and it removes the whole tree on destruction.
 */
#include "support/temp_folder.h"

#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace korobo::test {

TempFolder::TempFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "korobo-test-XXXXXX").string();
  // mkdtemp replaces the Xs in tmpl itself, so path_ takes tmpl after the call. On failure the
  // test is marked failed but goes on.
  const char* made = ::mkdtemp(tmpl.data());
  if (made == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = tmpl;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Folders made read-only by a test must become writable again to be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempFolder::file(const QString& name) const { return path_ / toPath(name); }

void TempFolder::write(const QString& name, const QByteArray& bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.constData(), bytes.size());
  if (!out) ADD_FAILURE() << "cannot write " << name.toStdString();
}

QByteArray TempFolder::read(const QString& name) const {
  std::ifstream in(file(name), std::ios::binary);
  // A missing file reads as an empty array.
  const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

bool TempFolder::exists(const QString& name) const { return std::filesystem::exists(file(name)); }

}  // namespace korobo::test

namespace korobo::test {

int TempFolder::temporaryFiles() const {
  int n = 0;
  // Only direct entries count, not ones in subfolders.
  for (const auto& e : std::filesystem::directory_iterator(path_))
    n += e.path().filename().string().starts_with(kTemporaryPrefix) ? 1 : 0;
  return n;
}

}  // namespace korobo::test
