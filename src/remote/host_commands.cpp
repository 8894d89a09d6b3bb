#include "remote/host_commands.h"

#include "platform/dialogs.h"
#include "platform/files.h"
#include "remote/key_notation.h"

#include <QStringList>

namespace korobo {

namespace {

constexpr double kClosePoll = 0.02;

}  // namespace

QString hostLocaleRestartPrompt() {
  const QStringList lines = {
      QStringLiteral("  いまのMimittoは、ころぼの外から日本語以外の環境で起動されています。"),
      QStringLiteral("このままではMimittoの文字が化けて表示されます（文字化け）。"),
      QStringLiteral("Mimittoをいったん終了して、ころぼから日本語の環境で起動しなおします。"),
      QStringLiteral("  よろしいですか？"),
  };
  return lines.join(QStringLiteral("\r\n"));
}

std::filesystem::path HostCommands::hostExecutable() const {
  return resolveInFolder(p_.programFolder, kHostExecutable);
}

Result<> HostCommands::startHost() {
  // Why it failed (no Wine, no 32-bit Wine and how to install it, no host, the system's reason)
  // is what the user can act on: it goes with the headline unchanged.
  if (auto started = p_.host.start(hostExecutable()); !started)
    return fail(kHostStartFailed + QStringLiteral("。\n") + started.error().message);
  return {};
}

Result<> HostCommands::awaitStart() {
  HostControl& host = p_.host;
  if (host.startInFlight()) {
    if (!host.hasWindow(kHostTitlePrefix)) {
      bool shown = false;
      {
        const WaitNotice notice(p_.dialogs, kWaitingForHost);
        shown = host.waitForWindow(kHostTitlePrefix, kHostWindowTimeout);
      }
      if (!shown) {
        // The next command starts the host again and waits for that start.
        host.settleStarts(std::chrono::milliseconds(0));
        return fail(host.takeStartFailure().value_or(kHostWindowMissing));
      }
    }
    host.settleStarts(kStartSettleTimeout);
  }
  // A start that ended in an error at once: say why now rather than that no window came.
  if (auto failure = host.takeStartFailure(); failure && !host.hasWindow(kHostTitlePrefix))
    return fail(*failure);
  return {};
}

Result<WindowId> HostCommands::activateHost() {
  KOROBO_TRY(awaitStart());
  auto window = p_.host.activate(kHostTitlePrefix);
  // A window manager that ignores activation requests (weston's) leaves the window where it is:
  // it is there, so saying it is missing would send the user looking for the wrong fault.
  if (!window)
    return fail(p_.host.hasWindow(kHostTitlePrefix) ? kHostNotInFront : kHostWindowMissing);
  return *window;
}

Result<> HostCommands::closeHost() {
  KOROBO_TRY(activateHost());
  return sendKeyString(kCloseHostKeys);
}

Result<> HostCommands::closeHostAndWait() {
  KOROBO_TRY(closeHost());
  const double start = p_.clock.seconds();
  while (!p_.host.hostGone(kHostTitlePrefix)) {
    if (p_.clock.seconds() - start >= kHostCloseTimeout) return fail(kHostNotClosed);
    p_.clock.sleepFor(kClosePoll);
  }
  return {};
}

Result<> HostCommands::offerJapaneseRestart() {
  if (localeAsked_ || p_.host.hostInJapanese(kHostTitlePrefix) != false) return {};
  localeAsked_ = true;
  if (p_.dialogs.messageBox(hostLocaleRestartPrompt(), MsgBoxStyle::OkCancelExclamation,
                            kHostRestartTitle) != MsgAnswer::Ok)
    return {};
  return closeHostAndWait();
}

Result<> HostCommands::sendKeyString(QStringView keyString) {
  auto keys = parseKeyString(keyString);
  if (!keys) return passUp(std::move(keys));
  return send(*keys);
}

Result<> HostCommands::send(const KeySequence& keys) {
  KOROBO_TRY(awaitStart());
  if (!p_.host.sendKeys(keys)) return fail(kHostKeysFailed);
  return {};
}

Result<> HostCommands::typeText(const QString& text) {
  // An input method that is on would turn the address into kana: off for the typing, then as
  // it was.
  const bool wasOn = p_.inputMethod.isOn().value_or(false);
  if (wasOn) (void)p_.inputMethod.setOn(false);
  auto typed = send(literalText(text));
  if (wasOn) (void)p_.inputMethod.setOn(true);
  return typed;
}

void HostCommands::enterProgramFolder() {
  // A folder that cannot be entered leaves the current one; the host steps do not depend on it.
  std::error_code ec;
  if (!p_.programFolder.empty()) std::filesystem::current_path(p_.programFolder, ec);
}

Result<> HostCommands::bringUpHost(int preliminaryCount) {
  KOROBO_TRY(offerJapaneseRestart());
  KOROBO_TRY(startHost());
  // Meant for our own focused window: a host that came up meanwhile has the focus, and keys
  // of ours must never reach it (or any other program) unasked.
  const auto preliminary = parseKeyString(kPreliminaryKeys);
  if (!preliminary) return passUp(preliminary);
  for (int i = 0; i < preliminaryCount; ++i) {
    KOROBO_TRY(awaitStart());
    if (!p_.host.sendKeysToOwnWindow(*preliminary)) break;
  }
  enterProgramFolder();
  KOROBO_TRY(activateHost());
  return {};
}

Result<> HostCommands::runHostCommand(QStringView keyString) {
  // A malformed key string is refused before the host is even started.
  auto keys = parseKeyString(keyString);
  if (!keys) return passUp(std::move(keys));
  KOROBO_TRY(bringUpHost(2));
  return send(*keys);
}

}  // namespace korobo
