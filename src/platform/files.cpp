#include "platform/files.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korobo {

namespace fs = std::filesystem;

fs::path toPath(const QString& text) { return fs::path(text.toStdString()); }

QString toQString(const fs::path& path) { return QString::fromStdString(path.string()); }

fs::path resolveInFolder(const fs::path& folder, const QString& bareName) {
  const fs::path exact = folder / toPath(bareName);
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (QString::compare(toQString(entry.path().filename()), bareName, Qt::CaseInsensitive) == 0)
      return entry.path();
  }
  return exact;
}

bool matchesPattern(const QString& fileName, const QString& pattern) {
  const QRegularExpression re(
      QRegularExpression::wildcardToRegularExpression(pattern,
                                                      QRegularExpression::UnanchoredWildcardConversion),
      QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(fileName);
  return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == fileName.size();
}

QString fileErrorText(const QString& action, const fs::path& path, int errnoValue) {
  return QStringLiteral("%1できませんでした: %2\n(%3)")
      .arg(action, toQString(path.filename()), QString::fromLocal8Bit(std::strerror(errnoValue)));
}

Result<QByteArray> readWholeFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(fileErrorText(QStringLiteral("読み込み"), path, errno));
  QByteArray out;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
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

static bool writeAll(int fd, const char* data, qsizetype size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

Result<> writeFileAtomically(const fs::path& path, const QByteArray& bytes) {
  const QString action = QStringLiteral("書き込み");
  fs::path tmp = path;
  tmp += ".tmp-XXXXXX";
  std::string tmpl = tmp.string();
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return fail(fileErrorText(action, path, errno));
  struct stat st{};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  int err = 0;
  if (::fchmod(fd, mode) != 0 || !writeAll(fd, bytes.constData(), bytes.size()) ||
      ::fsync(fd) != 0)
    err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(tmpl.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(tmpl.c_str());
    return fail(fileErrorText(action, path, err));
  }
  return {};
}

Result<> createIfMissing(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return fail(fileErrorText(QStringLiteral("作成"), path, errno));
  ::close(fd);
  return {};
}

}  // namespace korobo
