/*
 * Turns a key sequence into Qt key events posted to the widget that has focus. A running set of
 * held modifiers goes with each event, so every key carries the modifiers pressed before it. qtKey
 * takes the Qt column of named_keys.h, and modifierOf gives a modifier key's flag.
 */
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
#define KOROBO_QT_KEY_CASE(name, keysym, qt, ...) \
  case NamedKey::name:                            \
    return Qt::Key_##qt;
      KOROBO_NAMED_KEYS(KOROBO_QT_KEY_CASE)
#undef KOROBO_QT_KEY_CASE
  }
  // Only NamedKey::None lands here, and postToFocusedWidget never passes it.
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
      // A release clears the flag before its own event, so a modifier's release does not list
      // itself; for any other key the flag is NoModifier and held stays as it is.
      held.setFlag(modifier, press);
      QCoreApplication::postEvent(target, new QKeyEvent(type, qtKey(e.key), held));
      continue;
    }
    const QString plain = QString::fromUcs4(&e.character, 1);
    // Letters are named by their capital, as Qt names keys; Shift gives the capital.
    const QString upper = plain.toUpper();
    // For 'a' the code is 0x41; a character whose capital is not one UTF-16 unit, such as one
    // beyond the BMP, keeps its own code point.
    const int code = upper.size() == 1 ? upper.at(0).unicode() : static_cast<int>(e.character);
    // With Shift held, 'a' types "A".
    const QString text = held.testFlag(Qt::ShiftModifier) ? upper : plain;
    QCoreApplication::postEvent(target, new QKeyEvent(type, code, held, text));
  }
  // Events are queued, not delivered: true means only that a focused widget was found.
  return true;
}

}  // namespace korobo
