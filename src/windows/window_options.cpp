#include "windows/window_options.h"

#include "text/number_text.h"
#include "windows/twips_layout.h"

#include <QCheckBox>
#include <QWidget>
#include <QWindow>

namespace korobo {

void keepInFront(QWidget* window, bool on) {
  // The live flag on the native window: QWidget::setWindowFlag would hide and recreate it.
  if (QWindow* handle = window->windowHandle()) {
    handle->setFlag(Qt::WindowStaysOnTopHint, on);
  } else {
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
  }
}

void toggle(QCheckBox* box) { box->setChecked(!box->isChecked()); }

void moveToSettingsPosition(QWidget* window, const QString& left, const QString& top) {
  const double x = leadingNumber(left);
  const double y = leadingNumber(top);
  window->move(twipsToPixels(x, horizontalTwipsPerPixel(window)),
               twipsToPixels(y, verticalTwipsPerPixel(window)));
}

WindowPlacement placementOf(const QWidget* window) {
  QPoint topLeft = window->frameGeometry().topLeft();
  if (window->isMinimized() || window->isMaximized() || window->isFullScreen()) {
    // The restored position, not the minimised or maximised one.
    const QPoint frameOffset = window->geometry().topLeft() - window->frameGeometry().topLeft();
    topLeft = window->normalGeometry().topLeft() - frameOffset;
  }
  return WindowPlacement{topLeft, horizontalTwipsPerPixel(window), verticalTwipsPerPixel(window)};
}

}  // namespace korobo
