#pragma once

#include "remote/host_commands.h"

#include <QString>

namespace korobo {

// The remote-control buttons that run one host shortcut through RunHostCommand.
enum class RemoteCommand { Bath, HowIsPet, MailCheck, Inbox, Snack };

inline const QString kMailCheckTitle = QStringLiteral("メールチェックをしようとしています");

// The host's own shortcut for the command: "^9", "^i", "%(FM)", "%(FL)", "^h".
QString keyStringOf(RemoteCommand c);

// The mail check's confirmation text, two lines joined by CR LF.
QString mailCheckPrompt();

// Whether the command asks before it runs (only the mail check does).
bool asksFirst(RemoteCommand c);

// One press of a remote-control button: the mail check's confirmation (style 49, skipped when
// noConnectionCheck is "1"; the answer is held as its decimal text and only "1" goes on), then
// RunHostCommand. A failing step ends the command there and is told with dialogs.notify.
void runRemoteCommand(HostCommands& host, RemoteCommand c, const QString& noConnectionCheck);

}  // namespace korobo
