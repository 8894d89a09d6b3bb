#pragma once

#include "host_shortcuts.h"

#include <QString>
#include <Qt>

namespace hostsim {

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
