#include "platform/x11/xlib_connection.h"

#include "platform/x11/xlib_error_trap.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <poll.h>

#include <algorithm>
#include <thread>

namespace korobo::xlib {

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kNormalState = 1;
constexpr long kIconicState = 3;
constexpr long kSourcePager = 2;  // _NET_ACTIVE_WINDOW from a pager: honoured without checks

// Frees what Xlib allocated on every exit path.
template <class T>
struct XFreeGuard {
  T* data = nullptr;
  ~XFreeGuard() {
    if (data) XFree(data);
  }
};

int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

Connection::Connection() {
  display_ = XOpenDisplay(nullptr);
  if (!display_) return;
  root_ = DefaultRootWindow(display_);
}

Connection::~Connection() {
  if (display_) XCloseDisplay(display_);
}

unsigned long Connection::atom(const char* name) { return XInternAtom(display_, name, False); }

void Connection::sync() {
  if (display_) XSync(display_, False);
}

std::optional<Connection::Property> Connection::property(XWindow window, unsigned long name,
                                                         unsigned long type, long maxItems) {
  if (!display_) return std::nullopt;
  ErrorTrap trap(display_);
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  XFreeGuard<unsigned char> data;
  if (XGetWindowProperty(display_, window, name, 0, maxItems, False, type, &actualType, &format,
                         &count, &after, &data.data) != Success ||
      trap.failed() || actualType == None || (type != AnyPropertyType && actualType != type))
    return std::nullopt;
  Property found{actualType, {}, {}};
  if (data.data && format == 32) {
    // Xlib hands items of 32 bits over as longs.
    const auto* items = reinterpret_cast<const long*>(data.data);
    found.items32.assign(items, items + count);
  } else if (data.data && format == 8) {
    found.items8.assign(reinterpret_cast<const char*>(data.data), count);
  }
  return found;
}

std::optional<long> Connection::cardinalProperty(XWindow window, unsigned long name,
                                                 unsigned long type) {
  const auto found = property(window, name, type, 1);
  if (!found || found->items32.empty()) return std::nullopt;
  return found->items32.front();
}

std::optional<Connection::Layout> Connection::activeLayout() {
  const auto rules = property(root_, atom("_XKB_RULES_NAMES"), XA_STRING, 1024);
  if (!rules || rules->items8.empty()) return std::nullopt;
  // rules, model, layout, variant, options: NUL-separated; layout and variant are lists by group.
  std::vector<std::string> fields;
  const std::string& text = rules->items8;
  for (std::size_t i = 0, start = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\0') {
      fields.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  if (fields.size() < 4) return std::nullopt;
  XkbStateRec state{};
  const int group = XkbGetState(display_, XkbUseCoreKbd, &state) == Success ? state.group : 0;
  auto nth = [](const std::string& list, int n) {
    std::size_t from = 0;
    for (int i = 0; i < n; ++i) {
      from = list.find(',', from);
      if (from == std::string::npos) return std::string();
      ++from;
    }
    return list.substr(from, list.find(',', from) - from);
  };
  Layout layout{nth(fields[2], group), nth(fields[3], group)};
  if (layout.layout.empty()) return std::nullopt;
  return layout;
}

std::optional<long> Connection::windowPid(XWindow window) {
  if (!display_) return std::nullopt;
  return cardinalProperty(window, atom("_NET_WM_PID"), XA_CARDINAL);
}

std::optional<XWindow> Connection::parentOf(XWindow window) {
  ErrorTrap trap(display_);
  Window rootReturn = 0, parent = 0;
  XFreeGuard<Window> children;
  unsigned int count = 0;
  if (!XQueryTree(display_, window, &rootReturn, &parent, &children.data, &count))
    return std::nullopt;
  if (trap.failed()) return std::nullopt;
  return parent;
}

std::optional<XWindow> Connection::findClient(XWindow window, int depth) {
  if (property(window, atom("WM_STATE"), AnyPropertyType, 0)) return window;
  if (depth == 0) return std::nullopt;
  ErrorTrap trap(display_);
  Window rootReturn = 0, parent = 0;
  XFreeGuard<Window> children;
  unsigned int count = 0;
  if (!XQueryTree(display_, window, &rootReturn, &parent, &children.data, &count)) return {};
  for (unsigned int i = 0; i < count; ++i) {
    if (auto found = findClient(children.data[i], depth - 1)) return found;
  }
  return std::nullopt;
}

std::vector<TopLevel> Connection::topLevels() {
  std::vector<TopLevel> result;
  if (!display_) return result;
  std::vector<Window> rootChildren;
  {
    ErrorTrap trap(display_);
    Window rootReturn = 0, parent = 0;
    XFreeGuard<Window> children;
    unsigned int count = 0;
    if (!XQueryTree(display_, root_, &rootReturn, &parent, &children.data, &count)) return result;
    rootChildren.assign(children.data, children.data + count);
  }
  const Atom wmState = atom("WM_STATE");
  for (Window child : rootChildren) {
    XWindowAttributes attributes;
    {
      ErrorTrap trap(display_);
      if (!XGetWindowAttributes(display_, child, &attributes) || trap.failed()) continue;
    }
    if (attributes.override_redirect) continue;
    if (auto client = findClient(child, 3)) {
      const auto state = cardinalProperty(*client, wmState, wmState);
      if (state && (*state == kNormalState || *state == kIconicState))
        result.push_back({*client, title(*client)});
    } else if (attributes.map_state == IsViewable) {
      result.push_back({child, title(child)});
    }
  }
  return result;
}

std::string Connection::title(XWindow window) {
  if (auto name = property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 1024))
    return std::move(name->items8);
  ErrorTrap trap(display_);
  // WM_NAME may be STRING (Latin-1) or COMPOUND_TEXT (Wine): decode, never take raw bytes.
  XTextProperty property{};
  if (!XGetWMName(display_, window, &property) || !property.value) return {};
  XFreeGuard<unsigned char> value{property.value};
  char** list = nullptr;
  int count = 0;
  std::string text;
  if (Xutf8TextPropertyToTextList(display_, &property, &list, &count) >= Success && list) {
    for (int i = 0; i < count; ++i) text += list[i];
    XFreeStringList(list);
  }
  return text;
}

bool Connection::windowManagerSupports(const char* atomName) {
  if (!display_) return false;
  const auto supported = property(root_, atom("_NET_SUPPORTED"), XA_ATOM, 4096);
  return supported && std::ranges::find(supported->items32, static_cast<long>(atom(atomName))) !=
                          supported->items32.end();
}

bool Connection::windowManagerRunning() {
  if (!display_) return false;
  const auto check = cardinalProperty(root_, atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW);
  if (!check || *check == 0) return false;
  // A stale property from a window manager that has gone names a window that no longer exists.
  const auto again =
      cardinalProperty(static_cast<XWindow>(*check), atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW);
  return again && *again == *check;
}

bool Connection::focusIsOn(XWindow window) {
  Window focus = 0;
  int revert = 0;
  {
    ErrorTrap trap(display_);
    XGetInputFocus(display_, &focus, &revert);
  }
  // PointerRoot (1) and None (0) are no window.
  for (int hops = 0; focus > PointerRoot && focus != root_ && hops < 64; ++hops) {
    if (focus == window) return true;
    const auto parent = parentOf(focus);
    if (!parent) return false;
    focus = *parent;
  }
  return false;
}

bool Connection::activate(XWindow window, std::chrono::milliseconds timeout, unsigned long time) {
  if (!display_) return false;
  {
    ErrorTrap trap(display_);
    if (windowManagerRunning() && windowManagerSupports("_NET_ACTIVE_WINDOW")) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
      event.xclient.format = 32;
      event.xclient.data.l[0] = kSourcePager;
      // mutter takes 0 for a buggy client's, and ignores a time before the last user input.
      event.xclient.data.l[1] = static_cast<long>(time);
      event.xclient.data.l[2] = 0;
      XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
      XRaiseWindow(display_, window);
      XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    }
    if (trap.failed()) return false;
  }
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (focusIsOn(window)) return true;
    if (Clock::now() >= deadline) return false;
    waiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void Connection::waiting() {
  if (!waitTick_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextTick_) return;
  nextTick_ = now + std::chrono::milliseconds(500);
  waitTick_();
}

std::optional<unsigned long> Connection::userTime(XWindow window) {
  if (!display_) return std::nullopt;
  // Where the window manager supports it, Qt keeps the time on a window of its own.
  XWindow holder = window;
  if (const auto named = cardinalProperty(window, atom("_NET_WM_USER_TIME_WINDOW"), XA_WINDOW);
      named && *named != 0)
    holder = static_cast<XWindow>(*named);
  const auto time = cardinalProperty(holder, atom("_NET_WM_USER_TIME"), XA_CARDINAL);
  // 0 says the window is not to be activated at all, not when.
  if (!time || *time == 0) return std::nullopt;
  return static_cast<unsigned long>(*time) & 0xffffffffUL;
}

std::optional<unsigned long> Connection::serverTime() {
  if (!display_) return std::nullopt;
  ErrorTrap trap(display_);
  if (!timeWindow_) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    timeWindow_ = XCreateWindow(display_, root_, -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                                CopyFromParent, CWEventMask, &attributes);
  }
  const Atom name = atom("KOROBO_SERVER_TIME");
  // Appending nothing changes nothing but still tells the time.
  XChangeProperty(display_, timeWindow_, name, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XFlush(display_);
  const auto deadline = Clock::now() + std::chrono::milliseconds(1000);
  for (;;) {
    XEvent event;
    while (XCheckTypedWindowEvent(display_, timeWindow_, PropertyNotify, &event))
      if (event.xproperty.atom == name) return event.xproperty.time;
    if (trap.failedSoFar() || Clock::now() >= deadline) return std::nullopt;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    ::poll(&fd, 1, millisecondsLeft(deadline));
  }
}

std::optional<Connection::Client> Connection::focusedClient() {
  if (!display_) return std::nullopt;
  Window focus = 0;
  int revert = 0;
  {
    ErrorTrap trap(display_);
    XGetInputFocus(display_, &focus, &revert);
  }
  const Atom deleteWindow = atom("WM_DELETE_WINDOW");
  const Atom ping = atom("_NET_WM_PING");
  for (int hops = 0; focus > PointerRoot && focus != root_ && hops < 64; ++hops) {
    const auto list = protocols(focus);
    const bool answersPing = std::find(list.begin(), list.end(), ping) != list.end();
    if (answersPing || std::find(list.begin(), list.end(), deleteWindow) != list.end())
      return Client{focus, answersPing};
    const auto parent = parentOf(focus);
    if (!parent) break;
    focus = *parent;
  }
  return std::nullopt;
}

std::optional<XWindow> Connection::rootChildOf(XWindow window) {
  if (!display_ || window == 0 || window == root_) return std::nullopt;
  for (int hops = 0; hops < 64; ++hops) {
    const auto parent = parentOf(window);
    if (!parent || *parent == 0) return std::nullopt;
    if (*parent == root_) return window;
    window = *parent;
  }
  return std::nullopt;
}

std::optional<Rect> Connection::frameRect(XWindow window) {
  const auto frame = rootChildOf(window);
  if (!frame) return std::nullopt;
  ErrorTrap trap(display_);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, *frame, &attributes) || trap.failed()) return std::nullopt;
  // The frame's parent is the root, so its position is already in screen coordinates; the
  // border lies outside the size.
  return Rect{attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
              attributes.height + 2 * attributes.border_width};
}

