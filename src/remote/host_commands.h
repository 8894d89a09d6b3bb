#pragma once

#include "common/result.h"
#include "platform/platform.h"

#include <QString>
#include <QStringView>

#include <chrono>

namespace korobo {

inline const QString kHostExecutable = QStringLiteral("Mimitto20.EXE");
inline const QString kHostTitlePrefix = QStringLiteral("Mimi");
inline const QString kPreliminaryKeys = QStringLiteral("%{DOWN}");
inline const QString kCloseHostKeys = QStringLiteral("%({F4})");

// Short texts for the user when a host step fails; the error of each step carries its text.
inline const QString kHostStartFailed = QStringLiteral("Mimittoを起動できませんでした");
inline const QString kHostWindowMissing = QStringLiteral("Mimittoのウィンドウが見つかりません");
inline const QString kHostNotInFront =
    QStringLiteral("Mimittoのウィンドウを前面にできませんでした");
inline const QString kHostKeysFailed = QStringLiteral("Mimittoにキーを送れませんでした");
inline const QString kWaitingForHost = QStringLiteral("Mimittoの起動を待っています…");
inline const QString kHostNotClosed = QStringLiteral("Mimittoを終了できませんでした");
// Not beginning with the host's title prefix, so that no activation of the host takes it.
inline const QString kHostRestartTitle = QStringLiteral("ころぼからMimittoを起動しなおします");

// The question before a host that runs in a locale other than Japanese (one started outside
// Korobo: its texts are garbled) is closed and started again in Japanese.
QString hostLocaleRestartPrompt();

// How long a host that Korobo started may take to show its window while its start still runs
// (a start that ends without a window ends the wait at once): Wine's first start of a session,
// and more so of a new prefix, takes tens of seconds on a slow or busy machine. And how long a
// host started again may take to hand over to the one running and end.
inline constexpr std::chrono::milliseconds kHostWindowTimeout{60000};
inline constexpr std::chrono::milliseconds kStartSettleTimeout{3000};
// How long a closed host may take to be gone before it is started again regardless, seconds.
inline constexpr double kHostCloseTimeout = 15.0;

// The host sequences every remote-control button, the exit and the sub-windows share. Each step
// returns the failure with a short Japanese text that callers may show as it is.
class HostCommands {
 public:
  explicit HostCommands(Platform& platform) : p_(platform) {}

  // The program folder's host executable, found ignoring case.
  std::filesystem::path hostExecutable() const;

  // The start-the-host step: hostExecutable() started. A failure's text is kHostStartFailed and,
  // on the next line, the reason the platform gave.
  Result<> startHost();

  // The close-the-host steps: activate the host window, type Alt+F4. Nothing checks that it
  // really closed.
  Result<> closeHost();

  // closeHost, then waits until the host is gone (a start while it still closes would hand over
  // to it and end), at most kHostCloseTimeout; fails with kHostNotClosed when it is not.
  Result<> closeHostAndWait();

  // Start, "%{DOWN}" twice (only into our own focused window), program folder current,
  // activate, the command's keys. Stops at the first failing step.
  Result<> runHostCommand(QStringView keyString);

  // The part of runHostCommand before the command's keys, with "%{DOWN}" sent
  // preliminaryCount times (the mail to a friend sends it once). A host found running in a
  // locale other than Japanese is offered a restart first, once (offerJapaneseRestart).
  Result<> bringUpHost(int preliminaryCount);

  // Once for as long as Korobo runs: when the host that runs is in a locale other than Japanese,
  // asks whether to restart it in Japanese, and when the user agrees closes it and waits until
  // it is gone (the start that follows brings it up in Japanese). A refusal changes nothing:
  // its windows are still found by their garbled titles.
  Result<> offerJapaneseRestart();

  // Brings the window whose title is, or begins with, "Mimi" to the front, and names it. A
  // window that is there but did not get the focus fails with kHostNotInFront.
  Result<WindowId> activateHost();

  // Parses the key string (nothing is typed when it is malformed) and types it with wait.
  Result<> sendKeyString(QStringView keyString);

  // Types the text exactly as it stands, with wait; nothing in it is read as notation. An input
  // method that is on is switched off for it and on again afterwards.
  Result<> typeText(const QString& text);

  // Nothing is typed or activated while a host start is in flight: a host that had no window
  // yet is waited for (with a notice), and a host started again is given time to hand over to
  // the one running and end. A start that ended in an error before any host window fails with
  // why.
  Result<> awaitStart();

  // Makes the program folder the current folder, so relative names resolve there.
  void enterProgramFolder();

  Platform& platform() { return p_; }

 private:
  Result<> send(const KeySequence& keys);

  Platform& p_;
  bool localeAsked_ = false;
};

}  // namespace korobo
