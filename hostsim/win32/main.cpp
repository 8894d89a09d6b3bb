// The Win32 stand-in host "Mimitto2001", for Wine: a window to drive, a log of what it received.
// An ANSI program, as the real host is: the A functions, its texts CP932 bytes.

#include "host_log.h"
#include "host_window.h"
#include "key_watcher.h"
#include "single_instance.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace {

// In the ANSI code page, as every path of this ANSI program.
std::string ownExecutable() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  using namespace hostsim::win32;
  const std::string executable = ownExecutable();
  const std::string folder = executable.substr(0, executable.find_last_of("\\/"));
  HostLog log(folder + "\\hostsim.log");
  // Another program of the prefix, for the tests: one line with the clocks it reads, no window.
  if (std::string_view(commandLine) == "/clock") {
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
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (host.preTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  log.write(L"exit");
  return static_cast<int>(msg.wParam);
}
