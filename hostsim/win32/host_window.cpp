#include "host_window.h"

#include "book_file.h"
#include "drawer_labels.h"

#include <iterator>
#include <variant>

namespace hostsim::win32 {

namespace {

enum Command : int {
  kMailCheck = 101,
  kInbox,
  kNewMail,
  kBath,
  kHowIsPet,
  kSnack,
  kClose,
};

// Posted from the first paint: "ready" is written once the window has painted itself.
constexpr UINT kReadyMessage = WM_APP + 2;
constexpr int kMaxReceivedLines = 500;
constexpr UINT_PTR kSlowCloseTimer = 1;

const wchar_t* commandName(int command) {
  switch (command) {
    case kMailCheck:
      return L"mail-check";
    case kInbox:
      return L"inbox";
    case kNewMail:
      return L"new-mail";
    case kBath:
      return L"bath";
    case kHowIsPet:
      return L"how-is-pet";
    case kSnack:
      return L"snack";
    default:
      return nullptr;
  }
}

HMENU createMenu() {
  const HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, kMailCheck, L"メールチェック(&M)");
  AppendMenuW(file, MF_STRING, kInbox, L"受信簿(&L)");
  AppendMenuW(file, MF_STRING, kNewMail, L"メールを書く(&N)");
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(file, MF_STRING, kClose, L"終了(&X)\tAlt+F4");
  const HMENU pet = CreatePopupMenu();
  AppendMenuW(pet, MF_STRING, kBath, L"お風呂(&B)\tCtrl+9");
  AppendMenuW(pet, MF_STRING, kHowIsPet, L"元気？(&I)\tCtrl+I");
  AppendMenuW(pet, MF_STRING, kSnack, L"おやつ(&H)\tCtrl+H");
  const HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"ファイル(&F)");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(pet), L"ペット(&P)");
  return bar;
}

HACCEL createAccelerators() {
  ACCEL keys[] = {
      {FCONTROL | FVIRTKEY, '9', kBath},
      {FCONTROL | FVIRTKEY, 'I', kHowIsPet},
      {FCONTROL | FVIRTKEY, 'H', kSnack},
  };
  return CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
}

HWND child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w,
           int h, HFONT font) {
  const HWND control = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                                       parent, nullptr, nullptr, nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  return control;
}

}  // namespace

HostWindow::HostWindow(HINSTANCE instance, const std::wstring& folder,
                       const std::wstring& executable, SingleInstance& single, HostLog& log)
    : folder_(folder),
      single_(single),
      log_(log),
      // Japanese glyph shapes for kanji where the default would pick others.
      font_(CreateFontW(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                        L"Noto Sans CJK JP")),
      accelerators_(createAccelerators()),
      mail_(instance, font_, log) {
  // The labels as they stand in our own executable's slots.
  const auto labels = readDrawerLabels(executable);
  std::wstring joined = L"labels ";
  for (size_t i = 0; i < labels.size(); ++i) joined += (i ? L"|" : L"") + labels[i];
  log_.write(joined);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &HostWindow::proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = single_.windowClass().c_str();
  RegisterClassExW(&wc);

  constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
  RECT frame{0, 0, 520, 460};
  const HMENU menu = createMenu();
  AdjustWindowRect(&frame, kStyle, TRUE);
  CreateWindowExW(0, wc.lpszClassName, L"Mimitto2001", kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                  frame.right - frame.left, frame.bottom - frame.top, nullptr, menu, instance,
                  this);
  if (!window_) return;
  createControls(labels);
  log_.onLine = [this](std::wstring_view line) { showLine(line); };
}

HostWindow::~HostWindow() {
  log_.onLine = nullptr;
  mail_.close();
  if (window_) DestroyWindow(window_);
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  if (font_) DeleteObject(font_);
}

