#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>

namespace korobo::test {

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(const QString& name) const;

  void write(const QString& name, const QByteArray& bytes) const;
  QByteArray read(const QString& name) const;
  bool exists(const QString& name) const;
  // How many files named with the file layer's temporary prefix are in the folder.
  int temporaryFiles() const;

 private:
  std::filesystem::path path_;
};

}  // namespace korobo::test
