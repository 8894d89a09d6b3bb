#include "platform/x11/x11_capture.h"

#include "platform/x11/xlib_connection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace korobo {

Result<QRect> X11Capture::outerRect(WindowId window) {
  const auto rect = x_.frameRect(window);
  if (!rect) return fail(QStringLiteral("ウィンドウの位置を読めません"));
  return QRect(rect->x, rect->y, rect->width, rect->height);
}

Result<QImage> X11Capture::grab(WindowId window) {
  auto rect = outerRect(window);
  if (!rect) return passUp(std::move(rect));
  if (rect->width() <= 0 || rect->height() <= 0)
    return fail(QStringLiteral("ウィンドウの大きさが 0 です"));
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return fail(QStringLiteral("画面を読めません"));
  const QImage grabbed =
      screen->grabWindow(0, rect->x(), rect->y(), rect->width(), rect->height()).toImage();
  if (grabbed.isNull()) return fail(QStringLiteral("ウィンドウを写せませんでした"));
  if (grabbed.size() == rect->size()) return grabbed;
  // Parts off the screen come back missing; keep the picture as large as the window, with the
  // grabbed part where it lies.
  QImage full(rect->size(), QImage::Format_RGB32);
  full.fill(Qt::black);
  QPainter painter(&full);
  painter.drawImage(QPoint(std::max(0, -rect->x()), std::max(0, -rect->y())), grabbed);
  return full;
}

Result<> X11Capture::setClipboardImage(const QImage& image) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return fail(QStringLiteral("クリップボードを使えません"));
  clipboard->setImage(image);
  return {};
}

}  // namespace korobo
