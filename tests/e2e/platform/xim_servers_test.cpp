// The round trip through an XIM server's own event loop, against stand-in servers on a display
// of the test's own: one that answers selection requests as servers do, one that never does, and
// one that has gone but is still listed.

#include "x_session.h"

#include "platform/input_method/xim_servers.h"
#include "platform/x11/xlib_connection.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <thread>

namespace korobo::e2e {
namespace {

// An XIM server as far as the round trip sees it: owns "@server=<name>", is listed in the root's
// XIM_SERVERS, and answers (or not) the selection requests it is sent from its own thread.
class StandInServer {
 public:
  // delay: how long it takes over each request.
  StandInServer(const char* name, bool answers,
                std::chrono::milliseconds delay = std::chrono::milliseconds(0))
      : display_(XOpenDisplay(nullptr)), delay_(delay) {
    if (!display_) return;
    const Window root = DefaultRootWindow(display_);
    window_ = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
    server_ = XInternAtom(display_, (std::string("@server=") + name).c_str(), False);
    XSetSelectionOwner(display_, server_, window_, CurrentTime);
    XChangeProperty(display_, root, XInternAtom(display_, "XIM_SERVERS", False), XA_ATOM, 32,
                    PropModeAppend, reinterpret_cast<const unsigned char*>(&server_), 1);
    XSync(display_, False);
    if (answers) loop_ = std::thread([this] { answer(); });
  }
  ~StandInServer() {
    stop_ = true;
    if (loop_.joinable()) loop_.join();
    if (display_) XCloseDisplay(display_);
  }
  int requests() const { return requests_; }
  // Gone: its selection has no owner any more, its name stays listed.
  void leave() {
    XSetSelectionOwner(display_, server_, None, CurrentTime);
    XSync(display_, False);
  }

 private:
  void answer() {
    while (!stop_) {
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != SelectionRequest) continue;
        std::this_thread::sleep_for(delay_);
        ++requests_;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = event.xselectionrequest.requestor;
        reply.xselection.selection = event.xselectionrequest.selection;
        reply.xselection.target = event.xselectionrequest.target;
        reply.xselection.property = None;
        reply.xselection.time = event.xselectionrequest.time;
        XSendEvent(display_, reply.xselection.requestor, False, NoEventMask, &reply);
        XFlush(display_);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  Display* display_;
  std::chrono::milliseconds delay_;
  Window window_ = 0;
  Atom server_ = 0;
  std::thread loop_;
  std::atomic<bool> stop_ = false;
  std::atomic<int> requests_ = 0;
};

TEST(XimServers, RoundTripWaitsForEveryListedServerThatIsStillThere) {
  XSession session(false);
  ASSERT_TRUE(session.ok()) << session.error();
  xlib::Connection x;
  ASSERT_TRUE(x.isOpen());
  {
    xlib::XimServers none(x);
    EXPECT_FALSE(none.any());
    EXPECT_TRUE(none.roundTrip(std::chrono::milliseconds(100)));  // nothing to wait for
  }
  StandInServer answering("answering", true);
  StandInServer gone("gone", false);
  gone.leave();
  {
    xlib::XimServers servers(x);
    EXPECT_TRUE(servers.any());
    for (int i = 1; i <= 3; ++i) {
      EXPECT_TRUE(servers.roundTrip(std::chrono::seconds(5)));
      EXPECT_EQ(answering.requests(), i);
    }
  }
  StandInServer silent("silent", false);
  xlib::XimServers servers(x);
  EXPECT_FALSE(servers.roundTrip(std::chrono::milliseconds(200)));
}

// A wait that ended before the answer came: the next one still waits for its own answer, not the
// late one of before.
TEST(XimServers, AnAnswerThatCameLateDoesNotEndTheNextWait) {
  XSession session(false);
  ASSERT_TRUE(session.ok()) << session.error();
  xlib::Connection x;
  ASSERT_TRUE(x.isOpen());
  StandInServer slow("slow", true, std::chrono::milliseconds(300));
  xlib::XimServers servers(x);
  servers.ask();
  EXPECT_FALSE(servers.answered(std::chrono::milliseconds(20)));
  servers.ask();
  EXPECT_TRUE(servers.answered(std::chrono::seconds(5)));
  EXPECT_EQ(slow.requests(), 2);
  // Nothing is owed any more: the next round trip is one answer.
  EXPECT_TRUE(servers.roundTrip(std::chrono::seconds(5)));
  EXPECT_EQ(slow.requests(), 3);
}

}  // namespace
}  // namespace korobo::e2e
