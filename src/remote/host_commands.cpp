#include "remote/host_commands.h"

#include "platform/dialogs.h"
#include "platform/files.h"
#include "remote/key_notation.h"

namespace korobo {

Result<> HostCommands::startHost() {
  if (!p_.host.start(resolveInFolder(p_.programFolder, kHostExecutable)))
    return fail(kHostStartFailed);
  return {};
}

Result<> HostCommands::awaitStart() {
  HostControl& host = p_.host;
  if (!host.startInFlight()) return {};
  if (!host.hasWindow(kHostTitlePrefix)) {
    bool shown = false;
    {
      const WaitNotice notice(p_.dialogs, kWaitingForHost);
      shown = host.waitForWindow(kHostTitlePrefix, kHostWindowTimeout);
    }
    if (!shown) {
      // The next command starts the host again and waits for that start.
      host.settleStarts(std::chrono::milliseconds(0));
      return fail(kHostWindowMissing);
    }
  }
  host.settleStarts(kStartSettleTimeout);
  return {};
}

Result<> HostCommands::activateHost() {
  KOROBO_TRY(awaitStart());
  if (!p_.host.activate(kHostTitlePrefix)) return fail(kHostWindowMissing);
  return {};
}

Result<> HostCommands::closeHost() {
  KOROBO_TRY(activateHost());
  return sendKeyString(kCloseHostKeys);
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

Result<> HostCommands::typeText(const QString& text) { return send(literalText(text)); }

void HostCommands::enterProgramFolder() {
  // A folder that cannot be entered leaves the current one; the host steps do not depend on it.
  std::error_code ec;
  if (!p_.programFolder.empty()) std::filesystem::current_path(p_.programFolder, ec);
}

Result<> HostCommands::bringUpHost(int preliminaryCount) {
  KOROBO_TRY(startHost());
  // These go to whichever window has the focus; the host is activated only afterwards.
  for (int i = 0; i < preliminaryCount; ++i) KOROBO_TRY(sendKeyString(kPreliminaryKeys));
  enterProgramFolder();
  return activateHost();
}

Result<> HostCommands::runHostCommand(QStringView keyString) {
  // A malformed key string is refused before the host is even started.
  auto keys = parseKeyString(keyString);
  if (!keys) return passUp(std::move(keys));
  KOROBO_TRY(bringUpHost(2));
  return send(*keys);
}

}  // namespace korobo
