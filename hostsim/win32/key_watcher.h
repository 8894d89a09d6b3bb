#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace hostsim::win32 {

// One key as the log writes it: "a", "@", "Alt+F", "Ctrl+9", "Down", "Alt+Down", "Shift+Tab".
struct KeyPress {
  UINT vk = 0;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  std::wstring text;
};

// Sees every key this thread takes from its queue, menu loops included (a message hook, as the
// menu's own loop never returns to ours). A character typed without Ctrl or Alt is reported
// once the character it makes has come (Shift is part of the character then); anything else at
// once, as its modifiers and key name. Modifier keys alone are not reported. The hook alone is
// a Unicode one in this ANSI program: it is the log's, which names each character as it is,
// whatever code page the host runs in.
class KeyWatcher {
 public:
  explicit KeyWatcher(std::function<void(const KeyPress&)> onKey);
  ~KeyWatcher();
  KeyWatcher(const KeyWatcher&) = delete;
  KeyWatcher& operator=(const KeyWatcher&) = delete;

 private:
  static LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam);
  void take(const MSG& msg);
  void flushPending();

  std::function<void(const KeyPress&)> onKey_;
  HHOOK hook_ = nullptr;
  bool pending_ = false;  // a plain key waits for its character
  KeyPress pendingKey_;
  bool pendingExtended_ = false;
  wchar_t highSurrogate_ = 0;
};

// The name of a key as the log writes it after its modifiers: "Down", "Tab", "F4", "I", "9".
std::wstring keyName(UINT vk, bool extended);
bool isModifierKey(UINT vk);
// Keys with a name of their own, written by name even without a modifier.
bool isNamedKey(UINT vk);

}  // namespace hostsim::win32
