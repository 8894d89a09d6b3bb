#include "platform/input_method/session_bus_input_method.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <algorithm>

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

const Service* running() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return nullptr;
  for (const Service& s : kServices)
    if (bus.interface()->isServiceRegistered(QString::fromLatin1(s.name))) return &s;
  return nullptr;
}

QDBusMessage call(const Service& s, const char* method, int timeoutMs = kTimeoutMs) {
  const QDBusMessage message =
      QDBusMessage::createMethodCall(QString::fromLatin1(s.name), QString::fromLatin1(s.path),
                                     QString::fromLatin1(s.interface), QString::fromLatin1(method));
  return QDBusConnection::sessionBus().call(message, QDBus::Block, timeoutMs);
}

}  // namespace

void syncInputMethod(std::chrono::milliseconds timeout) {
  if (timeout.count() <= 0) return;
  if (const Service* s = running())
    (void)call(*s, s->state, static_cast<int>(std::min<long long>(timeout.count(), kTimeoutMs)));
}

std::optional<bool> SessionBusInputMethod::isOn() {
  if (const Service* s = running()) {
    const QDBusReply<int> state = call(*s, s->state);
    // 0: no focused input context, 1: off, 2: on.
    if (!state.isValid() || state.value() == 0) return std::nullopt;
    return state.value() == 2;
  }
  auto ibus = IBusBus::connect();
  if (!ibus) return std::nullopt;
  const auto engine = ibus->globalEngine();
  if (!engine) return std::nullopt;
  if (IBusBus::isKeyboardEngine(*engine)) return false;
  ibusEngineOn_ = *engine;
  return true;
}

bool SessionBusInputMethod::setOn(bool on) {
  if (const Service* s = running())
    return call(*s, on ? s->activate : s->deactivate).type() == QDBusMessage::ReplyMessage;
  auto ibus = IBusBus::connect();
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
