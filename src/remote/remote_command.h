#pragma once

#include "remote/host_commands.h"

#include <QString>

namespace korobo {

// The remote-control buttons that run one host shortcut through runHostCommand.
enum class RemoteCommand { Bath, HowIsPet, MailCheck, Inbox, Snack };

inline const QString kMailCheckTitle = QStringLiteral("メールチェックをしようとしています");

// The host's own shortcut for the command: "^9", "^i", "%(FM)", "%(FL)", "^h".
QString keyStringOf(RemoteCommand c);

// The mail check's confirmation text, two lines joined by CR LF.
QString mailCheckPrompt();

// Whether the command asks before it runs (only the mail check does).
bool asksFirst(RemoteCommand c);

// One press of a remote-control button: the mail check's confirmation (skipped with the option
// "接続チェックなし"; only OK goes on), then runHostCommand. A failing step ends the command there
// and is told with dialogs.notify.
void runRemoteCommand(HostCommands& host, RemoteCommand c, bool skipConnectionCheck);

}  // namespace korobo