void HostWindow::createControls(const std::array<std::wstring, 12>& labels) {
  child(window_, L"STATIC", L"Mimitto2001（代役）: ころぼのテスト用ホスト", 0, 12, 8, 496, 22,
        font_);
  child(window_, L"BUTTON", L"受信簿の引き出し", BS_GROUPBOX, 12, 36, 496, 132, font_);
  child(window_, L"BUTTON", L"送信簿の引き出し", BS_GROUPBOX, 12, 174, 496, 64, font_);
  for (int i = 0; i < 12; ++i) {
    const int x = 28 + (i < 9 ? i % 3 : i - 9) * 160;
    const int y = i < 9 ? 60 + (i / 3) * 34 : 198;
    child(window_, L"STATIC", labels[i].empty() ? L"（なし）" : labels[i].c_str(),
          SS_CENTER | SS_SUNKEN, x, y, 148, 26, font_);
  }
  counters_ = child(window_, L"STATIC", L"", 0, 12, 246, 496, 22, font_);
  received_ = child(window_, L"LISTBOX", L"", WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT, 12,
                    272, 496, 176, font_);
  updateCounters();
}

void HostWindow::show(int how) {
  if (!window_) return;
  ShowWindow(window_, how);
  UpdateWindow(window_);
}

bool HostWindow::preTranslate(MSG& msg) {
  // The host's shortcuts work from any of its windows.
  if (window_ && TranslateAcceleratorW(window_, accelerators_, &msg)) return true;
  return mail_.takeDialogKey(msg);
}

void HostWindow::onKey(const KeyPress& key) {
  log_.write(L"key " + key.text);
  if (key.vk == VK_DOWN && !key.ctrl && !key.shift) {
    ++(key.alt ? altDowns_ : downs_);
    updateCounters();
  }
}

void HostWindow::run(int command) {
  if (const wchar_t* name = commandName(command)) log_.write(std::wstring(L"command ") + name);
  switch (command) {
    case kMailCheck: {
      ++mailChecks_;
      const auto raised = raiseMailCountsInFile(folder_ + L"\\おともだち帳");
      if (const int* friends = std::get_if<int>(&raised))
        log_.write(L"mail-counts friends=" + std::to_wstring(*friends));
      else
        log_.write(L"mail-counts error " + std::get<std::wstring>(raised));
      updateCounters();
      break;
    }
    case kNewMail:
      mail_.open();
      break;
    case kClose:
      PostMessageW(window_, WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

void HostWindow::bringForward() {
  log_.write(L"raised");
  if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
  SetForegroundWindow(window_);
  BringWindowToTop(window_);
}

void HostWindow::showLine(std::wstring_view line) {
  if (!received_) return;
  if (SendMessageW(received_, LB_GETCOUNT, 0, 0) >= kMaxReceivedLines)
    SendMessageW(received_, LB_DELETESTRING, 0, 0);
  const std::wstring text(line);
  const LRESULT index =
      SendMessageW(received_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(received_, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
}

void HostWindow::updateCounters() {
  if (!counters_) return;
  const std::wstring text = L"メールチェック " + std::to_wstring(mailChecks_) + L" 回　↓ " +
                            std::to_wstring(downs_) + L" 回　Alt+↓ " + std::to_wstring(altDowns_) +
                            L" 回";
  SetWindowTextW(counters_, text.c_str());
}

LRESULT CALLBACK HostWindow::proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<HostWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->window_ = window;
  }
  auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self || self->window_ != window) return DefWindowProcW(window, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

LRESULT HostWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (lParam == 0) {  // a menu item or an accelerator, not a control's notice
        run(LOWORD(wParam));
        return 0;
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window_, &paint);
      EndPaint(window_, &paint);
      if (!readyPosted_) {
        readyPosted_ = true;
        PostMessageW(window_, kReadyMessage, 0, 0);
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
      mail_.close();
      // A file "slow-close" beside the host: it takes 1.5 s to close, as a host saving its
      // mail on a busy machine, its window gone and its single-instance claim still held.
      if (GetFileAttributesW((folder_ + L"\\slow-close").c_str()) != INVALID_FILE_ATTRIBUTES) {
        ShowWindow(window_, SW_HIDE);
        SetTimer(window_, kSlowCloseTimer, 1500, nullptr);
        return 0;
      }
      single_.release();
      DestroyWindow(window_);
      return 0;
    case WM_TIMER:
      if (wParam != kSlowCloseTimer) break;
      KillTimer(window_, kSlowCloseTimer);
      single_.release();
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY: {
      const HWND window = window_;
      window_ = counters_ = received_ = nullptr;
      PostQuitMessage(0);
      return DefWindowProcW(window, message, wParam, lParam);
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace hostsim::win32
