/*
 * Turns each key press into a host command, keeping one flag between calls: whether Alt+F has
 * opened the file menu. The flag lasts only until the next press that is not a modifier alone, or
 * until Alt is released. Ctrl shortcuts and file-menu items come from the shared table, while
 * Alt+F4, Alt+Down and plain Down are fixed here.
 */
#include "command_recognizer.h"

namespace hostsim {

QString commandName(HostCommand command) {
  // Close has no table row, so its name is given here; Down, AltDown and None get an empty name.
  if (const HostShortcut* s = shortcutOf(command)) return QLatin1String(s->name);
  return command == HostCommand::Close ? QStringLiteral("close") : QString();
}

HostCommand CommandRecognizer::press(int key, Qt::KeyboardModifiers modifiers) {
  // A modifier alone returns before the flag is cleared, so pressing Shift between Alt+F and the
  // item keeps the menu open.
  if (key == Qt::Key_Alt || key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Meta)
    return HostCommand::None;
  const bool alt = modifiers.testFlag(Qt::AltModifier);
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
  const bool shift = modifiers.testFlag(Qt::ShiftModifier);

  const bool menuWasOpen = fileMenuOpen_;
  fileMenuOpen_ = false;
  // Qt's key codes of digits and capital letters are their characters, as the table gives them.
  if (menuWasOpen && alt && !ctrl)
    if (const HostShortcut* s = findShortcut(ShortcutWay::FileMenu, key)) return s->command;
  if (alt && !ctrl && !shift) {
    if (key == kFileMenuKey) {
      fileMenuOpen_ = true;
      return HostCommand::None;
    }
    switch (key) {
      case Qt::Key_F4:
        return HostCommand::Close;
      case Qt::Key_Down:
        return HostCommand::AltDown;
      default:
        return HostCommand::None;
    }
  }
  // Ctrl must be held alone, so Ctrl+Shift+9 gives None.
  if (ctrl && !alt && !shift) {
    const HostShortcut* s = findShortcut(ShortcutWay::Ctrl, key);
    return s ? s->command : HostCommand::None;
  }
  if (!ctrl && !alt && !shift && key == Qt::Key_Down) return HostCommand::Down;
  return HostCommand::None;
}

void CommandRecognizer::release(int key) {
  if (key == Qt::Key_Alt) fileMenuOpen_ = false;
}

}  // namespace hostsim
