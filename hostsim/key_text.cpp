/*
 * Writes a key press as log text. A table built on first use maps named keys to their log names,
 * taking three entries of its own and then the shared key list. A typed printable character is
 * returned as it is when neither Ctrl nor Alt is held and the key has no name. Otherwise the text
 * is the modifiers, in the order Ctrl, Alt, Shift, followed by the key's name.
 */
#include "key_text.h"

#include "platform/named_keys.h"

#include <QHash>

namespace hostsim {

namespace {

// Korobo's named keys (platform/named_keys.h) by their log names, and the stand-in's own.
const QHash<int, QString>& namedKeys() {
  static const QHash<int, QString> names = [] {
    QHash<int, QString> keys = {
        {Qt::Key_Backtab, QStringLiteral("Tab")},
        {Qt::Key_Enter, QStringLiteral("Enter")},  // the keypad's
        {Qt::Key_Space, QStringLiteral("Space")},
    };
// A list entry for the same Qt key replaces one of the three above.
#define HOSTSIM_QT_KEY_NAME(name, keysym, qt, vk, log, ...) \
  keys.insert(Qt::Key_##qt, QStringLiteral(log));
    KOROBO_BRACED_KEYS(HOSTSIM_QT_KEY_NAME)
#undef HOSTSIM_QT_KEY_NAME
    return keys;
  }();
  return names;
}

bool isModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
      return true;
    default:
      return false;
  }
}

}  // namespace

QString keyText(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  if (isModifierKey(key)) return {};
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
  const bool alt = modifiers.testFlag(Qt::AltModifier);
  const bool shift = modifiers.testFlag(Qt::ShiftModifier);

  const auto named = namedKeys().constFind(key);
  // A control character, such as the text of Enter, falls through to the name below.
  if (!ctrl && !alt && named == namedKeys().constEnd() && !text.isEmpty() &&
      !text.front().isNull() && text.front().isPrint())
    return text;

  QString name;
  if (named != namedKeys().constEnd())
    name = *named;
  else if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
    name = QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
  else if (key > 0x20 && key < 0x110000 && QChar::isPrint(static_cast<char32_t>(key)))
    name = QString::fromUcs4(reinterpret_cast<const char32_t*>(&key), 1);
  else
    name = QStringLiteral("0x%1").arg(key, 0, 16);

  QString prefix;
  if (ctrl) prefix += QStringLiteral("Ctrl+");
  if (alt) prefix += QStringLiteral("Alt+");
  // Backtab is named "Tab", so with Shift held it is written "Shift+Tab".
  if (shift) prefix += QStringLiteral("Shift+");
  return prefix + name;
}

}  // namespace hostsim
