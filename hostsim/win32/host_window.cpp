/*
 * Builds the main window and routes its messages. The constructor reads and logs the drawer labels
 * of its own executable, then builds the menu and accelerator table from kHostShortcuts and
 * creates the window. proc finds the object through the pointer stored at WM_NCCREATE and hands
 * messages to handle. Menu items and accelerators reach run through commandOf, and keys reported
 * by the watcher reach onKey. Every log line is echoed into the list box, and closing releases the
 * single-instance claim before the window is destroyed, sometimes after a delay.
 */
#include "host_window.h"

#include "../host_shortcuts.h"

#include "book_file.h"
#include "drawer_labels.h"
#include "text.h"

#include <string>
#include <variant>
#include <vector>

namespace hostsim::win32 {

namespace {

// A menu item's or accelerator's id: the command's, past the ids Windows keeps for itself.
constexpr int kFirstCommandId = 100;

// A command whose value is 3 gets id 103.
int commandId(HostCommand command) { return kFirstCommandId + static_cast<int>(command); }

HostCommand commandOf(int id) {
  const int command = id - kFirstCommandId;
  // Ids of 100 or less and ids past Down give None, for which run's switch does nothing.
  if (command <= 0 || command > static_cast<int>(HostCommand::Down)) return HostCommand::None;
  return static_cast<HostCommand>(command);
}

// Posted from the first paint: "ready" is written once the window has painted itself.
constexpr UINT kReadyMessage = WM_APP + 2;
// Once the list box holds this many lines, each new line first removes the oldest.
constexpr int kMaxReceivedLines = 500;
constexpr UINT_PTR kSlowCloseTimer = 1;

// A menu item's caption without its shortcut (CP932); the pet menu's carry their own mnemonics.
const char* menuCaption(HostCommand command) {
  // A null caption makes createMenu fall back to the shortcut's own name.
  switch (command) {
    case HostCommand::MailCheck:  // メールチェック
      return "\x83\x81\x81[\x83\x8b\x83`\x83\x46\x83\x62\x83N";
    case HostCommand::Inbox:  // 受信簿
      return "\x8e\xf3\x90M\x95\xeb";
    case HostCommand::NewMail:  // メールを書く
      return "\x83\x81\x81[\x83\x8b\x82\xf0\x8f\x91\x82\xad";
    case HostCommand::Bath:  // お風呂(&B)
      return "\x82\xa8\x95\x97\x98\x43(&B)";
    case HostCommand::HowIsPet:  // 元気？(&I)
      return "\x8c\xb3\x8b\x43\x81H(&I)";
    case HostCommand::Snack:  // おやつ(&H)
      return "\x82\xa8\x82\xe2\x82\xc2(&H)";
    default:
      return nullptr;
  }
}

// The host's shortcuts (host_shortcuts.h): the file menu's items with their keys as mnemonics,
// and the pet menu's with their Ctrl keys.
HMENU createMenu() {
  const HMENU file = CreatePopupMenu();
  const HMENU pet = CreatePopupMenu();
  // File-menu items get their key as a mnemonic: a key M adds "(&M)". Every other item goes to the
  // pet menu with its Ctrl key after a tab, which right-aligns the key text.
  for (const HostShortcut& s : kHostShortcuts) {
    const char* caption = menuCaption(s.command);
    std::string text = caption ? caption : s.name;
    if (s.way == ShortcutWay::FileMenu) {
      AppendMenuA(file, MF_STRING, commandId(s.command), (text + "(&" + s.key + ")").c_str());
    } else {
      AppendMenuA(pet, MF_STRING, commandId(s.command), (text + "\tCtrl+" + s.key).c_str());
    }
  }
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  // 終了(&X)
  AppendMenuA(file, MF_STRING, commandId(HostCommand::Close), "\x8fI\x97\xb9(&X)\tAlt+F4");
  const HMENU bar = CreateMenu();
  // ファイル, ペット(&P)
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file),
              (std::string("\x83t\x83@\x83\x43\x83\x8b(&") + kFileMenuKey + ")").c_str());
  // The bar owns both popups, so they are destroyed along with the window's menu.
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(pet), "\x83y\x83\x62\x83g(&P)");
  return bar;
}

// The key's character is used as its virtual-key code, which matches only for uppercase letters
// and digits.
HACCEL createAccelerators() {
  std::vector<ACCEL> keys;
  for (const HostShortcut& s : kHostShortcuts)
    if (s.way == ShortcutWay::Ctrl)
      keys.push_back(
          {FCONTROL | FVIRTKEY, static_cast<WORD>(s.key), static_cast<WORD>(commandId(s.command))});
  return CreateAcceleratorTableA(keys.data(), static_cast<int>(keys.size()));
}

