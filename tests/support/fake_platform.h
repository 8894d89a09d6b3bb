#pragma once

#include "platform/platform.h"

#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QRect>
#include <QStringList>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace korobo::test {

// Every fake appends what it was asked to one shared log, so that a test asserts the exact order
// of calls across the platform groups.
using CallLog = QStringList;

class FakeClock;

class FakeHostControl : public HostControl {
 public:
  explicit FakeHostControl(CallLog& log) : log_(log) {}

  Result<> start(const std::filesystem::path& executable) override;  // "start <file name>"
  Result<WindowId> activate(const QString& titlePrefix) override;    // "activate <prefix>"
  bool activateWindow(WindowId window) override;                     // "focus <id>"
  std::optional<QString> takeStartFailure() override;                // not logged
  bool sendKeysToOwnWindow(const KeySequence& keys) override;        // as sendKeys, if ownFocus
  bool hostGone(const QString& titlePrefix) override;                // not logged
  Result<> sendKeys(const KeySequence& keys) override;  // "keys <notation>" / "text <literal>"
  std::optional<WindowId> findWindow(const QString& exactTitle) override;   // "find <title>"
  std::vector<WindowId> windowsTitled(const QString& exactTitle) override;  // from windows
  // "await <title>", with " besides <ids> for <ms>" when windows of that title were there before.
  std::optional<WindowId> waitForNewWindowTitled(const QString& exactTitle,
                                                 const std::vector<WindowId>& before,
                                                 std::chrono::milliseconds timeout) override;
  bool hasWindow(const QString& titlePrefix) override;            // hostRunning, not logged
  bool startInFlight() override;                                  // not logged
  void settleStarts(std::chrono::milliseconds timeout) override;  // "settle <ms>"
  bool waitForWindow(const QString& titlePrefix,
                     std::chrono::milliseconds timeout) override;  // "waitWindow <prefix> <ms>"
  // clockUse, not logged; a start by Korobo makes a host follow the clock.
  HostClockUse hostClockUse(const QString& titlePrefix) override;
  void setWhileWaiting(std::function<void()> tick) override;  // not logged

  // How long the waits take on the fake clock, in seconds (a slow first start of Wine, a busy
  // host); while one runs, the tick of setWhileWaiting is called after every second of it, as
  // the real waits do, unless waitsTick is false.
  struct Waits {
    double window = 0.0;  // waitForWindow
    double settle = 0.0;  // settleStarts
    double focus = 0.0;   // activate
    double keys = 0.0;    // sendKeys
  } takes;
  bool waitsTick = true;
  FakeClock* clock = nullptr;  // FakePlatform sets it
  // inJapanese while the host runs, not logged; a start by Korobo runs it in Japanese.
  std::optional<bool> hostInJapanese(const QString& titlePrefix) override;

  bool startFails = false;
  QString startError = QStringLiteral("start failed");  // why, when startFails
  bool hostRunning = true;                              // activate fails when false
  // Whether the focus follows activate (weston's window manager ignores the requests): the
  // window is there, but activate fails.
  bool focusArrives = true;
  bool windowFocusArrives = true;  // what activateWindow answers
  // A start stays in flight until settled (a host that is slow to hand over or to come up);
  // otherwise it has settled at once.
  bool startsStayInFlight = false;
  bool windowAppears = true;  // what waitForWindow finds
  bool inFlight = false;
  bool sendFails = false;
  QMap<QString, WindowId> windows;  // exact titles that findWindow knows
  bool titledWindowComes = true;    // whether waitForNewWindowTitled finds newTitledWindow
  WindowId newTitledWindow = 50;
  WindowId hostWindow = 7;  // what activate names
  std::optional<QString> startFailure;
  bool ownFocus = true;
  HostClockUse clockUse = HostClockUse::Follows;
  std::optional<bool> inJapanese = true;
  int closingChecks = 0;          // hostGone answers false this many times, then true
  std::vector<KeySequence> sent;  // the parsed sequences, for event-level checks
  // Called with every sequence sent, to deliver it somewhere (the focused widget, in GUI tests).
  std::function<void(const KeySequence&)> onSend;

 private:
  void record(const KeySequence& keys);
  void spend(double seconds);

  CallLog& log_;
  bool gone_ = false;  // hostGone said so; the next start brings up a new host
  std::function<void()> whileWaiting_;
};

