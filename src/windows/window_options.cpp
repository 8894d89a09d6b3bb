#include "windows/window_options.h"

#include "text/number_text.h"
#include "windows/screen_placement.h"
#include "windows/twips_layout.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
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
  const QPointF wanted(leadingNumber(left) / horizontalTwipsPerPixel(window),
                       leadingNumber(top) / verticalTwipsPerPixel(window));
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens())
    screens.append(screen->availableGeometry());
  // A frameless window is held by its body; its top strip stands in for the title bar.
  const int titleHeight = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  window->move(placeTitleBarOnScreen(wanted, window->frameGeometry().size(), titleHeight, screens));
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
