/*
 * Converts between QString and paths, finds a folder entry by case-insensitive name, matches
 * wildcard patterns, reads whole files and creates empty ones, turning failures into Japanese
 * messages through fileErrorText. Reads and creations ask injectedFault first, so a test hook can
 * fail them with a chosen errno before any system call.
 */
#include "platform/files.h"

#include "platform/file_faults.h"

#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace korobo {

namespace fs = std::filesystem;

fs::path toPath(const QString& text) { return fs::path(text.toStdString()); }

QString toQString(const fs::path& path) { return QString::fromStdString(path.string()); }

fs::path resolveInFolder(const fs::path& folder, const QString& bareName) {
  const fs::path exact = folder / toPath(bareName);
  std::error_code ec;
  // The exact name wins; the folder is only scanned when it is missing, returning the first
  // case-insensitive match in iteration order.
  if (fs::exists(exact, ec)) return exact;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (QString::compare(toQString(entry.path().filename()), bareName, Qt::CaseInsensitive) == 0)
      return entry.path();
  }
  return exact;
}

bool matchesPattern(const QString& fileName, const QString& pattern) {
  const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(
                                  pattern, QRegularExpression::UnanchoredWildcardConversion),
                              QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(fileName);
  // The unanchored match must start at 0 and span the whole name: for "*.exe", "a.EXE" matches but
  // "a.exe.bak" only matches its first five characters, so it fails.
  return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == fileName.size();
}

QString fileErrorText(const QString& action, const fs::path& path, int errnoValue) {
  return QStringLiteral("%1できませんでした: %2\n(%3)")
      .arg(action, toQString(path.filename()), QString::fromLocal8Bit(std::strerror(errnoValue)));
}

Result<QByteArray> readWholeFile(const fs::path& path) {
  if (const int err = injectedFault(FileStep::Read, path))
    return fail(fileErrorText(QStringLiteral("読み込み"), path, err));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(fileErrorText(QStringLiteral("読み込み"), path, errno));
  QByteArray out;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // errno is saved before close, which may change it.
      const int err = errno;
      ::close(fd);
      return fail(fileErrorText(QStringLiteral("読み込み"), path, err));
    }
    if (n == 0) break;
    out.append(buf, n);
  }
  ::close(fd);
  return out;
}

Result<> createIfMissing(const fs::path& path) {
  struct stat st {};
  // lstat: any existing entry, even a dangling symlink, counts as present.
  if (::lstat(path.c_str(), &st) == 0) return {};
  int err = injectedFault(FileStep::Open, path);
  if (err == 0) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return {};
    }
    err = errno;
  }
  if (err == EEXIST) return {};  // made meanwhile by someone else: as good
  return fail(fileErrorText(QStringLiteral("書き込み"), path, err));
}

}  // namespace korobo
