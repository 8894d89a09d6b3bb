#pragma once

// The host's shortcuts, one table for both stand-ins: the Qt one and the Win32 one, which a
// MinGW cross compiler builds without Qt. Plain C++ only.

namespace hostsim {

enum class HostCommand {
  None,
  MailCheck,
  Inbox,
  NewMail,
  Bath,
  HowIsPet,
  Snack,
  Close,    // Alt+F4
  AltDown,  // Alt+Down, only counted
  Down,     // Down, only counted
};

// How a shortcut is typed: Ctrl with its key (an accelerator), or Alt held over the file menu's
// key and then its own (an item of the file menu, as a Windows menu bar takes it).
enum class ShortcutWay { Ctrl, FileMenu };

// The file menu's key, held with Alt before a file-menu item's.
constexpr char kFileMenuKey = 'F';

struct HostShortcut {
  HostCommand command;
  const char* name;  // written to the log after "command "
  ShortcutWay way;
  char key;  // a digit or capital letter: Qt's key code and Windows' virtual key alike
};

constexpr HostShortcut kHostShortcuts[] = {
    {HostCommand::MailCheck, "mail-check", ShortcutWay::FileMenu, 'M'},
    {HostCommand::Inbox, "inbox", ShortcutWay::FileMenu, 'L'},
    {HostCommand::NewMail, "new-mail", ShortcutWay::FileMenu, 'N'},
    {HostCommand::Bath, "bath", ShortcutWay::Ctrl, '9'},
    {HostCommand::HowIsPet, "how-is-pet", ShortcutWay::Ctrl, 'I'},
    {HostCommand::Snack, "snack", ShortcutWay::Ctrl, 'H'},
};

// The shortcut typed that way with that key; nullptr when there is none.
constexpr const HostShortcut* findShortcut(ShortcutWay way, int key) {
  for (const HostShortcut& s : kHostShortcuts)
    if (s.way == way && s.key == key) return &s;
  return nullptr;
}

// The row of a command; nullptr for one without a shortcut of the table.
constexpr const HostShortcut* shortcutOf(HostCommand command) {
  for (const HostShortcut& s : kHostShortcuts)
    if (s.command == command) return &s;
  return nullptr;
}

}  // namespace hostsim
