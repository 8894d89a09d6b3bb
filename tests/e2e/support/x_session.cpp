/*
 * Starts a private Xvfb server, learns its display number through a pipe, and optionally starts
 * openbox or mutter, polling until the window manager announces itself. The constructor saves
 * DISPLAY and XDG_RUNTIME_DIR before pointing them at a fresh runtime folder and the new display.
 * The destructor ends the window manager, then mutter's session bus, then the server, restores
 * both variables and deletes the runtime folder. Any failure leaves a message in error_.
 */
#include "x_session.h"

#include "process_control.h"
#include "session_bus.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace korobo::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Installed only while polling for the window manager. A check window that vanishes between the
// two reads would otherwise raise BadWindow through the default handler, which ends the process.
int xErrorIgnored(Display*, XErrorEvent*) { return 0; }

// The window manager has announced itself: _NET_SUPPORTING_WM_CHECK on the root names a window
// that names itself.
bool windowManagerAnnounced(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  auto read = [&](Window w) -> Window {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window result = 0;
    if (XGetWindowProperty(display, w, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_WINDOW && count == 1 && data)
      result = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return result;
  };
  // A stale property left on the root fails here: the window it names must carry the same property
  // pointing back at itself.
  const Window child = read(DefaultRootWindow(display));
  return child != 0 && read(child) == child;
}

}  // namespace

XSession::XSession(WindowManager windowManager) {
  oldDisplay_ = environmentValue("DISPLAY");
  oldRuntimeDir_ = environmentValue("XDG_RUNTIME_DIR");
  char pattern[] = "/tmp/korobo-e2e-runtime-XXXXXX";
  if (const char* made = ::mkdtemp(pattern)) {
    runtimeDir_ = made;
    ::setenv("XDG_RUNTIME_DIR", made, 1);
  }
  // DISPLAY is set only once the server has reported its number; on failure it keeps its old
  // value.
  if (!startServer()) return;
  ::setenv("DISPLAY", display_.c_str(), 1);
  if (windowManager != WindowManager::Absent) startWindowManager(windowManager);
}

XSession::~XSession() {
  if (windowManager_ > 0) endProcess(windowManager_);
  bus_.reset();
  if (server_ > 0) endProcess(server_);
  restoreEnvironment("DISPLAY", oldDisplay_);
  restoreEnvironment("XDG_RUNTIME_DIR", oldRuntimeDir_);
  std::error_code ec;
  if (!runtimeDir_.empty()) std::filesystem::remove_all(runtimeDir_, ec);
}

bool XSession::startServer() {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    error_ = "pipe failed";
    return false;
  }
  // Only the pipe's write end is passed down; with -displayfd, Xvfb writes its display number and
  // a newline there.
  server_ = spawnProcess({"/usr/bin/Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                          "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                         {.inherit = pipeFds[1]});
  ::close(pipeFds[1]);
  std::string number;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (number.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // The remaining time is recomputed on every pass, so the whole wait is capped at 20 s (not
    // scaled) even when poll returns early.
    if (left <= 0) break;
    pollfd fd{pipeFds[0], POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
    char buf[32];
    const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  if (number.find('\n') == std::string::npos) {
    error_ = "Xvfb did not report its display";
    return false;
  }
  // Built from a character and an append: GCC 12 warns falsely (-Wrestrict) at -O2 about copying
  // a literal into the string here.
  display_.assign(1, ':');
  // "99\n" from Xvfb becomes ":99"; anything after the first newline is dropped.
  display_.append(number, 0, number.find('\n'));
  return true;
}

bool XSession::startWindowManager(WindowManager which) {
  const char* name = which == WindowManager::Mutter ? "mutter" : "openbox";
  if (which == WindowManager::Mutter) {
    // The bus is created before mutter is spawned, so mutter inherits the bus address that
    // SessionBus sets in the environment.
    bus_ = std::make_unique<SessionBus>();
    if (!bus_->ok()) {
      error_ = "no session bus for mutter";
      return false;
    }
    windowManager_ = spawnProcess({"/usr/bin/mutter", "--x11", "--replace", "--sm-disable"});
  } else {
    windowManager_ = spawnProcess({"/usr/bin/openbox", "--sm-disable"});
  }
  Display* display = XOpenDisplay(display_.c_str());
  if (!display) {
    error_ = "cannot open " + display_;
    return false;
  }
  auto* previous = XSetErrorHandler(xErrorIgnored);
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  bool up = false;
  while (!(up = windowManagerAnnounced(display)) && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The round trip delivers any pending errors to the ignoring handler before the previous one is
  // put back.
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  if (!up) error_ = std::string(name) + " did not start";
  return up;
}

}  // namespace korobo::e2e
