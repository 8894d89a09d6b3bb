#pragma once

#include <QString>
#include <Qt>

namespace hostsim {

enum class HostCommand {
  None,
  MailCheck,  // Alt held over F then M
  Inbox,      // Alt held over F then L
  NewMail,    // Alt held over F then N
  Bath,       // Ctrl+9
  HowIsPet,   // Ctrl+I
  Snack,      // Ctrl+H
  Close,      // Alt+F4
  AltDown,    // Alt+Down
  Down,       // Down
};

// The name written to the log after "command "; empty for keys that are only counted.
QString commandName(HostCommand command);

// The host's shortcuts, as a Windows menu bar takes them: Alt+F opens the file menu and, while
// Alt stays down, the next letter runs its item; releasing Alt closes the menu.
class CommandRecognizer {
 public:
  HostCommand press(int key, Qt::KeyboardModifiers modifiers);
  void release(int key);
  bool fileMenuOpen() const { return fileMenuOpen_; }

 private:
  bool fileMenuOpen_ = false;
};

}  // namespace hostsim
