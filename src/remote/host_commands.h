#pragma once

#include "common/result.h"
#include "platform/platform.h"

#include <QString>
#include <QStringView>

namespace korobo {

inline const QString kHostExecutable = QStringLiteral("Mimitto20.EXE");
inline const QString kHostTitlePrefix = QStringLiteral("Mimi");
inline const QString kPreliminaryKeys = QStringLiteral("%{DOWN}");
inline const QString kCloseHostKeys = QStringLiteral("%({F4})");

// The host sequences every remote-control button, the exit and the sub-windows share.
class HostCommands {
 public:
  explicit HostCommands(Platform& platform) : p_(platform) {}

  // The start-the-host step: the program folder's host executable, found ignoring case.
  Result<> startHost();

  // The close-the-host steps: activate the host window, type Alt+F4. Nothing checks that it
  // really closed.
  Result<> closeHost();

  // Start, "%{DOWN}" twice, program folder current, activate, the command's keys. Stops at the
  // first failing step.
  Result<> RunHostCommand(QStringView keyString);

  // Parses the key string (nothing is typed when it is malformed) and types it with wait.
  Result<> sendKeyString(QStringView keyString);

  // Makes the program folder the current folder, so relative names resolve there.
  void enterProgramFolder();

  Platform& platform() { return p_; }

 private:
  Platform& p_;
};

}  // namespace korobo
