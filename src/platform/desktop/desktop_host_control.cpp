#include "platform/desktop/desktop_host_control.h"

#include "platform/host_clock/faketime_host_clock.h"

#include "platform/input_method/session_bus_input_method.h"
#include "platform/input_method/xim_servers.h"
#include "platform/process/host_locale.h"
#include "platform/process/process_launch.h"
#include "platform/qt/own_window_keys.h"
#include "platform/x11/keysyms.h"
#include "platform/x11/title_match.h"
#include "platform/x11/xlib_connection.h"
#include "platform/x11/xlib_keyboard.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <unistd.h>

namespace korobo {

namespace {

using namespace std::chrono_literals;

// How long the focus may take to arrive after an activation request: a host under Wine that is
// busy, or whose Wine session is still coming up, takes seconds to take it.
constexpr auto kActivationTimeout = 10000ms;
// How long a target may take to answer the ping after the keys; a host that does not answer
// in time has still been sent its keys.
constexpr auto kPingTimeout = 3000ms;
// How often a start is looked at while waiting for it.
constexpr auto kStartPoll = 20ms;
// The input method's answer on its bus, in the round trip after a key.
constexpr auto kInputMethodCallTimeout = 500ms;
// Without a ping to wait on: after the server has the keys, give the target a moment.
constexpr auto kSettle = 15ms;
// How often the windows are looked at while one is awaited.
constexpr auto kWindowPoll = 5ms;

std::optional<std::string> environmentValue(const std::string& name) {
  if (const char* value = std::getenv(name.c_str())) return std::string(value);
  return std::nullopt;
}

Result<std::vector<xlib::Stroke>> toStrokes(const KeySequence& keys) {
  std::vector<xlib::Stroke> strokes;
  strokes.reserve(keys.events.size());
  for (const KeyEvent& event : keys.events) {
    xlib::Stroke stroke;
    stroke.press = event.type == KeyEvent::Type::Press;
    if (event.key == NamedKey::None) {
      stroke.kind = xlib::Stroke::Kind::Character;
      stroke.keysym = keysymForCharacter(event.character);
      if (stroke.keysym == 0)
        return fail(QStringLiteral("入力できない文字があります (U+%1)")
                        .arg(static_cast<uint>(event.character), 4, 16, QLatin1Char('0')));
    } else {
      stroke.kind = isModifier(event.key) ? xlib::Stroke::Kind::Modifier : xlib::Stroke::Kind::Key;
      stroke.keysym = keysymForNamedKey(event.key);
    }
    strokes.push_back(stroke);
  }
  return strokes;
}

}  // namespace

DesktopHostControl::DesktopHostControl(FaketimeHostClock* clock)
    : clock_(clock), connection_(std::make_unique<xlib::Connection>()) {}

DesktopHostControl::~DesktopHostControl() = default;

Result<> DesktopHostControl::start(const std::filesystem::path& executable) {
  auto plan = planLaunch(executable, environmentValue, defaultWineLocations());
  if (!plan) return passUp(std::move(plan));
  const bool clocked = clock_ && clock_->prepare(*plan);
  auto process = launchDetached(*plan);
  if (!process) return passUp(std::move(process));
  updateStarts();
  starts_.push_back({std::move(*process), false, clocked});
  return {};
}

namespace {

// Why a start ended before it showed a window, for the user: its status and its last words.
QString startFailure(const ProcessWatch& process, ProcessEnd end) {
  const QString how = end.signal != 0 ? QStringLiteral("シグナル %1 で終了").arg(end.signal)
                                      : QStringLiteral("終了コード %1").arg(end.code);
  QString text = QStringLiteral("Mimittoを起動できませんでした（%1）。").arg(how);
  const std::string tail = process.errorTail(5);
  if (!tail.empty()) text += u'\n' + QString::fromLocal8Bit(tail);
  return text;
}

}  // namespace

void DesktopHostControl::updateStarts() {
  std::erase_if(starts_, [this](const Start& s) {
    if (s.process.running()) return false;
    // A start handed over to a host already running ends with 0; an error before any window
    // of its own is why the user waits in vain.
    if (const auto end = s.process.howEnded(); !s.settled && end && !end->succeeded())
      startFailure_ = startFailure(s.process, *end);
    if (s.clocked) clock_->forgetStart(s.process.pid());
    return true;
  });
  bool pending = false;
  for (const Start& s : starts_) pending = pending || !s.settled;
  if (!pending || !connection_->isOpen()) return;
  for (const auto& w : connection_->topLevels()) {
    const auto pid = connection_->windowPid(w.window);
    if (!pid) continue;
    for (Start& s : starts_)
      if (s.process.pid() == *pid) s.settled = true;
  }
}

std::optional<xlib::TopLevel> DesktopHostControl::windowByTitle(const QString& titlePrefix) {
  if (!connection_->isOpen()) return std::nullopt;
  const auto windows = connection_->topLevels();
  std::vector<std::string> titles;
  titles.reserve(windows.size());
  for (const auto& w : windows) titles.push_back(w.title);
  const auto index = pickTitle(titles, titlePrefix.toStdString());
  if (!index) return std::nullopt;
  return windows[*index];
}

bool DesktopHostControl::hasWindow(const QString& titlePrefix) {
  return windowByTitle(titlePrefix).has_value();
}

bool DesktopHostControl::startInFlight() {
  updateStarts();
  return std::any_of(starts_.begin(), starts_.end(), [](const Start& s) { return !s.settled; });
}

void DesktopHostControl::settleStarts(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (startInFlight() && std::chrono::steady_clock::now() < deadline) {
    connection_->waiting();
    std::this_thread::sleep_for(kStartPoll);
  }
  for (Start& s : starts_) s.settled = true;
}

bool DesktopHostControl::waitForWindow(const QString& titlePrefix,
                                       std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (hasWindow(titlePrefix)) return true;
    updateStarts();
    if (starts_.empty() || std::chrono::steady_clock::now() >= deadline) return false;
    connection_->waiting();
    std::this_thread::sleep_for(kStartPoll);
  }
}

