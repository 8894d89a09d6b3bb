/*
 * Fakes for each platform group that answer from public fields a test sets and append a line for
 * each logged call to one shared CallLog. FakeClock is the time source: FakeHostControl spends its
 * wait times on it, and FakeHostClock measures its lease against it. For that reason FakePlatform
 * wires host.clock to it. A start after hostGone has reported the host gone resets the host's
 * clock use and language. The fields are read on each call, so a test may change them between
 * calls.
 */
#include "support/fake_platform.h"

#include "platform/files.h"

#include <algorithm>
#include <utility>

namespace korobo::test {

Result<> FakeHostControl::start(const std::filesystem::path& executable) {
  // Logged before the failure check, so a failed start still shows in the log.
  log_.append(QStringLiteral("start ") + toQString(executable.filename()));
  if (startFails) return fail(startError);
  // A host that runs takes the start over and keeps its clock and locale; one started after it
  // has gone reads ours and runs in Japanese.
  if (std::exchange(gone_, false)) {
    clockUse = HostClockUse::Follows;
    inJapanese = true;
  }
  inFlight = startsStayInFlight;
  return {};
}

bool FakeHostControl::hasWindow(const QString&) { return hostRunning; }

bool FakeHostControl::startInFlight() { return inFlight; }

void FakeHostControl::settleStarts(std::chrono::milliseconds timeout) {
  log_.append(QStringLiteral("settle %1").arg(timeout.count()));
  // A zero timeout settles at once, with no time spent.
  if (timeout.count() > 0) spend(takes.settle);
  inFlight = false;
}

void FakeHostControl::setWhileWaiting(std::function<void()> tick) {
  whileWaiting_ = std::move(tick);
}

void FakeHostControl::spend(double seconds) {
  // Time passes in steps of at most one second, with the tick after each. For example, 2.5 seconds
  // is 1, 1 and 0.5 with three ticks. With no clock attached, nothing is spent.
  while (clock && seconds > 0.0) {
    const double step = std::min(1.0, seconds);
    clock->advance(step);
    seconds -= step;
    if (waitsTick && whileWaiting_) whileWaiting_();
  }
}

bool FakeHostControl::waitForWindow(const QString& titlePrefix, std::chrono::milliseconds timeout) {
  log_.append(QStringLiteral("waitWindow %1 %2").arg(titlePrefix).arg(timeout.count()));
  spend(takes.window);
  if (windowAppears) hostRunning = true;
  return hostRunning;
}

HostClockUse FakeHostControl::hostClockUse(const QString&) {
  return hostRunning ? clockUse : HostClockUse::Follows;
}

std::optional<bool> FakeHostControl::hostInJapanese(const QString&) {
  return hostRunning ? inJapanese : std::nullopt;
}

Result<WindowId> FakeHostControl::activate(const QString& titlePrefix) {
  log_.append(QStringLiteral("activate ") + titlePrefix);
  if (!hostRunning) return fail(QStringLiteral("no window"));
  spend(takes.focus);
  if (!focusArrives) return fail(QStringLiteral("no focus"));
  return hostWindow;
}

bool FakeHostControl::activateWindow(WindowId window) {
  log_.append(QStringLiteral("focus %1").arg(window));
  return windowFocusArrives;
}

std::optional<QString> FakeHostControl::takeStartFailure() {
  return std::exchange(startFailure, {});
}

bool FakeHostControl::hostGone(const QString&) {
  // Counts down: with closingChecks at 2 the answers are false, false, then true, and every later
  // call answers true and marks the host gone.
  if (closingChecks == 0) return gone_ = true;
  --closingChecks;
  return false;
}

void FakeHostControl::record(const KeySequence& keys) {
  log_.append((keys.literal ? QStringLiteral("text ") : QStringLiteral("keys ")) + keys.source);
  sent.push_back(keys);
  if (onSend) onSend(keys);
}

Result<> FakeHostControl::sendKeys(const KeySequence& keys) {
  record(keys);
  // The keys are recorded before the failure, and no time is spent on a failed send.
  if (sendFails) return fail(QStringLiteral("send failed"));
  spend(takes.keys);
  return {};
}

bool FakeHostControl::sendKeysToOwnWindow(const KeySequence& keys) {
  if (!ownFocus) return false;
  record(keys);
  return true;
}

std::vector<WindowId> FakeHostControl::windowsTitled(const QString& exactTitle) {
  // At most one id, since windows maps each title to a single window.
  if (!windows.contains(exactTitle)) return {};
  return {windows.value(exactTitle)};
}

std::optional<WindowId> FakeHostControl::waitForNewWindowTitled(const QString& exactTitle,
                                                                const std::vector<WindowId>& before,
                                                                std::chrono::milliseconds timeout) {
  QString line = QStringLiteral("await ") + exactTitle;
  if (!before.empty()) {
    QStringList ids;
    for (const WindowId w : before) ids.append(QString::number(w));
    line +=
        QStringLiteral(" besides %1 for %2").arg(ids.join(u','), QString::number(timeout.count()));
  }
  log_.append(line);
  if (!titledWindowComes) return std::nullopt;
  return newTitledWindow;
}

std::optional<WindowId> FakeHostControl::findWindow(const QString& exactTitle) {
  log_.append(QStringLiteral("find ") + exactTitle);
  if (windows.contains(exactTitle)) return windows.value(exactTitle);
  return std::nullopt;
}

bool FakeInputMethod::setOn(bool value) {
  log_.append(value ? QStringLiteral("ime on") : QStringLiteral("ime off"));
  // Refuses only when no input method runs (on is empty); an off one is switched, and the request
  // is logged either way.
  if (!on) return false;
  on = value;
  return true;
}

void FakeInputMethod::openFor(std::optional<WindowId> window) {
  log_.append(window ? QStringLiteral("ime %1").arg(*window) : QStringLiteral("ime none"));
}

double FakeClock::seconds() const {
  // Returns the reading before the step: with autoStep 0.5 from 1000, successive calls give 1000,
  // 1000.5, 1001.
  const double t = t_;
  t_ += autoStep;
  return t;
}

void FakeClock::advance(double seconds) {
  t_ += seconds;
  now_ = now_.addMSecs(static_cast<qint64>(seconds * 1000.0));
}

void FakeClock::sleepFor(double seconds) { advance(seconds); }

Result<> FakeHostClock::ready(const std::filesystem::path&) {
  if (notReady) return fail(*notReady);
  return {};
}

Result<> FakeHostClock::shiftDays(int days) {
  if (refuseShift) {
    log_.append(QStringLiteral("hostClock +%1 refused").arg(days));
    return fail(QStringLiteral("cannot write"));
  }
  days_ = days;
  // A shift counts as renewed now, so its lease starts from this moment.
  renewed_ = clock_.elapsed();
  shifted.push_back(clock_.elapsed());
  log_.append(QStringLiteral("hostClock +%1 %2").arg(days).arg(hostDate().toString(Qt::ISODate)));
  return {};
}

int FakeHostClock::days() const {
  // With lease 30 and the last renewal at 1000, days() is the shift up to 1030 and 0 just after
  // it, while days_ itself is kept.
  const bool ranOut = lease && clock_.elapsed() - renewed_ > *lease;
  return ranOut ? 0 : days_;
}

bool FakeHostClock::keepShift() {
  // A lapsed or zero shift cannot be kept, so renewal never revives it.
  if (days() == 0) return false;
  kept.push_back(clock_.elapsed());
  renewed_ = clock_.elapsed();
  return true;
}

MsgAnswer FakeDialogs::messageBox(const QString& prompt, MsgBoxStyle style, const QString& title) {
  log_.append(QStringLiteral("msg %1 %2").arg(static_cast<int>(style)).arg(title));
  prompts.append(prompt);
  // Unqueued calls answer Ok, so tests queue only the answers that matter.
  if (answers.empty()) return MsgAnswer::Ok;
  const MsgAnswer a = answers.front();
  answers.pop_front();
  return a;
}

void FakeDialogs::showError(const QString& title, const QString& text) {
  log_.append(QStringLiteral("error ") + title);
  errorTexts.append(text);
}

void FakeDialogs::notify(const QString& text) { log_.append(QStringLiteral("notify ") + text); }

void FakeDialogs::beep() { log_.append(QStringLiteral("beep")); }

void FakeDialogs::beginWait(const QString& text) { log_.append(QStringLiteral("busy ") + text); }

void FakeDialogs::endWait() { log_.append(QStringLiteral("busy end")); }

QString FakeDialogs::openFile(const QString&, const QString& pattern, const QString&) {
  log_.append(QStringLiteral("openFile ") + pattern);
  if (files.empty()) return {};
  const QString f = files.front();
  files.pop_front();
  return f;
}

Result<QRect> FakeCapture::outerRect(WindowId window) {
  log_.append(QStringLiteral("rect %1").arg(window));
  return rect;
}

Result<QImage> FakeCapture::grab(WindowId window) {
  log_.append(QStringLiteral("grab %1").arg(window));
  if (grabFails) return fail(QStringLiteral("grab failed"));
  // A solid image the size of rect for whatever window is asked, so a test can check the
  // clipboard's size.
  QImage image(rect.size(), QImage::Format_RGB32);
  image.fill(qRgb(0x20, 0x80, 0xC0));
  return image;
}

Result<> FakeCapture::setClipboardImage(const QImage& image) {
  log_.append(QStringLiteral("clipboard %1x%2").arg(image.width()).arg(image.height()));
  if (clipboardFails) return fail(QStringLiteral("clipboard busy"));
  clipboard = image;
  return {};
}

FakePlatform::FakePlatform(std::filesystem::path programFolder)
    : platform{std::move(programFolder), host, inputMethod, capture, clock, dialogs, hostClock} {
  host.clock = &clock;
}

}  // namespace korobo::test
