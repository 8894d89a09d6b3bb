/*
 * Moves a window without a title bar when a mouse button goes down on it or on a handle, all
 * watched by one filter that the window owns. A left press hands the move to the system. Any other
 * press, or a system move that cannot start, begins a manual drag: the pressed widget grabs the
 * mouse and each move places the window until every button is up.
 */
#include "windows/drag_window.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace korobo {

namespace {

class DragFilter : public QObject {
 public:
  explicit DragFilter(QWidget* window) : QObject(window), window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // The window manager moves the window for the left button; it does not take the others,
        // and there is no window manager at all on a bare X server.
        if (e->button() == Qt::LeftButton && window_->windowHandle() &&
            window_->windowHandle()->startSystemMove())
          return true;
        manual_ = true;
        // The cursor keeps its place on the window: a press at (500, 300) on a frame whose corner
        // is at (450, 280) keeps the frame 50 left of and 20 above the cursor.
        grabOffset_ = e->globalPosition().toPoint() - window_->frameGeometry().topLeft();
        // The grab sends later moves and the release to this widget even outside it, so this
        // filter keeps seeing them.
        if (auto* w = qobject_cast<QWidget*>(watched)) w->grabMouse();
        return true;
      }
      case QEvent::MouseMove:
        if (manual_) {
          auto* e = static_cast<QMouseEvent*>(event);
          window_->move(e->globalPosition().toPoint() - grabOffset_);
          return true;
        }
        break;
      case QEvent::MouseButtonRelease:
        if (manual_) {
          auto* e = static_cast<QMouseEvent*>(event);
          // After a release, buttons() lists those still held: the drag ends only with the last
          // one, and earlier releases are swallowed.
          if (e->buttons() == Qt::NoButton) {
            manual_ = false;
            if (auto* w = qobject_cast<QWidget*>(watched)) w->releaseMouse();
          }
          return true;
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QWidget* window_;
  bool manual_ = false;
  QPoint grabOffset_;
};

}  // namespace

void DragWindow(QWidget* window, std::initializer_list<QWidget*> handles) {
  auto* filter = new DragFilter(window);
  window->installEventFilter(filter);
  for (QWidget* h : handles) h->installEventFilter(filter);
}

}  // namespace korobo