std::optional<QString> DesktopHostControl::takeStartFailure() {
  updateStarts();
  return std::exchange(startFailure_, std::nullopt);
}

bool DesktopHostControl::focusIsOurs() {
  if (!connection_->isOpen()) return false;
  const auto focused = connection_->focusedClient();
  return focused && connection_->windowPid(focused->window) == static_cast<long>(::getpid());
}

bool DesktopHostControl::sendKeysToOwnWindow(const KeySequence& keys) {
  // Typed on the display they would go to whichever window has the focus when the server takes
  // them: a host window that maps meanwhile would get them.
  return focusIsOurs() && postToFocusedWidget(keys);
}

HostClockUse DesktopHostControl::hostClockUse(const QString& titlePrefix) {
  const auto window = windowByTitle(titlePrefix);
  if (!window) return HostClockUse::Follows;
  const auto pid = connection_->windowPid(window->window);
  if (!clock_ || !pid || *pid <= 0) return HostClockUse::StartedElsewhere;
  return clock_->clockUse(static_cast<pid_t>(*pid));
}

std::optional<bool> DesktopHostControl::hostInJapanese(const QString& titlePrefix) {
  const auto window = windowByTitle(titlePrefix);
  if (!window) return std::nullopt;
  const auto pid = connection_->windowPid(window->window);
  if (!pid || *pid <= 0 || !isWineProcess(static_cast<pid_t>(*pid))) return std::nullopt;
  return runsInJapanese(static_cast<pid_t>(*pid));
}

bool DesktopHostControl::hostGone(const QString& titlePrefix) {
  return !hasWindow(titlePrefix) && !activatedOwner_.running();
}

Result<WindowId> DesktopHostControl::activate(const QString& titlePrefix) {
  if (!connection_->isOpen()) return fail(QStringLiteral("画面に接続できません"));
  const auto window = windowByTitle(titlePrefix);
  if (!window) return fail(QStringLiteral("「%1」のウィンドウが見つかりません").arg(titlePrefix));
  if (!connection_->activate(window->window, kActivationTimeout, activationTime()))
    return fail(QStringLiteral("「%1」のウィンドウを前面にできませんでした")
                    .arg(QString::fromStdString(window->title)));
  if (const auto pid = connection_->windowPid(window->window); pid && *pid > 0)
    activatedOwner_ = ProcessWatch(static_cast<pid_t>(*pid), ProcessWatch::open(*pid));
  return window->window;
}

bool DesktopHostControl::activateWindow(WindowId window) {
  return connection_->isOpen() &&
         connection_->activate(window, kActivationTimeout, activationTime());
}

unsigned long DesktopHostControl::activationTime() {
  // The server's time now: the request acts on the user's command, which is still running.
  // mutter ignores a request older than the last user input it saw on any window, and a host
  // stamps its own requests with times later than the click (its new window asked for the
  // focus with the time of the keys we typed): the click's time was refused there.
  if (const auto now = connection_->serverTime()) return *now;
  // Else the user's last click or key in a window of ours.
  unsigned long latest = 0;
  for (const auto& w : connection_->topLevels()) {
    if (connection_->windowPid(w.window) != static_cast<long>(::getpid())) continue;
    if (const auto time = connection_->userTime(w.window);
        time && (latest == 0 || xlib::timeIsLater(*time, latest)))
      latest = *time;
  }
  return latest;
}

