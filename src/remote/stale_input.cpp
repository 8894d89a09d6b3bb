#include "remote/stale_input.h"

#include <QCoreApplication>
#include <QEvent>

#include <exception>

namespace korobo {

namespace {

// Swallows user input while installed on the application.
class InputSwallower : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override { return isUserInputEvent(*event); }
};

}  // namespace

bool isUserInputEvent(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

StaleInputGuard::~StaleInputGuard() {
  QCoreApplication* app = QCoreApplication::instance();
  // While an exception unwinds, no handler may run.
  if (app == nullptr || std::uncaught_exceptions() > 0) return;
  InputSwallower swallower;
  app->installEventFilter(&swallower);
  // Everything queued by now came in while the thread was blocked: delivered to the filter.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  app->removeEventFilter(&swallower);
}

}  // namespace korobo
