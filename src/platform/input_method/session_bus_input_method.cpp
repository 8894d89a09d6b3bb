#include "platform/input_method/session_bus_input_method.h"

#include "platform/input_method/xim_servers.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace korobo {

namespace {

// fcitx5, then fcitx 4: service, object, interface, and the names of the three calls.
struct Service {
  const char* name;
  const char* path;
  const char* interface;
  const char* state;
  const char* activate;
  const char* deactivate;
};
constexpr Service kServices[] = {
    {"org.fcitx.Fcitx5", "/controller", "org.fcitx.Fcitx.Controller1", "State", "Activate",
     "Deactivate"},
    {"org.fcitx.Fcitx", "/inputmethod", "org.fcitx.Fcitx.InputMethod", "GetCurrentState",
     "ActivateIM", "InactivateIM"},
};
// An input method that does not answer at once is left alone rather than waited on.
constexpr int kTimeoutMs = 500;

bool registered(const Service& s) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  return bus.isConnected() && bus.interface() &&
         bus.interface()->isServiceRegistered(QString::fromLatin1(s.name));
}

const Service* running() {
  for (const Service& s : kServices)
    if (registered(s)) return &s;
  return nullptr;
}

const Service* serviceOf(InputMethodKind kind) {
  switch (kind) {
    case InputMethodKind::Fcitx5:
      return &kServices[0];
    case InputMethodKind::Fcitx4:
      return &kServices[1];
    case InputMethodKind::IBus:
    case InputMethodKind::None:
      break;
  }
  return nullptr;
}

QDBusMessage call(const Service& s, const char* method, int timeoutMs = kTimeoutMs) {
  const QDBusMessage message =
      QDBusMessage::createMethodCall(QString::fromLatin1(s.name), QString::fromLatin1(s.path),
                                     QString::fromLatin1(s.interface), QString::fromLatin1(method));
  return QDBusConnection::sessionBus().call(message, QDBus::Block, timeoutMs);
}

}  // namespace

InputMethodSync::InputMethodSync() {
  if (const Service* s = running()) service_ = static_cast<int>(s - kServices);
}

void InputMethodSync::wait(std::chrono::milliseconds timeout) const {
  if (timeout.count() <= 0 || service_ < 0) return;
  const Service& s = kServices[service_];
  (void)call(s, s.state, static_cast<int>(std::min<long long>(timeout.count(), kTimeoutMs)));
}

std::optional<std::string> SessionBusInputMethod::focusedModifiers() {
  if (const auto focused = x_.focusedClient())
    if (const auto pid = x_.windowPid(focused->window); pid && *pid > 0) {
      std::ifstream file("/proc/" + std::to_string(*pid) + "/environ", std::ios::binary);
      const std::string environ{std::istreambuf_iterator<char>(file), {}};
      // Unreadable (another user's process, or gone): as Korobo would have started it.
      if (file.is_open() && !environ.empty()) return modifiersInEnvironment(environ);
    }
  if (const char* own = std::getenv("XMODIFIERS")) return std::string(own);
  return std::nullopt;
}

InputMethodKind SessionBusInputMethod::chosen(std::optional<IBusBus>& ibus) {
  // ibus is asked for only when it is the one: its connection costs more than a name lookup.
  const InputMethodsRunning found{registered(kServices[0]), registered(kServices[1]), true};
  const InputMethodKind kind =
      chooseInputMethod(focusedModifiers(), xlib::ximServerNames(x_), found);
  if (kind != InputMethodKind::IBus) return kind;
  ibus = IBusBus::connect();
  return ibus ? kind : InputMethodKind::None;
}

std::optional<bool> SessionBusInputMethod::isOn() {
  std::optional<IBusBus> ibus;
  const InputMethodKind kind = chosen(ibus);
  if (const Service* s = serviceOf(kind)) {
    const QDBusReply<int> state = call(*s, s->state);
    // 0: no focused input context, 1: off, 2: on.
    if (!state.isValid() || state.value() == 0) return std::nullopt;
    return state.value() == 2;
  }
  if (!ibus) return std::nullopt;
  const auto engine = ibus->globalEngine();
  if (!engine) return std::nullopt;
  if (IBusBus::isKeyboardEngine(*engine)) return false;
  ibusEngineOn_ = *engine;
  return true;
}

bool SessionBusInputMethod::setOn(bool on) {
  std::optional<IBusBus> ibus;
  const InputMethodKind kind = chosen(ibus);
  if (const Service* s = serviceOf(kind))
    return call(*s, on ? s->activate : s->deactivate).type() == QDBusMessage::ReplyMessage;
  return ibus && setIBusOn(*ibus, on);
}

bool SessionBusInputMethod::setIBusOn(IBusBus& ibus, bool on) {
  const auto engine = ibus.globalEngine();
  if (on) {
    if (engine && !IBusBus::isKeyboardEngine(*engine)) return true;
    QString wanted = ibusEngineOn_;
    if (wanted.isEmpty()) {
      const QStringList engines = ibus.activeEngines();
      const auto it = std::ranges::find_if(
          engines, [](const QString& name) { return !IBusBus::isKeyboardEngine(name); });
      if (it == engines.end()) return false;
      wanted = *it;
    }
    return ibus.setGlobalEngine(wanted);
  }
  if (!engine || IBusBus::isKeyboardEngine(*engine)) return true;
  // The keyboard engine of the layout in use: switching to another layout's would retype the
  // user's keys (ibus's panel sets the engine's layout on the display).
  const auto layout = x_.activeLayout();
  const auto keyboard = layout ? ibus.keyboardEngineFor(QString::fromStdString(layout->layout),
                                                        QString::fromStdString(layout->variant))
                               : std::nullopt;
  if (!keyboard) return false;
  if (!ibus.setGlobalEngine(*keyboard)) return false;
  ibusEngineOn_ = *engine;
  return true;
}

void SessionBusInputMethod::openFor(std::optional<WindowId> window) {
  // The new-mail window has the focus once the keys that opened it have been processed.
  if (window) (void)setOn(true);
}

}  // namespace korobo