Result<> DesktopHostControl::sendKeys(const KeySequence& keys) {
  if (!connection_->isOpen()) return fail(QStringLiteral("画面に接続できません"));
  auto strokes = toStrokes(keys);
  if (!strokes) return passUp(std::move(strokes));

  // The window that takes the keys is asked for the ping: the focus may move while they are
  // processed (a key may open another window or close this one).
  const auto target = connection_->focusedClient();
  // Keys that land in one of our own windows are read only after the running handler returns: a
  // ping to ourselves could never be answered in time.
  const bool ours =
      target && connection_->windowPid(target->window) == static_cast<long>(::getpid());
  bool canPing = target && !ours && !silent_.contains(target->window) && target->answersPing;
  // A wait cut short by `until` (a key is down meanwhile) says nothing of the target: only one
  // that ran its whole time marks it as silent.
  using SteadyClock = std::chrono::steady_clock;
  const auto leftUntil = [](SteadyClock::time_point until, std::chrono::milliseconds most) {
    if (until == SteadyClock::time_point::max()) return most;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now());
    return std::clamp(left, std::chrono::milliseconds(0), most);
  };
  auto waitProcessedUntil = [&](SteadyClock::time_point until) {
    if (canPing) {
      const auto timeout = leftUntil(until, kPingTimeout);
      if (timeout.count() <= 0) return;
      if (connection_->pingAndWait(target->window, timeout)) return;
      if (timeout < kPingTimeout) return;
      silent_.insert(target->window);
      canPing = false;
    }
    connection_->sync();
    std::this_thread::sleep_for(leftUntil(until, kSettle));
  };
  auto waitProcessed = [&] { waitProcessedUntil(SteadyClock::time_point::max()); };

  // With an XIM input method running, Wine hands every key to it and takes it back later: keys
  // sent faster than that arrive out of order, without their Shift or Alt, or not at all. One
  // key event at a time then: the target has read it (a ping), the input method has dealt with
  // what the target handed it (a call on its bus, answered from its one event loop; for an XIM
  // server apart from its daemon, such as ibus-x11, a round trip through its X event loop), and
  // the target has read what came back (a ping). Keys into our own windows are read only once
  // the handler returns: they cannot be paced.
  // Right after a key's press the round trip ends at `until`, whatever is left of it: a key held
  // longer repeats. The full one follows the key's release.
  xlib::RoundTrip pace;
  std::optional<xlib::XimServers> ximServers;
  if (!ours) ximServers.emplace(*connection_);
  std::optional<InputMethodSync> inputMethod;
  if (ximServers && ximServers->any()) {
    inputMethod.emplace();
    pace = [&](SteadyClock::time_point until) {
      waitProcessedUntil(until);
      if (leftUntil(until, kPingTimeout).count() <= 0) return;
      // The XIM servers' round trip and the call on the bus are in flight at once: neither needs
      // the other's answer.
      if (ximServers) ximServers->ask();
      inputMethod->wait(leftUntil(until, kInputMethodCallTimeout));
      const auto timeout = leftUntil(until, kPingTimeout);
      // One that does not answer in its whole time is not asked again.
      if (ximServers && !ximServers->answered(timeout) && timeout == kPingTimeout)
        ximServers.reset();
      if (timeout.count() <= 0) return;
      waitProcessedUntil(until);
    };
  }
  xlib::Keyboard keyboard(*connection_);
  if (auto typed = keyboard.type(*strokes, waitProcessed, pace); !typed)
    return fail(QString::fromStdString(typed.error()));
  waitProcessed();
  return {};
}

void DesktopHostControl::setWhileWaiting(std::function<void()> tick) {
  connection_->setWaitTick(std::move(tick));
}

std::optional<WindowId> DesktopHostControl::findWindow(const QString& exactTitle) {
  if (!connection_->isOpen()) return std::nullopt;
  const TitleForms wanted(exactTitle.toStdString());
  for (const auto& w : connection_->topLevels())
    if (wanted.is(w.title)) return w.window;
  return std::nullopt;
}

std::vector<WindowId> DesktopHostControl::windowsTitled(const QString& exactTitle) {
  std::vector<WindowId> found;
  if (!connection_->isOpen()) return found;
  const TitleForms wanted(exactTitle.toStdString());
  for (const auto& w : connection_->topLevels())
    if (wanted.is(w.title)) found.push_back(w.window);
  return found;
}

std::optional<WindowId> DesktopHostControl::waitForNewWindowTitled(
    const QString& exactTitle, const std::vector<WindowId>& before,
    std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    for (const WindowId w : windowsTitled(exactTitle))
      if (std::find(before.begin(), before.end(), w) == before.end()) return w;
    if (!connection_->isOpen() || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    connection_->waiting();
    std::this_thread::sleep_for(kWindowPoll);
  }
}

}  // namespace korobo
