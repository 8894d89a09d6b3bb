/*
 * Puts one filter, owned by the window, on the window and on each child widget it has at the call;
 * the filter drops every press and release of an arrow key with Alt held and passes all other
 * events on.
 */
#include "windows/alt_arrow_keys.h"

#include <QKeyEvent>
#include <QWidget>

namespace korobo {

namespace {

class AltArrowKeysFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

bool AltArrowKeysFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                       key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
    // Only the Alt bit is tested, so Alt+Shift or Alt+Control with an arrow is dropped as well.
    if (arrow && (key->modifiers() & Qt::AltModifier)) return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace

void ignoreAltArrowKeys(QWidget* window) {
  auto* filter = new AltArrowKeysFilter(window);
  window->installEventFilter(filter);
  // Only children that exist now are covered: a control made after this call gets no filter.
  for (QWidget* control : window->findChildren<QWidget*>()) control->installEventFilter(filter);
}

}  // namespace korobo
