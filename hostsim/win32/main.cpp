// The Win32 stand-in host "Mimitto2001", for Wine: a window to drive, a log of what it received.

#include "host_log.h"
#include "host_window.h"
#include "key_watcher.h"
#include "single_instance.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace {

std::wstring ownExecutable() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int show) {
  using namespace hostsim::win32;
  const std::wstring executable = ownExecutable();
  const std::wstring folder = executable.substr(0, executable.find_last_of(L"\\/"));
  HostLog log(folder + L"\\hostsim.log");
  // Another program of the prefix, for the tests: one line with the clocks it reads, no window.
  if (std::wstring_view(commandLine) == L"/clock") {
    log.write(L"clock-probe");
    return 0;
  }
  log.write(L"started");

  SingleInstance single(folder);
  if (!single.claim()) {
    log.write(L"already-running");
    return 0;
  }

  HostWindow host(instance, folder, executable, single, log);
  if (!host.window()) return 1;
  KeyWatcher keys([&host](const KeyPress& key) { host.onKey(key); });
  host.show(show);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (host.preTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  log.write(L"exit");
  return static_cast<int>(msg.wParam);
}
