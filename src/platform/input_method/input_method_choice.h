#pragma once

// Which input method the host types through, when more than one runs (GNOME starts ibus even
// where the user chose fcitx5). Plain C++, no Qt, no display.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korobo {

enum class InputMethodKind { None, Fcitx5, Fcitx4, IBus };

// The input methods whose service answers on the user's buses.
struct InputMethodsRunning {
  bool fcitx5 = false;
  bool fcitx4 = false;
  bool ibus = false;
};

// The XIM server an XMODIFIERS value names ("@im=ibus" names "ibus"); nothing when it names
// none.
std::optional<std::string> ximServerNamed(std::string_view modifiers);

// The input method the host talks to: the XIM server its XMODIFIERS names, or without one the
// first XIM server with an owner (Xlib's pick then), as the display lists them. A server of an
// input method that does not run, or of one Korobo cannot switch, is None: switching another
// would change nothing for the host and something for the user. When neither tells, the first
// running of fcitx5, fcitx 4 and ibus.
InputMethodKind chooseInputMethod(const std::optional<std::string>& hostModifiers,
                                  const std::vector<std::string>& ximServers,
                                  const InputMethodsRunning& running);

// XMODIFIERS in a process's environment as /proc/<pid>/environ holds it (NUL-separated);
// nothing when it is not set there.
std::optional<std::string> modifiersInEnvironment(std::string_view environ);

}  // namespace korobo
