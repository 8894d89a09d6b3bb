/*
 * Builds and runs the host's mail window. The constructor registers the window class, and open()
 * creates the window with its two fields on first use, then clears the address and focuses it. The
 * static proc finds its MailWindow through the pointer stored at WM_NCCREATE and hands messages to
 * handle(). handle() remembers the focused field across deactivation and logs both fields when the
 * window is destroyed. Tab only moves between the fields when the caller's message loop passes
 * messages to takeDialogKey before dispatching them.
 */
#include "mail_window.h"

#include "text.h"

#include <string>

namespace hostsim::win32 {

namespace {

constexpr char kClass[] = "MimittoHostsimMail";
// "メールを書く"
constexpr char kTitle[] = "\x83\x81\x81[\x83\x8b\x82\xf0\x8f\x91\x82\xad";

// A field's text as the log writes it: read in the ANSI code page, as the host reads it.
std::wstring textOf(HWND control) {
  // The length excludes the terminator, so one more unit is needed for GetWindowTextA's null; the
  // resize then keeps only the characters actually copied.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(control)) + 1, '\0');
  text.resize(
      static_cast<size_t>(GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
  return widen(text, CP_ACP);
}

HWND child(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h,
           HFONT font) {
  // Only tab-stop controls, here the two edits, get the sunken client edge; labels stay flat.
  const HWND control =
      CreateWindowExA(style & WS_TABSTOP ? WS_EX_CLIENTEDGE : 0, cls, text,
                      WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, nullptr, nullptr, nullptr);
  // Without WM_SETFONT a control draws in the system font; TRUE redraws it at once.
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  return control;
}

}  // namespace

MailWindow::MailWindow(HINSTANCE instance, HFONT font, HostLog& log)
    : instance_(instance), font_(font), log_(log) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &MailWindow::proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClass;
  RegisterClassExA(&wc);
}

// Destroying here runs WM_DESTROY's logging while this object is still alive.
MailWindow::~MailWindow() { close(); }

void MailWindow::create() {
  // Passing `this` as the creation parameter lets proc bind the window to this object at
  // WM_NCCREATE.
  window_ = CreateWindowExA(0, kClass, kTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            420, 200, nullptr, nullptr, instance_, this);
  child(window_, "STATIC", "\x82\xa0\x82\xc4\x90\xe6:", 0, 12, 16, 70, 24, font_);  // あて先:
  address_ = child(window_, "EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, 90, 12, 300, 26, font_);
  child(window_, "STATIC", "\x8c\x8f\x96\xbc:", 0, 12, 52, 70, 24, font_);  // 件名:
  subject_ = child(window_, "EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, 90, 48, 300, 26, font_);
}

void MailWindow::open() {
  // After WM_DESTROY has cleared window_, the next open builds the window and its fields anew.
  if (!window_) create();
  SetWindowTextA(address_, "");
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  SetFocus(address_);
  // Set so that the first WM_SETFOCUS after this returns the focus to the address.
  lastFocus_ = address_;
}

void MailWindow::close() {
  if (window_) DestroyWindow(window_);
}

bool MailWindow::takeDialogKey(MSG& msg) {
  // Returning false leaves messages for other windows to the caller's own translate and dispatch.
  if (!window_ || (msg.hwnd != window_ && !IsChild(window_, msg.hwnd))) return false;
  // GetKeyState is negative while Shift is down, so only a forward Tab logs. It is logged before
  // IsDialogMessageA moves the focus.
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && msg.hwnd == address_ &&
      GetKeyState(VK_SHIFT) >= 0)
    log_.write(L"mail-window address=" + textOf(address_));
  // Nonzero means the dialog manager handled the message, so the caller must not translate or
  // dispatch it again.
  return IsDialogMessageA(window_, &msg) != FALSE;
}

void MailWindow::logTexts() {
  log_.write(L"mail-window texts address=" + textOf(address_) + L" subject=" + textOf(subject_));
}

LRESULT CALLBACK MailWindow::proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MailWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->window_ = window;
  }
  auto* self = reinterpret_cast<MailWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // Messages before WM_NCCREATE find no pointer yet, and messages after WM_DESTROY find window_
  // cleared; both go to the default procedure.
  if (!self || self->window_ != window) return DefWindowProcA(window, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

LRESULT MailWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      // The field that had the focus gets it back when the window is activated again.
      if (LOWORD(wParam) == WA_INACTIVE) {
        // The focused field is read while this window still owns the focus, before deactivation
        // moves it.
        const HWND focus = GetFocus();
        if (focus && IsChild(window_, focus)) lastFocus_ = focus;
      }
      break;
    case WM_SETFOCUS:
      // address_ is null until create() has made the fields, and then nothing is focused.
      if (address_) SetFocus(lastFocus_ ? lastFocus_ : address_);
      return 0;
    case WM_DESTROY: {
      // The fields still exist: children go after their parent's WM_DESTROY.
      logTexts();
      log_.write(L"mail-window closed");
      const HWND window = window_;
      // Clearing window_ makes isOpen false and stops proc routing later messages here; the local
      // copy keeps the handle for the default call.
      window_ = address_ = subject_ = lastFocus_ = nullptr;
      return DefWindowProcA(window, message, wParam, lParam);
    }
    default:
      break;
  }
  return DefWindowProcA(window_, message, wParam, lParam);
}

}  // namespace hostsim::win32