std::vector<unsigned long> Connection::protocols(XWindow window) {
  ErrorTrap trap(display_);
  Atom* atoms = nullptr;
  int count = 0;
  if (!XGetWMProtocols(display_, window, &atoms, &count)) return {};
  XFreeGuard<Atom> guard{atoms};
  return std::vector<unsigned long>(atoms, atoms + count);
}

bool Connection::hasProtocol(XWindow window, const char* protocolName) {
  const auto list = protocols(window);
  return std::find(list.begin(), list.end(), atom(protocolName)) != list.end();
}

bool Connection::hasXTest() {
  if (!display_) return false;
  if (!xtest_) {
    int event = 0, error = 0, major = 0, minor = 0;
    xtest_ = XTestQueryExtension(display_, &event, &error, &major, &minor) != 0;
  }
  return *xtest_;
}

bool Connection::pingAndWait(XWindow window, std::chrono::milliseconds timeout) {
  if (!display_) return false;
  const Atom wmProtocols = atom("WM_PROTOCOLS");
  const Atom ping = atom("_NET_WM_PING");
  const long serial = ++pingSerial_;
  // Whatever arrived since the last wait is stale.
  while (XPending(display_) > 0) {
    XEvent stale;
    XNextEvent(display_, &stale);
  }
  // One trap for the whole wait: an error for the requests below (the window is gone already)
  // comes back ahead of anything that follows them, so the wait sees it without a sync.
  ErrorTrap trap(display_);
  // The answer comes back to the root window; listen there only while waiting, so that events
  // do not pile up in between.
  XSelectInput(display_, root_, SubstructureNotifyMask);
  // Tells us when the window goes away (Alt+F4), which ends the wait as well.
  XSelectInput(display_, window, StructureNotifyMask);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = wmProtocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(ping);
  event.xclient.data.l[1] = CurrentTime;
  event.xclient.data.l[2] = static_cast<long>(window);
  event.xclient.data.l[3] = serial;  // clients send the whole message back
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
  // Before the trap goes: its last sync takes the errors of these as well.
  struct Unselect {
    Connection& c;
    XWindow w;
    ~Unselect() {
      XSelectInput(c.display_, w, NoEventMask);
      XSelectInput(c.display_, c.root_, NoEventMask);
    }
  } unselect{*this, window};

  const auto deadline = Clock::now() + timeout;
  for (;;) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == ClientMessage && event.xclient.message_type == wmProtocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == ping &&
          static_cast<XWindow>(event.xclient.data.l[2]) == window &&
          (event.xclient.data.l[3] == serial || event.xclient.data.l[3] == 0))
        return true;
      if ((event.type == DestroyNotify && event.xdestroywindow.window == window) ||
          (event.type == UnmapNotify && event.xunmap.window == window))
        return true;
    }
    if (trap.failedSoFar()) return true;  // the window was gone before the ping reached it
    const int left = millisecondsLeft(deadline);
    if (left == 0) return false;
    waiting();
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    ::poll(&fd, 1, std::min(left, static_cast<int>(kWaitSlice.count())));
  }
}

}  // namespace korobo::xlib
