#pragma once

// One Xlib connection and what the back ends ask of the window system. Plain C++ on purpose:
// Xlib's macros (None, Bool, Status, KeyPress) clash with Qt headers, so no Qt here and no Xlib
// in the headers.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace korobo::xlib {

using XWindow = unsigned long;

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct TopLevel {
  XWindow window = 0;  // the client window (the one with the title)
  std::string title;   // UTF-8
};

class Connection {
 public:
  Connection();  // opens $DISPLAY
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool isOpen() const { return display_ != nullptr; }
  _XDisplay* display() const { return display_; }
  XWindow root() const { return root_; }

  // Client windows that are shown: managed (normal or iconic) under a window manager, mapped
  // children of the root without one. Override-redirect windows (menus, tooltips) are left out.
  std::vector<TopLevel> topLevels();
  std::string title(XWindow window);

  bool windowManagerSupports(const char* atomName);
  bool windowManagerRunning();

  // Asks for the focus and waits until it is on the window or one of its children. The window
  // manager is told the X server time of the request (0: none known).
  bool activate(XWindow window, std::chrono::milliseconds timeout, unsigned long time = 0);
  bool focusIsOn(XWindow window);

  struct Client {
    XWindow window = 0;
    bool answersPing = false;  // lists _NET_WM_PING in its WM_PROTOCOLS
  };
  // The client that holds the keyboard focus, climbed from the focus window to the first
  // ancestor that speaks WM_PROTOCOLS; nothing when the focus is on no window.
  std::optional<Client> focusedClient();

  // The child of the root that holds the window: the window manager's frame, or the window.
  std::optional<XWindow> rootChildOf(XWindow window);
  std::optional<Rect> frameRect(XWindow window);

  bool hasProtocol(XWindow window, const char* protocolName);
  // Whether the server has the XTest extension; asked once.
  bool hasXTest();
  // The layout and variant of the keyboard's active group, as setxkbmap named them
  // (_XKB_RULES_NAMES); nothing when the server does not say.
  struct Layout {
    std::string layout;
    std::string variant;
  };
  std::optional<Layout> activeLayout();
  // The process that owns the window, as it announces itself (_NET_WM_PID).
  std::optional<long> windowPid(XWindow window);
  // The X server time of the user's last key or click in the window (_NET_WM_USER_TIME, on the
  // window its _NET_WM_USER_TIME_WINDOW names if it has one); nothing when it has none.
  std::optional<unsigned long> userTime(XWindow window);
  // The X server's time now, from a property change of a window of ours; nothing when the
  // server does not answer in time.
  std::optional<unsigned long> serverTime();
  // A _NET_WM_PING round trip: true once answered, or once the window went away.
  bool pingAndWait(XWindow window, std::chrono::milliseconds timeout);

  unsigned long atom(const char* name);
  void sync();

  // Called every half second or so while a wait on this connection runs (the waits above, and
  // those of whoever calls waiting() in its own): the caller's sign of life through long waits.
  void setWaitTick(std::function<void()> tick) { waitTick_ = std::move(tick); }
  void waiting();
  // The longest a wait here blocks before it calls waiting() again.
  static constexpr std::chrono::milliseconds kWaitSlice{250};

  // A window property as the server holds it: items of 32 bits (atoms, windows, cardinals) or
  // of 8 (text). Nothing when the window or the property is not there, or the property is of
  // another type (a type of 0 takes any); at most maxItems items are read.
  struct Property {
    unsigned long type = 0;
    std::vector<long> items32;
    std::string items8;
  };
  std::optional<Property> property(XWindow window, unsigned long name, unsigned long type,
                                   long maxItems);

 private:
  std::optional<long> cardinalProperty(XWindow window, unsigned long property, unsigned long type);
  std::optional<XWindow> parentOf(XWindow window);
  std::optional<XWindow> findClient(XWindow window, int depth);
  // The atoms of the window's WM_PROTOCOLS (one request).
  std::vector<unsigned long> protocols(XWindow window);

  _XDisplay* display_ = nullptr;
  XWindow root_ = 0;
  long pingSerial_ = 0;
  std::optional<bool> xtest_;
  std::function<void()> waitTick_;
  std::chrono::steady_clock::time_point nextTick_{};
  XWindow timeWindow_ = 0;  // never shown; its property changes tell the server time
};

// Whether X server time a is later than b; the times wrap every 49.7 days.
inline bool timeIsLater(unsigned long a, unsigned long b) {
  return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b)) > 0;
}

}  // namespace korobo::xlib
