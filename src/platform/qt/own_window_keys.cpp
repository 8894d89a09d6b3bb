#include "platform/qt/own_window_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace korobo {

namespace {

Qt::Key qtKey(NamedKey key) {
  switch (key) {
    case NamedKey::None:
      break;
    case NamedKey::Alt:
      return Qt::Key_Alt;
    case NamedKey::Control:
      return Qt::Key_Control;
    case NamedKey::Shift:
      return Qt::Key_Shift;
    case NamedKey::Enter:
      return Qt::Key_Return;
    case NamedKey::Tab:
      return Qt::Key_Tab;
    case NamedKey::Escape:
      return Qt::Key_Escape;
    case NamedKey::Backspace:
      return Qt::Key_Backspace;
    case NamedKey::Delete:
      return Qt::Key_Delete;
    case NamedKey::Insert:
      return Qt::Key_Insert;
    case NamedKey::Home:
      return Qt::Key_Home;
    case NamedKey::End:
      return Qt::Key_End;
    case NamedKey::PageUp:
      return Qt::Key_PageUp;
    case NamedKey::PageDown:
      return Qt::Key_PageDown;
    case NamedKey::Up:
      return Qt::Key_Up;
    case NamedKey::Down:
      return Qt::Key_Down;
    case NamedKey::Left:
      return Qt::Key_Left;
    case NamedKey::Right:
      return Qt::Key_Right;
    case NamedKey::F1:
      return Qt::Key_F1;
    case NamedKey::F2:
      return Qt::Key_F2;
    case NamedKey::F3:
      return Qt::Key_F3;
    case NamedKey::F4:
      return Qt::Key_F4;
    case NamedKey::F5:
      return Qt::Key_F5;
    case NamedKey::F6:
      return Qt::Key_F6;
    case NamedKey::F7:
      return Qt::Key_F7;
    case NamedKey::F8:
      return Qt::Key_F8;
    case NamedKey::F9:
      return Qt::Key_F9;
    case NamedKey::F10:
      return Qt::Key_F10;
    case NamedKey::F11:
      return Qt::Key_F11;
    case NamedKey::F12:
      return Qt::Key_F12;
  }
  return Qt::Key_unknown;
}

Qt::KeyboardModifier modifierOf(NamedKey key) {
  switch (key) {
    case NamedKey::Alt:
      return Qt::AltModifier;
    case NamedKey::Control:
      return Qt::ControlModifier;
    case NamedKey::Shift:
      return Qt::ShiftModifier;
    default:
      return Qt::NoModifier;
  }
}

}  // namespace

bool postToFocusedWidget(const KeySequence& keys) {
  QWidget* const target = QApplication::focusWidget();
  if (!target) return false;
  Qt::KeyboardModifiers held;
  for (const KeyEvent& e : keys.events) {
    const bool press = e.type == KeyEvent::Type::Press;
    const QEvent::Type type = press ? QEvent::KeyPress : QEvent::KeyRelease;
    if (e.key != NamedKey::None) {
      const Qt::KeyboardModifier modifier = modifierOf(e.key);
      held.setFlag(modifier, press);
      QCoreApplication::postEvent(target, new QKeyEvent(type, qtKey(e.key), held));
      continue;
    }
    const QString plain = QString::fromUcs4(&e.character, 1);
    // Letters are named by their capital, as Qt names keys; Shift gives the capital.
    const QString upper = plain.toUpper();
    const int code = upper.size() == 1 ? upper.at(0).unicode() : static_cast<int>(e.character);
    const QString text = held.testFlag(Qt::ShiftModifier) ? upper : plain;
    QCoreApplication::postEvent(target, new QKeyEvent(type, code, held, text));
  }
  return true;
}

}  // namespace korobo
