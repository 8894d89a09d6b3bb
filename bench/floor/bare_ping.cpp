/*
 * Times X round trips on a private connection: `send` drains stale events, stamps a fresh serial
 * into a _NET_WM_PING client message and flushes it, and `waitForAnswer` reads events until one
 * carries that window and serial back or the deadline passes. `ping` times send plus wait, and
 * `keyThenPing` first has XTest press and release Down. The serial is the only state shared
 * between the calls, and it ties each answer to the ping that asked for it.
 */
#include "bare_ping.h"

#include "platform/x11/xlib_connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <poll.h>

namespace korobo::bench {

using Clock = std::chrono::steady_clock;

BarePing::BarePing() : x_(std::make_unique<xlib::Connection>()) {
  if (!x_->isOpen()) return;
  // The answer to a ping is sent to the root window, so this one selection, made before the first
  // ping and pushed through by XSync, lets every later wait receive it.
  XSelectInput(x_->display(), x_->root(), SubstructureNotifyMask);
  XSync(x_->display(), False);
}

BarePing::~BarePing() = default;

bool BarePing::ok() const { return x_->isOpen(); }

bool BarePing::send(unsigned long window) {
  Display* d = x_->display();
  while (XPending(d) > 0) {  // what came since the last wait is stale
    XEvent stale;
    XNextEvent(d, &stale);
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = x_->atom("WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(x_->atom("_NET_WM_PING"));
  event.xclient.data.l[1] = CurrentTime;
  event.xclient.data.l[2] = static_cast<long>(window);
  // The answering client echoes the data back, so the serial in l[3] tells this ping's answer from
  // a late answer to an earlier one.
  event.xclient.data.l[3] = ++serial_;
  XSendEvent(d, window, False, NoEventMask, &event);
  XFlush(d);
  return true;
}

bool BarePing::waitForAnswer(unsigned long window, Clock::time_point deadline) {
  Display* d = x_->display();
  const Atom protocols = x_->atom("WM_PROTOCOLS");
  for (;;) {
    while (XPending(d) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      if (event.type == ClientMessage && event.xclient.message_type == protocols &&
          static_cast<unsigned long>(event.xclient.data.l[2]) == window &&
          event.xclient.data.l[3] == serial_)
        return true;
    }
    // duration_cast truncates, so less than 1 ms left counts as none: 0.9 ms left returns false.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left.count()));
  }
}

std::optional<double> BarePing::ping(unsigned long window, std::chrono::milliseconds timeout) {
  const auto start = Clock::now();
  if (!send(window) || !waitForAnswer(window, start + timeout)) return std::nullopt;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::optional<double> BarePing::keyThenPing(unsigned long window,
                                            std::chrono::milliseconds timeout) {
  Display* d = x_->display();
  const KeyCode down = XKeysymToKeycode(d, XK_Down);
  // The clock starts before the key, so the figure covers the key's delivery as well as the ping's
  // round trip.
  const auto start = Clock::now();
  XTestFakeKeyEvent(d, down, True, CurrentTime);
  XTestFakeKeyEvent(d, down, False, CurrentTime);
  if (!send(window) || !waitForAnswer(window, start + timeout)) return std::nullopt;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace korobo::bench
