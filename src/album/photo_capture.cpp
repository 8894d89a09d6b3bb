#include "album/photo_capture.h"

#include "album/picture_folder.h"
#include "platform/files.h"

#include <QBuffer>

namespace korobo {

namespace fs = std::filesystem;

namespace {

QString cannotTake(const QString& reason) {
  return reason + QStringLiteral("ため、写真を撮れませんでした");
}

// Written under a hidden name first, so that neither a half-written file nor one left by a
// failed rename ever shows in the album, then renamed over the final name in one step.
Result<> savePicture(const fs::path& folder, const QString& name, const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "BMP"))
    return fail(QStringLiteral("写真をBMPにできませんでした: %1").arg(name));
  const fs::path target = resolveInFolder(folder, name);
  const fs::path hidden = folder / toPath(QStringLiteral(".") + name);
  if (auto written = writeFileAtomically(hidden, bytes); !written)
    return std::unexpected(written.error());
  std::error_code ec;
  fs::rename(hidden, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(hidden, ignored);
    return fail(fileErrorText(QStringLiteral("写真を保存"), target, ec.value()));
  }
  return {};
}

}  // namespace

Result<QImage> takePicture(Platform& platform, HostCommands& host) {
  host.enterProgramFolder();
  // Through the host steps, so that a host still coming up is waited for.
  if (!host.activateHost())
    return fail(cannotTake(QStringLiteral("Mimittoのウィンドウが見つからない")));

  // At once, with no pause: the activated host is the foreground window.
  const auto window = platform.capture.foregroundWindow();
  if (!window) return fail(cannotTake(QStringLiteral("手前のウィンドウがわからない")));
  const auto rect = platform.capture.outerRect(*window);
  if (!rect || rect->width() <= 0 || rect->height() <= 0)
    return fail(cannotTake(QStringLiteral("ウィンドウの大きさがわからない")));
  auto grabbed = platform.capture.grab(*window);
  if (!grabbed || grabbed->isNull())
    return fail(cannotTake(QStringLiteral("ウィンドウを写せなかった")));
  const QImage image = grabbed->convertToFormat(QImage::Format_RGB32);

  // A clipboard held by another program does not cost the picture; it is reported after saving.
  const auto clipboard = platform.capture.setClipboardImage(image);

  auto folder = ensurePictureFolder(platform.programFolder);
  if (!folder) return std::unexpected(folder.error());
  if (auto saved = savePicture(*folder, pictureFileName(platform.clock.now()), image); !saved)
    return std::unexpected(saved.error());

  if (!clipboard)
    return fail(QStringLiteral("写真は保存しましたが、クリップボードにコピーできませんでした"));
  return image;
}

}  // namespace korobo
