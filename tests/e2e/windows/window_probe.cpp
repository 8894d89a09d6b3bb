/*
 * Answers questions about X11 windows from outside the process under test, and sends synthetic
 * mouse input through XTest. Each public function opens its own display connection through open(),
 * queries geometry, map state, window-manager properties or pixels, and lets DisplayPtr close the
 * connection when it returns. While a connection is open, X errors are swallowed, so a window that
 * vanished mid-query makes the call return nullopt or false instead of the default Xlib handler
 * ending the test process. dragBy reads the client rectangle on one connection, then sends its
 * events on a second.
 */
#include "window_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace korobo::e2e {

namespace {

// Swallows every X error, so a request on a missing window only fails that one call.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

using ErrorHandler = int (*)(Display*, XErrorEvent*);

// Closes the connection, its last errors read, then puts back the handler there was before.
struct DisplayCloser {
  // Null when no handler was set before; XSetErrorHandler(nullptr) puts back Xlib's default
  // handler.
  ErrorHandler previous = nullptr;
  void operator()(Display* d) const {
    XCloseDisplay(d);
    XSetErrorHandler(previous);
  }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A window may be gone by the time it is asked about: that is an answer, not a failure. Errors
// are ignored while the connection is open, and only then (the handler is the process's).
DisplayPtr open() {
  const ErrorHandler previous = XSetErrorHandler(ignoreErrors);
  Display* d = XOpenDisplay(nullptr);
  // A null unique_ptr never calls its deleter, so when the connection fails, the handler must be
  // put back here.
  if (!d) XSetErrorHandler(previous);
  return DisplayPtr(d, DisplayCloser{previous});
}

// The stacking list, bottom to top, or the root's children in stacking order without one.
std::vector<Window> stacking(Display* d) {
  std::vector<Window> out;
  const Atom prop = XInternAtom(d, "_NET_CLIENT_LIST_STACKING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Asks for at most 4096 32-bit items; Xlib hands format-32 data back as an array of long, hence
  // the unsigned long cast below.
  if (XGetWindowProperty(d, DefaultRootWindow(d), prop, 0, 4096, False, XA_WINDOW, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    const auto* windows = reinterpret_cast<const unsigned long*>(data);
    out.assign(windows, windows + count);
  }
  if (data) XFree(data);
  // Empty when the window manager publishes no stacking list or the read fails.
  return out;
}

}  // namespace

std::optional<ClientRect> clientRect(unsigned long window) {
  auto d = open();
  if (!d) return std::nullopt;
  XWindowAttributes attrs;
  // Fails, through the swallowed BadWindow error, when the window no longer exists.
  if (!XGetWindowAttributes(d.get(), window, &attrs)) return std::nullopt;
  int x = 0, y = 0;
  Window child = 0;
  // Translating the window's own origin gives the client area's root position; attrs' width and
  // height exclude the border, so the result is the client area alone.
  XTranslateCoordinates(d.get(), window, DefaultRootWindow(d.get()), 0, 0, &x, &y, &child);
  return ClientRect{x, y, attrs.width, attrs.height};
}

bool isViewable(unsigned long window) {
  auto d = open();
  if (!d) return false;
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(d.get(), window, &attrs)) return false;
  // IsViewable needs the window and every ancestor mapped; an unmapped ancestor gives
  // IsUnviewable, so this is false too.
  return attrs.map_state == IsViewable;
}

bool isKeptAbove(unsigned long window) {
  auto d = open();
  if (!d) return false;
  const Atom state = XInternAtom(d.get(), "_NET_WM_STATE", False);
  const Atom above = XInternAtom(d.get(), "_NET_WM_STATE_ABOVE", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(d.get(), window, state, 0, 64, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && format == 32) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    // True only if _NET_WM_STATE_ABOVE is among the first 64 atoms of the state list.
    found = std::find(atoms, atoms + count, above) != atoms + count;
  }
  if (data) XFree(data);
  return found;
}

bool hasDarkPixels(unsigned long window, int x, int y, int width, int height) {
  auto d = open();
  if (!d) return false;
  XImage* image = XGetImage(d.get(), window, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  // XGetImage fails, returning null, when the rectangle does not lie wholly inside the window.
  if (!image) return false;
  bool dark = false;
  for (int j = 0; j < height && !dark; ++j) {
    for (int i = 0; i < width && !dark; ++i) {
      const unsigned long p = XGetPixel(image, i, j);
      // The pixel is read as 0xRRGGBB, and it counts as dark only when all three channels are
      // below 0x40: 0x303030 is dark, 0x404040 or a grey 0x808080 is not.
      const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      dark = r < 0x40 && g < 0x40 && b < 0x40;
    }
  }
  XDestroyImage(image);
  return dark;
}

std::optional<std::vector<unsigned long>> pixelsOf(unsigned long window, int x, int y, int width,
                                                   int height) {
  auto d = open();
  if (!d) return std::nullopt;
  XImage* image = XGetImage(d.get(), window, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  std::vector<unsigned long> pixels;
  // Multiplied as size_t so that a large rectangle cannot overflow int; pixels are stored row by
  // row, index j * width + i.
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) pixels.push_back(XGetPixel(image, i, j));
  XDestroyImage(image);
  return pixels;
}

bool isStackedAbove(unsigned long upper, unsigned long lower) {
  auto d = open();
  if (!d) return false;
  const auto order = stacking(d.get());
  int iu = -1, il = -1;
  for (int i = 0; i < static_cast<int>(order.size()); ++i) {
    if (order[i] == upper) iu = i;
    if (order[i] == lower) il = i;
  }
  // The list runs bottom to top, so a higher index is higher up: for order {a, b, c},
  // isStackedAbove(c, a) finds iu 2 and il 0 and is true; a window missing from the list gives
  // false.
  return iu >= 0 && il >= 0 && iu > il;
}

bool dragBy(unsigned long window, int x, int y, int dx, int dy, int button) {
  // clientRect opens and closes its own connection before this one is opened.
  const auto rect = clientRect(window);
  auto d = open();
  if (!rect || !d) return false;
  const int sx = rect->x + x, sy = rect->y + y;
  XTestFakeMotionEvent(d.get(), -1, sx, sy, CurrentTime);
  XTestFakeButtonEvent(d.get(), static_cast<unsigned>(button), True, CurrentTime);
  // Flushed and waited on, so the press reaches the server before any motion.
  XSync(d.get(), False);
  constexpr int kSteps = 10;
  for (int i = 1; i <= kSteps; ++i) {
    // Integer steps end exactly on the target: with dx 25, step 1 moves 2, step 5 moves 12 and
    // step 10 moves 25; each motion is delayed by 20 ms.
    XTestFakeMotionEvent(d.get(), -1, sx + dx * i / kSteps, sy + dy * i / kSteps, 20);
    XSync(d.get(), False);
  }
  XTestFakeButtonEvent(d.get(), static_cast<unsigned>(button), False, 20);
  XSync(d.get(), False);
  // True once the events are sent; nothing checks what the window did with them.
  return true;
}

}  // namespace korobo::e2e