// Controls get no id, so their WM_COMMAND notices carry their handle in lParam, which handle uses
// to tell them apart from menu commands.
HWND child(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h,
           HFONT font) {
  const HWND control = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                                       parent, nullptr, nullptr, nullptr);
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  return control;
}

}  // namespace

// Members are built in declaration order, so font_ already exists when mail_ is given it.
HostWindow::HostWindow(HINSTANCE instance, const std::string& folder, const std::string& executable,
                       SingleInstance& single, HostLog& log)
    : folder_(folder),
      single_(single),
      log_(log),
      // Japanese glyph shapes for kanji where the default would pick others.
      font_(CreateFontA(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                        "Noto Sans CJK JP")),
      accelerators_(createAccelerators()),
      mail_(instance, font_, log) {
  // The labels as they stand in our own executable's slots.
  const auto labels = readDrawerLabels(executable);
  // Empty labels still get their separator, so the line always has eleven bars.
  std::wstring joined = L"labels ";
  for (size_t i = 0; i < labels.size(); ++i) joined += (i ? L"|" : L"") + labels[i];
  log_.write(joined);

  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &HostWindow::proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = single_.windowClass().c_str();
  RegisterClassExA(&wc);

  constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
  // The client area of 520 by 460 is grown by the frame and by the menu bar (TRUE) to the full
  // window size.
  RECT frame{0, 0, 520, 460};
  const HMENU menu = createMenu();
  AdjustWindowRect(&frame, kStyle, TRUE);
  // The handle is not kept from here: proc stores it in window_ at WM_NCCREATE through the this
  // passed as the creation parameter.
  CreateWindowExA(0, wc.lpszClassName, "Mimitto2001", kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                  frame.right - frame.left, frame.bottom - frame.top, nullptr, menu, instance,
                  this);
  if (!window_) return;
  createControls(labels);
  // Set last so that lines reach showLine only once the list box exists.
  log_.onLine = [this](std::wstring_view line) { showLine(line); };
}

// onLine is cleared first, so lines logged while closing never reach a destroyed list box.
HostWindow::~HostWindow() {
  log_.onLine = nullptr;
  mail_.close();
  if (window_) DestroyWindow(window_);
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  if (font_) DeleteObject(font_);
}

void HostWindow::createControls(const std::array<std::wstring, 12>& labels) {
  // Mimitto2001（代役）: ころぼのテスト用ホスト
  child(window_, "STATIC",
        "Mimitto2001\x81i\x91\xe3\x96\xf0\x81j: "
        "\x82\xb1\x82\xeb\x82\xda\x82\xcc\x83\x65\x83X\x83g\x97p\x83z\x83X\x83g",
        0, 12, 8, 496, 22, font_);
  // 受信簿の引き出し, 送信簿の引き出し
  child(window_, "BUTTON", "\x8e\xf3\x90M\x95\xeb\x82\xcc\x88\xf8\x82\xab\x8fo\x82\xb5",
        BS_GROUPBOX, 12, 36, 496, 132, font_);
  child(window_, "BUTTON", "\x91\x97\x90M\x95\xeb\x82\xcc\x88\xf8\x82\xab\x8fo\x82\xb5",
        BS_GROUPBOX, 12, 174, 496, 64, font_);
  for (int i = 0; i < 12; ++i) {
    // The first nine labels form a three-by-three grid and the last three a row; i = 4 gives x
    // 188, y 94, and i = 10 gives x 188, y 198.
    const int x = 28 + (i < 9 ? i % 3 : i - 9) * 160;
    const int y = i < 9 ? 60 + (i / 3) * 34 : 198;
    // The labels are CP932 in the executable, as the host shows them; an empty one is "（なし）".
    const std::string text =
        labels[i].empty() ? "\x81i\x82\xc8\x82\xb5\x81j" : narrow(labels[i], kShiftJis);
    child(window_, "STATIC", text.c_str(), SS_CENTER | SS_SUNKEN, x, y, 148, 26, font_);
  }
  counters_ = child(window_, "STATIC", "", 0, 12, 246, 496, 22, font_);
  received_ = child(window_, "LISTBOX", "", WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT, 12, 272,
                    496, 176, font_);
  updateCounters();
}

void HostWindow::show(int how) {
  if (!window_) return;
  ShowWindow(window_, how);
  UpdateWindow(window_);
}

bool HostWindow::preTranslate(MSG& msg) {
  // The host's shortcuts work from any of its windows.
  if (window_ && TranslateAcceleratorA(window_, accelerators_, &msg)) return true;
  return mail_.takeDialogKey(msg);
}

void HostWindow::onKey(const KeyPress& key) {
  log_.write(L"key " + key.text);
  // Only Down with no Ctrl or Shift is counted, either alone or with Alt.
  if (key.vk == VK_DOWN && !key.ctrl && !key.shift) {
    ++(key.alt ? altDowns_ : downs_);
    updateCounters();
  }
}

