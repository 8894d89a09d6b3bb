#include "drawers/host_image.h"

#include "drawers/drawer_table.h"
#include "platform/file_descriptor.h"
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace korobo {

namespace fs = std::filesystem;

namespace {

const QString kWriteAction = QStringLiteral("書き込み");

QString reasonFor(int err) {
  switch (err) {
    case ETXTBSY:
      return QStringLiteral(
          "Mimitto2001がまだ動いているため、実行ファイルを書き換えられません。"
          "Mimitto2001を終了してから、もう一度「名前を変える！」を押して下さい。");
    case EACCES:
    case EPERM:
    case EROFS:
      return QStringLiteral("実行ファイルに書き込む許可がありません。");
    case ENOENT:
      return QStringLiteral("実行ファイルが見つかりません。");
    default:
      return QStringLiteral("実行ファイルを書き換えられませんでした。");
  }
}

QString unchangedFailure(const fs::path& path, int err) {
  return reasonFor(err) + QStringLiteral("実行ファイルは変更していません。\n") +
         fileErrorText(kWriteAction, path, err);
}

bool preadAll(int fd, char* data, size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = ::pread(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // the file ended early
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

}  // namespace

bool isAcceptedHostLength(qint64 length) { return length == kHostImageSize; }

Result<qint64> hostFileLength(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) return fail(fileErrorText(QStringLiteral("読み込み"), path, ec.value()));
  return static_cast<qint64>(size);
}

Result<QByteArray> readHostImage(const fs::path& path) {
  auto bytes = readWholeFile(path);
  if (!bytes) return bytes;
  if (!isAcceptedHostLength(bytes->size()))
    return fail(QStringLiteral("実行ファイルの大きさが変わりました: %1").arg(toQString(path)));
  return bytes;
}

Result<> writeLabelSlots(const fs::path& path, const QByteArray& image) {
  if (!isAcceptedHostLength(image.size()))
    return fail(QStringLiteral("読み込んだ実行ファイルの内容がないため、書き込みません。"));

  // Opened for reading as well, to keep each slot's bytes for putting them back after a failure.
  // No truncation: the file keeps every byte outside the ranges.
  FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (fd.get() < 0) return fail(unchangedFailure(path, errno));

  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(unchangedFailure(path, errno));
  if (!S_ISREG(st.st_mode) || !isAcceptedHostLength(st.st_size))
    return fail(QStringLiteral(
        "実行ファイルの大きさが、読み込んだときと違います。実行ファイルは変更していません。"));

  const std::vector<SlotRange> ranges = labelSlots();
  std::vector<QByteArray> before;
  before.reserve(ranges.size());
  for (const SlotRange& s : ranges) {
    QByteArray old(s.width, '\0');
    if (!preadAll(fd.get(), old.data(), static_cast<size_t>(s.width), s.offset))
      return fail(unchangedFailure(path, errno));
    before.push_back(old);
  }

  size_t written = 0;
  int err = 0;
  for (const SlotRange& s : ranges) {
    if (!pwriteAll(fd.get(), image.constData() + s.offset, static_cast<size_t>(s.width),
                   s.offset)) {
      err = errno;
      break;
    }
    ++written;
  }
  if (err == 0 && ::fsync(fd.get()) != 0) err = errno;
  if (err == 0) {
    if (const int closeErr = fd.close(); closeErr != 0)
      return fail(reasonFor(closeErr) + QLatin1Char('\n') +
                  fileErrorText(kWriteAction, path, closeErr));
    return {};
  }

  // Put back every slot that may have changed, so the labels stay all old.
  bool restored = true;
  for (size_t i = 0; i < ranges.size() && i <= written; ++i)
    restored = pwriteAll(fd.get(), before[i].constData(), static_cast<size_t>(ranges[i].width),
                         ranges[i].offset) &&
               restored;
  restored = ::fsync(fd.get()) == 0 && restored;
  if (restored) return fail(unchangedFailure(path, err));
  return fail(reasonFor(err) +
              QStringLiteral("一部の引き出しの名前だけが書き換わっている可能性があります。"
                             "バックアップから実行ファイルを戻して下さい。\n") +
              fileErrorText(kWriteAction, path, err));
}

QString hostInfoLine(const QDateTime& lastModified, qint64 length) {
  return QStringLiteral("作成日:") + lastModified.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")) +
         QStringLiteral("    サイズ:") + QString::number(length, 16).toUpper() +
         QStringLiteral("hバイト");
}

}  // namespace korobo