class FakeInputMethod : public InputMethod {
 public:
  explicit FakeInputMethod(CallLog& log) : log_(log) {}
  std::optional<bool> isOn() override { return on; }      // not logged
  bool setOn(bool value) override;                        // "ime on" / "ime off"
  void openFor(std::optional<WindowId> window) override;  // "ime <id>" / "ime none"

  std::optional<bool> on;  // nothing: no input method runs

 private:
  CallLog& log_;
};

class FakeClock : public Clock {
 public:
  explicit FakeClock(CallLog& log) : log_(log) {}

  QDateTime now() const override { return now_; }
  // Each reading moves the clock on by autoStep seconds, so that loops on the clock end.
  double seconds() const override;
  void sleepFor(double seconds) override;
  // Where seconds() stands, without moving it on.
  double elapsed() const { return t_; }

  void setNow(const QDateTime& now) { now_ = now; }
  void advance(double seconds);

  double autoStep = 0.0;

 private:
  CallLog& log_;
  QDateTime now_{QDate(2002, 12, 8), QTime(10, 30, 15)};
  mutable double t_ = 1000.0;
};

// The host's own clock: its shift in days, and the date the host reads by it.
class FakeHostClock : public HostClock {
 public:
  FakeHostClock(CallLog& log, const FakeClock& clock) : log_(log), clock_(clock) {}

  Result<> ready(const std::filesystem::path& hostExecutable) override;  // not logged
  // "hostClock +<days>", and the date the host reads then: "hostClock +2 2002-12-10".
  Result<> shiftDays(int days) override;
  bool keepShift() override;                                // not logged: kept
  double followSeconds() const override { return follow; }  // not logged

  // The date the host reads now.
  QDate hostDate() const { return clock_.now().addDays(days()).date(); }
  int days() const;

  std::optional<QString> notReady;  // why ready fails
  bool refuseShift = false;
  double follow = 0.0;
  // The fake clock's seconds at every shift (restores too) and every renewal.
  std::vector<double> shifted, kept;
  // A shift not renewed for this many seconds ends by itself, as the guard's lease does; none:
  // it lasts until put back.
  std::optional<double> lease;

 private:
  CallLog& log_;
  const FakeClock& clock_;
  int days_ = 0;
  double renewed_ = 0.0;
};

class FakeDialogs : public Dialogs {
 public:
  explicit FakeDialogs(CallLog& log) : log_(log) {}

  MsgAnswer messageBox(const QString& prompt, MsgBoxStyle style, const QString& title) override;
  void showError(const QString& title, const QString& text) override;  // "error <title>"
  void notify(const QString& text) override;                           // "notify <text>"
  void beep() override;                                                // "beep"
  void beginWait(const QString& text) override;                        // "busy <text>"
  void endWait() override;                                             // "busy end"
  QString openFile(const QString& filterDescription, const QString& pattern,
                   const QString& startFolder) override;  // "openFile <pattern>"

  // Answers given in turn by messageBox ("msg <style> <title>"); OK when none is queued.
  std::deque<MsgAnswer> answers;
  // Paths given in turn by openFile; empty (cancelled) when none is queued.
  std::deque<QString> files;
  QStringList prompts;     // prompt of every messageBox
  QStringList errorTexts;  // text of every showError

 private:
  CallLog& log_;
};

class FakeCapture : public Capture {
 public:
  explicit FakeCapture(CallLog& log) : log_(log) {}

  Result<QRect> outerRect(WindowId window) override;         // "rect <id>"
  Result<QImage> grab(WindowId window) override;             // "grab <id>"
  Result<> setClipboardImage(const QImage& image) override;  // "clipboard <w>x<h>"

  QRect rect{10, 20, 64, 48};
  bool grabFails = false;
  bool clipboardFails = false;
  QImage clipboard;

 private:
  CallLog& log_;
};

// All fakes together, with a Platform that points at them.
struct FakePlatform {
  explicit FakePlatform(std::filesystem::path programFolder = {});

  CallLog log;
  FakeHostControl host{log};
  FakeInputMethod inputMethod{log};
  FakeCapture capture{log};
  FakeClock clock{log};
  FakeDialogs dialogs{log};
  FakeHostClock hostClock{log, clock};
  Platform platform;
};

}  // namespace korobo::test
