/*
 * Holds back the window manager's _NET_WM_PING messages so that the answer goes out only after
 * keys already queued have been handled. It also waits while a holdUntil condition is pending, and
 * for lateMs_ after each ping arrives. The constructor interns both atoms and installs the native
 * filter only if both resolved. The filter copies each ping and starts a poll timer. check waits
 * on the condition or its timeout, then releaseDue answers every ping old enough and the timer
 * stops once none are held.
 */
#include "ping_gate.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstring>

namespace hostsim {

namespace {

xcb_connection_t* connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

unsigned int internAtom(xcb_connection_t* c, const char* name) {
  auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  // With no reply this returns 0, which leaves active_ false.
  if (!reply) return 0;
  const unsigned int atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

PingGate::PingGate() {
  if (xcb_connection_t* c = connection()) {
    wmProtocols_ = internAtom(c, "WM_PROTOCOLS");
    ping_ = internAtom(c, "_NET_WM_PING");
    active_ = wmProtocols_ != 0 && ping_ != 0;
  }
  clock_.start();
  QObject::connect(&poll_, &QTimer::timeout, [this] { check(); });
  if (active_) qGuiApp->installNativeEventFilter(this);
}

PingGate::~PingGate() {
  if (active_ && qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

void PingGate::holdUntil(std::function<bool()> ready, int timeoutMs) {
  // Without X11 nothing is ever held, so the condition is dropped.
  if (!active_) return;
  ready_ = std::move(ready);
  timeoutMs_ = timeoutMs;
  since_.start();
}

bool PingGate::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  // The high bit marks events sent by another client, so it is masked off before the type is
  // compared.
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  auto* client = static_cast<xcb_client_message_event_t*>(message);
  if (client->type != wmProtocols_ || client->format != 32 || client->data.data32[0] != ping_)
    return false;
  // Another program's answer to a ping travels on the root window: not ours to hold.
  if (client->window == xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root)
    return false;
  // Qt would answer while the keys read in the same batch still wait to be delivered; answer
  // from the next turn of the event loop instead, after they have been handled.
  static_assert(sizeof(xcb_client_message_event_t) == 32);
  auto& copy = held_.emplace_back();
  std::memcpy(copy.message.data(), client, copy.message.size());
  copy.arrived = clock_.elapsed();
  // Delayed answers poll every 10 ms; otherwise a zero timer fires on the event loop's next pass.
  if (!poll_.isActive()) poll_.start(lateMs_ > 0 ? 10 : 0);
  return true;
}

void PingGate::check() {
  // While the condition is false and its time is not up, nothing is released. A true condition or
  // a timeout clears it for good.
  if (ready_ && !ready_() && since_.elapsed() < timeoutMs_) {
    return;
  }
  ready_ = nullptr;
  releaseDue();
  if (held_.empty()) poll_.stop();
}

void PingGate::releaseDue() {
  xcb_connection_t* c = connection();
  if (!c) return;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const qint64 now = clock_.elapsed();
  std::vector<Held> later;
  for (const Held& held : held_) {
    // With lateMs_ 200, a ping that arrived at 1000 ms is still kept at 1150 ms and is sent at
    // 1200 ms or later.
    if (now - held.arrived < lateMs_) {
      later.push_back(held);
      continue;
    }
    xcb_client_message_event_t reply;
    std::memcpy(&reply, held.message.data(), sizeof reply);
    // The answer is the ping's own data, addressed to the root window and sent with these masks,
    // as EWMH expects of a pong.
    reply.response_type = XCB_CLIENT_MESSAGE;
    reply.window = root;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&reply));
  }
  held_ = std::move(later);
  // The flush makes the answers leave now rather than whenever the next request is sent.
  xcb_flush(c);
}

}  // namespace hostsim
