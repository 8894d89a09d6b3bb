/*
 * Picks the input method a host types through from its XMODIFIERS, the display's XIM servers and
 * which input methods run, without touching Qt or the display.
 */
#include "platform/input_method/input_method_choice.h"

namespace korobo {

// Takes the text after the first "@im=" up to the next '@': "@im=fcitx@x=y" gives "fcitx", while
// "@im=" or "@im=@x=y" gives nothing.
std::optional<std::string> ximServerNamed(std::string_view modifiers) {
  // Modifiers are "@category=value" items one after another; only @im matters here.
  constexpr std::string_view kIm = "@im=";
  const auto at = modifiers.find(kIm);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view name = modifiers.substr(at + kIm.size());
  name = name.substr(0, name.find('@'));
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

InputMethodKind chooseInputMethod(const std::optional<std::string>& hostModifiers,
                                  const std::vector<std::string>& ximServers,
                                  const InputMethodsRunning& running) {
  // A server named in XMODIFIERS overrides the display's list; only without one does the first
  // listed owned server count.
  std::optional<std::string> server = hostModifiers ? ximServerNamed(*hostModifiers) : std::nullopt;
  if (!server && !ximServers.empty()) server = ximServers.front();
  if (!server) {
    if (running.fcitx5) return InputMethodKind::Fcitx5;
    if (running.fcitx4) return InputMethodKind::Fcitx4;
    return running.ibus ? InputMethodKind::IBus : InputMethodKind::None;
  }
  // fcitx5 and fcitx 4 both serve XIM as "fcitx".
  if (server->starts_with("fcitx")) {
    if (running.fcitx5) return InputMethodKind::Fcitx5;
    return running.fcitx4 ? InputMethodKind::Fcitx4 : InputMethodKind::None;
  }
  if (server->starts_with("ibus") && running.ibus) return InputMethodKind::IBus;
  return InputMethodKind::None;
}

// Walks the entries one NUL at a time; a last entry without a trailing NUL is still checked before
// the loop stops.
std::optional<std::string> modifiersInEnvironment(std::string_view environ) {
  constexpr std::string_view kName = "XMODIFIERS=";
  while (!environ.empty()) {
    const auto end = environ.find('\0');
    const std::string_view entry = environ.substr(0, end);
    if (entry.starts_with(kName)) return std::string(entry.substr(kName.size()));
    if (end == std::string_view::npos) break;
    environ.remove_prefix(end + 1);
  }
  return std::nullopt;
}

}  // namespace korobo
