#include "snack/snack_file.h"

#include "platform/file_descriptor.h"
#include "platform/files.h"
#include "snack/snack_layout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace korobo {

namespace {

const QString kRead = QStringLiteral("読み込み");
const QString kWrite = QStringLiteral("書き込み");

QString fileName(const std::filesystem::path& path) { return toQString(path.filename()); }

// The opened file must be a regular file long enough to hold every field.
Result<qint64> checkSnackFile(int fd, const std::filesystem::path& path, const QString& action) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(fileErrorText(action, path, errno));
  if (!S_ISREG(st.st_mode))
    return fail(QStringLiteral("%1 は普通のファイルではないので、おやつファイルとして扱えません。")
                    .arg(fileName(path)));
  if (st.st_size < snack::kMinimumFileSize)
    return fail(QStringLiteral("%1 はおやつファイルではないようです。\n"
                               "（%2バイトしかありません。おやつファイルは%3バイト以上あります）")
                    .arg(fileName(path))
                    .arg(st.st_size)
                    .arg(snack::kMinimumFileSize));
  return static_cast<qint64>(st.st_size);
}

}  // namespace

Result<SnackFileStart> readSnackFile(const std::filesystem::path& path) {
  // Non-blocking open: a named pipe called *.pac must not hang the window.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return fail(fileErrorText(kRead, path, errno));
  auto length = checkSnackFile(fd.get(), path, kRead);
  if (!length) return passUp(std::move(length));

  SnackFileStart out;
  out.length = *length;
  out.bytes.resize(static_cast<qsizetype>(std::min<qint64>(*length, snack::kBufferSize)));
  qsizetype got = 0;
  while (got < out.bytes.size()) {
    const ssize_t n =
        ::pread(fd.get(), out.bytes.data() + got, static_cast<size_t>(out.bytes.size() - got), got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(fileErrorText(kRead, path, errno));
    }
    if (n == 0) break;  // shrank since fstat
    got += n;
  }
  out.bytes.truncate(got);
  if (got < snack::kMinimumFileSize)
    return fail(QStringLiteral("%1 を最後まで読めませんでした（読み込み中に短くなりました）。")
                    .arg(fileName(path)));
  return out;
}

Result<> writeSnackFile(const std::filesystem::path& path, QByteArrayView image) {
  // Through a link, the snack file itself is replaced, not the link.
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::canonical(path, ec);
  if (ec) return fail(fileErrorText(kWrite, path, ec.value()));

  // Opened for writing, though nothing is written through it: a file the user may not write is
  // refused here, as the rename below would not notice. No O_CREAT: a file that vanished since
  // it was read is reported, not created anew.
  {
    FileDescriptor fd(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return fail(fileErrorText(kWrite, path, errno));
    if (auto length = checkSnackFile(fd.get(), path, kWrite); !length)
      return passUp(std::move(length));
  }
  const QString unchanged =
      QStringLiteral("%1 は書き換えていません（前のままです）。\n").arg(fileName(path));

  auto whole = readWholeFile(target);
  if (!whole) return fail(unchanged + whole.error().message);
  if (whole->size() < snack::kMinimumFileSize)
    return fail(unchanged + QStringLiteral("読み込み中に短くなりました。"));
  // A file shorter than the image keeps its length: nothing is appended.
  const qsizetype size = std::min(whole->size(), image.size());
  std::copy_n(image.data(), size, whole->data());

  // The whole file goes to a new file beside it, synced and renamed over the old one: a failure
  // or a crash leaves the old snack or the new one.
  if (auto written = writeFileAtomically(target, *whole); !written)
    return fail(unchanged + written.error().message);
  return {};
}

}  // namespace korobo
