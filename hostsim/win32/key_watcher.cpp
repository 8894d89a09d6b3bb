#include "key_watcher.h"

#include "../../src/platform/named_keys.h"

#include <utility>

namespace hostsim::win32 {

namespace {

KeyWatcher* watcher = nullptr;

bool down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

std::wstring withModifiers(const KeyPress& key, bool extended) {
  std::wstring prefix;
  if (key.ctrl) prefix += L"Ctrl+";
  if (key.alt) prefix += L"Alt+";
  if (key.shift) prefix += L"Shift+";
  return prefix + keyName(key.vk, extended);
}

struct NamedKey {
  UINT vk;
  const wchar_t* name;
};

// Korobo's named keys (platform/named_keys.h) by their log names, and the stand-in's own.
constexpr NamedKey kNamedKeys[] = {
#define HOSTSIM_WIN32_KEY_NAME(name, keysym, qt, vk, log, ...) {VK_##vk, L"" log},
    KOROBO_BRACED_KEYS(HOSTSIM_WIN32_KEY_NAME)
#undef HOSTSIM_WIN32_KEY_NAME
        {VK_SPACE, L"Space"},
};

const wchar_t* namedKey(UINT vk) {
  for (const NamedKey& k : kNamedKeys)
    if (k.vk == vk) return k.name;
  return nullptr;
}

}  // namespace

std::wstring keyName(UINT vk, bool extended) {
  // The keypad's Enter is the extended Return.
  if (vk == VK_RETURN && extended) return L"Enter";
  if (const wchar_t* name = namedKey(vk)) return name;
  if (vk >= VK_F1 && vk <= VK_F24) return L"F" + std::to_wstring(vk - VK_F1 + 1);
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::wstring(1, wchar_t(vk));
  wchar_t ch = static_cast<wchar_t>(MapVirtualKeyW(vk, MAPVK_VK_TO_CHAR) & 0x7FFF);
  if (ch > 0x20 && ch != 0x7F) {
    CharUpperBuffW(&ch, 1);
    return std::wstring(1, ch);
  }
  wchar_t hex[16];
  wsprintfW(hex, L"0x%x", vk);
  return hex;
}

bool isModifierKey(UINT vk) {
  switch (vk) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
      return true;
    default:
      return false;
  }
}

bool isNamedKey(UINT vk) { return namedKey(vk) || (vk >= VK_F1 && vk <= VK_F24); }

KeyWatcher::KeyWatcher(std::function<void(const KeyPress&)> onKey) : onKey_(std::move(onKey)) {
  watcher = this;
  hook_ = SetWindowsHookExW(WH_GETMESSAGE, &KeyWatcher::hook, nullptr, GetCurrentThreadId());
}

KeyWatcher::~KeyWatcher() {
  if (hook_) UnhookWindowsHookEx(hook_);
  watcher = nullptr;
}

LRESULT CALLBACK KeyWatcher::hook(int code, WPARAM wParam, LPARAM lParam) {
  // Only messages taken off the queue: a look without taking would count a key twice.
  if (code == HC_ACTION && wParam == PM_REMOVE && watcher)
    watcher->take(*reinterpret_cast<const MSG*>(lParam));
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void KeyWatcher::take(const MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // A key posted by the program itself has no repeat count (the menu bar posts a Return to
      // open the menu that Alt+F selected): not a key that was typed.
      if ((msg.lParam & 0xFFFF) == 0) return;
      flushPending();
      const UINT vk = static_cast<UINT>(msg.wParam);
      if (isModifierKey(vk)) return;
      KeyPress key;
      key.vk = vk;
      key.ctrl = down(VK_CONTROL);
      // The context bit tells Alt for a system key; F10 alone is one too.
      key.alt = msg.message == WM_SYSKEYDOWN ? (msg.lParam & (1 << 29)) != 0 : down(VK_MENU);
      key.shift = down(VK_SHIFT);
      const bool extended = (msg.lParam & (1 << 24)) != 0;
      if (key.ctrl || key.alt || isNamedKey(vk)) {
        key.text = withModifiers(key, extended);
        onKey_(key);
        return;
      }
      pending_ = true;
      pendingKey_ = key;
      pendingExtended_ = extended;
      return;
    }
    case WM_CHAR: {
      if (!pending_) return;  // a control character made by Ctrl, or one we did not wait for
      const wchar_t ch = static_cast<wchar_t>(msg.wParam);
      if (ch >= 0xD800 && ch <= 0xDBFF) {
        highSurrogate_ = ch;
        return;
      }
      pending_ = false;
      if (ch < 0x20 || ch == 0x7F) {
        pendingKey_.text = withModifiers(pendingKey_, pendingExtended_);
      } else if (highSurrogate_ && ch >= 0xDC00 && ch <= 0xDFFF) {
        pendingKey_.text = {highSurrogate_, ch};
      } else {
        pendingKey_.text = std::wstring(1, ch);
      }
      highSurrogate_ = 0;
      onKey_(pendingKey_);
      return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      flushPending();
      return;
    default:
      return;
  }
}

void KeyWatcher::flushPending() {
  // The key made no character (nobody translated it, or it has none): written by name.
  if (!pending_) return;
  pending_ = false;
  highSurrogate_ = 0;
  pendingKey_.text = withModifiers(pendingKey_, pendingExtended_);
  onKey_(pendingKey_);
}

}  // namespace hostsim::win32
