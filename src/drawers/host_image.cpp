#include "drawers/host_image.h"

#include "drawers/drawer_table.h"
#include "platform/file_descriptor.h"
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace korobo {

namespace fs = std::filesystem;

namespace {

const QString kWriteAction = QStringLiteral("書き込み");
const QString kNotRewritten = QStringLiteral("実行ファイルを書き換えられませんでした。");
const QString kSizeChanged = QStringLiteral(
    "実行ファイルの大きさが、読み込んだときと違います。実行ファイルは変更していません。");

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
      return kNotRewritten;
  }
}

QString unchangedFailure(const fs::path& path, int err) {
  return reasonFor(err) + QStringLiteral("実行ファイルは変更していません。\n") +
         fileErrorText(kWriteAction, path, err);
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

  // Through a link, the executable itself is replaced, not the link.
  std::error_code ec;
  const fs::path target = fs::canonical(path, ec);
  if (ec) return fail(unchangedFailure(path, ec.value()));

  // Opened for writing, without truncating, though nothing is written through it: a running
  // executable refuses that with ETXTBSY, and a read-only one with EACCES. The rename below would
  // succeed in both cases, so this is where the host still running and a file the user protected
  // are noticed.
  {
    FileDescriptor fd(::open(target.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0) return fail(unchangedFailure(path, errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return fail(unchangedFailure(path, errno));
    if (!S_ISREG(st.st_mode) || !isAcceptedHostLength(st.st_size)) return fail(kSizeChanged);
  }

  // The bytes outside the slots are taken from the file as it is now.
  auto current = readWholeFile(target);
  if (!current)
    return fail(kNotRewritten + QStringLiteral("実行ファイルは変更していません。\n") +
                current.error().message);
  if (!isAcceptedHostLength(current->size())) return fail(kSizeChanged);
  QByteArray& patched = *current;
  for (const SlotRange& s : labelSlots())
    std::copy_n(image.constData() + s.offset, s.width, patched.data() + s.offset);

  // The whole executable goes to a new file beside it, which is synced and renamed over the old
  // one: a failure or a crash leaves the old executable or the new one, never a mix of labels.
  if (auto written = writeFileAtomically(target, patched); !written)
    return fail(kNotRewritten + QStringLiteral("実行ファイルは変更していません。\n") +
                written.error().message);
  return {};
}

QString hostInfoLine(const QDateTime& lastModified, qint64 length) {
  return QStringLiteral("作成日:") + lastModified.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")) +
         QStringLiteral("    サイズ:") + QString::number(length, 16).toUpper() +
         QStringLiteral("hバイト");
}

}  // namespace korobo