void HostWindow::run(HostCommand command) {
  if (const HostShortcut* s = shortcutOf(command))
    log_.write(L"command " + widen(s->name, kShiftJis));
  switch (command) {
    case HostCommand::MailCheck: {
      // Counted whether or not the book could be updated.
      ++mailChecks_;
      // おともだち帳
      const auto raised =
          raiseMailCountsInFile(folder_ + "\\\x82\xa8\x82\xc6\x82\xe0\x82\xbe\x82\xbf\x92\xa0");
      if (const int* friends = std::get_if<int>(&raised))
        log_.write(L"mail-counts friends=" + std::to_wstring(*friends));
      else
        log_.write(L"mail-counts error " + widen(std::get<std::string>(raised), kShiftJis));
      updateCounters();
      break;
    }
    case HostCommand::NewMail:
      mail_.open();
      break;
    case HostCommand::Close:
      // Posted rather than handled here, so Close takes the same WM_CLOSE path as Alt+F4 once this
      // command returns.
      PostMessageA(window_, WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

void HostWindow::bringForward() {
  log_.write(L"raised");
  // A minimized window is restored first, so it is shown as well as brought forward.
  if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
  SetForegroundWindow(window_);
  BringWindowToTop(window_);
}

void HostWindow::showLine(std::wstring_view line) {
  if (!received_) return;
  if (SendMessageA(received_, LB_GETCOUNT, 0, 0) >= kMaxReceivedLines)
    SendMessageA(received_, LB_DELETESTRING, 0, 0);
  const std::string text = narrow(line, CP_ACP);
  const LRESULT index =
      SendMessageA(received_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // Scrolls so that the newest line stays in view.
  SendMessageA(received_, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
}

void HostWindow::updateCounters() {
  if (!counters_) return;
  // "メールチェック n 回　↓ n 回　Alt+↓ n 回"
  const std::string text = "\x83\x81\x81[\x83\x8b\x83`\x83\x46\x83\x62\x83N " +
                           std::to_string(mailChecks_) + " \x89\xf1\x81@\x81\xab " +
                           std::to_string(downs_) + " \x89\xf1\x81@Alt+\x81\xab " +
                           std::to_string(altDowns_) + " \x89\xf1";
  SetWindowTextA(counters_, text.c_str());
}

LRESULT CALLBACK HostWindow::proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages before WM_NCCREATE find no pointer and go to DefWindowProcA.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<HostWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->window_ = window;
  }
  auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // After WM_DESTROY clears window_, the remaining messages for this handle also go to
  // DefWindowProcA.
  if (!self || self->window_ != window) return DefWindowProcA(window, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

LRESULT HostWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (lParam == 0) {  // a menu item or an accelerator, not a control's notice
        run(commandOf(LOWORD(wParam)));
        return 0;
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window_, &paint);
      EndPaint(window_, &paint);
      // The flag keeps "ready" to a single line; posting it lets the paint finish before the line
      // is written.
      if (!readyPosted_) {
        readyPosted_ = true;
        PostMessageA(window_, kReadyMessage, 0, 0);
      }
      return 0;
    }
    case kReadyMessage:
      log_.write(L"ready");
      return 0;
    case kRaiseMessage:
      bringForward();
      return 0;
    case WM_CLOSE:
      // Alt+F4 reaches here too, by the window manager or by the host's own key handling.
      log_.write(L"command close");
      // The mail window closes first, before the main window hides or goes away.
      mail_.close();
      // A file "slow-close" beside the host: it takes 1.5 s to close, as a host saving its
      // mail on a busy machine, its window gone and its single-instance claim still held.
      if (GetFileAttributesA((folder_ + "\\slow-close").c_str()) != INVALID_FILE_ATTRIBUTES) {
        ShowWindow(window_, SW_HIDE);
        SetTimer(window_, kSlowCloseTimer, 1500, nullptr);
        return 0;
      }
      // The claim is released before the window goes, so a new start can take over while this one
      // finishes closing.
      single_.release();
      DestroyWindow(window_);
      return 0;
    case WM_TIMER:
      // Only the slow-close timer is handled; other timers go to DefWindowProcA.
      if (wParam != kSlowCloseTimer) break;
      KillTimer(window_, kSlowCloseTimer);
      single_.release();
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY: {
      const HWND window = window_;
      // Clearing the handles makes the destructor skip DestroyWindow and makes showLine and
      // updateCounters do nothing from now on.
      window_ = counters_ = received_ = nullptr;
      PostQuitMessage(0);
      // Uses the saved handle, since window_ is now null.
      return DefWindowProcA(window, message, wParam, lParam);
    }
    default:
      break;
  }
  return DefWindowProcA(window_, message, wParam, lParam);
}

}  // namespace hostsim::win32
