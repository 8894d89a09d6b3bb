#include "remote/host_commands.h"

#include "platform/files.h"
#include "remote/key_notation.h"

namespace korobo {

Result<> HostCommands::startHost() {
  return p_.host.start(resolveInFolder(p_.programFolder, kHostExecutable));
}

Result<> HostCommands::closeHost() {
  if (auto r = p_.host.activate(kHostTitlePrefix); !r) return r;
  return sendKeyString(kCloseHostKeys);
}

Result<> HostCommands::sendKeyString(QStringView keyString) {
  auto keys = parseKeyString(keyString);
  if (!keys) return std::unexpected(keys.error());
  return p_.host.sendKeys(*keys);
}

void HostCommands::enterProgramFolder() {
  std::error_code ec;
  if (!p_.programFolder.empty()) std::filesystem::current_path(p_.programFolder, ec);
}

Result<> HostCommands::RunHostCommand(QStringView keyString) {
  if (auto r = startHost(); !r) return r;
  for (int i = 0; i < 2; ++i)
    if (auto r = sendKeyString(kPreliminaryKeys); !r) return r;
  enterProgramFolder();
  if (auto r = p_.host.activate(kHostTitlePrefix); !r) return r;
  return sendKeyString(keyString);
}

}  // namespace korobo
