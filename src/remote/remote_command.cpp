/*
 * Maps each remote-control command to the host's key string and runs it. runRemoteCommand first
 * asks for confirmation before a mail check unless that check is skipped. It then hands the keys
 * to runHostCommand and reports any error through dialogs.notify.
 */
#include "remote/remote_command.h"

#include "platform/dialogs.h"

namespace korobo {

QString keyStringOf(RemoteCommand c) {
  switch (c) {
    case RemoteCommand::Bath:
      return QStringLiteral("^9");
    case RemoteCommand::HowIsPet:
      return QStringLiteral("^i");
    case RemoteCommand::MailCheck:
      return QStringLiteral("%(FM)");
    case RemoteCommand::Inbox:
      return QStringLiteral("%(FL)");
    case RemoteCommand::Snack:
      return QStringLiteral("^h");
  }
  // Reached only for a value outside the five enumerators, which yields an empty key string.
  return {};
}

QString mailCheckPrompt() {
  return QStringLiteral("POPサーバに接続できるようにして下さい(ダイアルアップ接続等)。") +
         QStringLiteral("\r\n") + QStringLiteral("準備ができたら「ＯＫ」ボタンを押して下さい。");
}

bool asksFirst(RemoteCommand c) { return c == RemoteCommand::MailCheck; }

void runRemoteCommand(HostCommands& host, RemoteCommand c, bool skipConnectionCheck) {
  Dialogs& dialogs = host.platform().dialogs;
  if (asksFirst(c)) {
    // Only OK goes on; Cancel, or any other answer, ends the command with no keys sent.
    if (!skipConnectionCheck &&
        dialogs.messageBox(mailCheckPrompt(), MsgBoxStyle::OkCancelExclamation, kMailCheckTitle) !=
            MsgAnswer::Ok)
      return;
  }
  if (auto r = host.runHostCommand(keyStringOf(c)); !r) dialogs.notify(r.error().message);
}

}  // namespace korobo
