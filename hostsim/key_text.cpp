#include "key_text.h"

#include <QHash>

namespace hostsim {

namespace {

const QHash<int, QString>& namedKeys() {
  static const QHash<int, QString> names = {
      {Qt::Key_Down, QStringLiteral("Down")},     {Qt::Key_Up, QStringLiteral("Up")},
      {Qt::Key_Left, QStringLiteral("Left")},     {Qt::Key_Right, QStringLiteral("Right")},
      {Qt::Key_Tab, QStringLiteral("Tab")},       {Qt::Key_Backtab, QStringLiteral("Tab")},
      {Qt::Key_Return, QStringLiteral("Return")}, {Qt::Key_Enter, QStringLiteral("Enter")},
      {Qt::Key_Escape, QStringLiteral("Escape")}, {Qt::Key_Backspace, QStringLiteral("Backspace")},
      {Qt::Key_Delete, QStringLiteral("Delete")}, {Qt::Key_Insert, QStringLiteral("Insert")},
      {Qt::Key_Home, QStringLiteral("Home")},     {Qt::Key_End, QStringLiteral("End")},
      {Qt::Key_PageUp, QStringLiteral("PageUp")}, {Qt::Key_PageDown, QStringLiteral("PageDown")},
      {Qt::Key_Space, QStringLiteral("Space")},
  };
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
  if (shift) prefix += QStringLiteral("Shift+");
  return prefix + name;
}

}  // namespace hostsim
