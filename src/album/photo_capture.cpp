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

// Replaced whole through a temporary file beside it, which the album never lists: a failure or
// a crash leaves no picture or a complete one, and a picture of the same second whole.
Result<> savePicture(const fs::path& folder, const QString& name, const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "BMP"))
    return fail(QStringLiteral("写真をBMPにできませんでした: %1").arg(name));
  if (auto written = writeFileAtomically(resolveInFolder(folder, name), bytes); !written)
    return fail(QStringLiteral("写真を保存できませんでした。\n") + written.error().message);
  return {};
}

}  // namespace

Result<QImage> takePicture(Platform& platform, HostCommands& host) {
  host.enterProgramFolder();
  // Through the host steps, so that a host still coming up is waited for.
  // The window activated, not the one the window manager names active: it may not have
  // caught up yet, and then names our own window.
  const auto window = host.activateHost();
  if (!window) return fail(cannotTake(QStringLiteral("Mimittoのウィンドウが見つからない")));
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
  if (!folder) return passUp(std::move(folder));
  if (auto saved = savePicture(*folder, pictureFileName(platform.clock.now()), image); !saved)
    return passUp(std::move(saved));

  if (!clipboard)
    return fail(QStringLiteral("写真は保存しましたが、クリップボードにコピーできませんでした"));
  return image;
}

}  // namespace korobo
