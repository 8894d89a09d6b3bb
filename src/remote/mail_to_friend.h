#pragma once

#include "remote/host_commands.h"

#include <QString>

#include <chrono>
#include <optional>

namespace korobo {

inline const QString kNewMailKeys = QStringLiteral("%(FN)");
inline const QString kNextFieldKeys = QStringLiteral("{TAB}");
inline const QString kNewMailTitle = QStringLiteral("メールを書く");
// How long "%(FN)" may take to bring the new-mail window up before the address is typed anyway.
inline constexpr std::chrono::milliseconds kNewMailWindowTimeout{5000};
// The same wait when a new-mail window was open already: a host that shows that one again makes
// no new window, and has processed "%(FN)" once the keys' wait is over.
inline constexpr std::chrono::milliseconds kReopenedMailWindowTimeout{1000};

// Return key in List1 (both windows): start the host, "%{DOWN}" once, program folder, activate,
// "%(FN)", the new-mail window awaited, the address typed literally, "{TAB}". No selection
// (nullopt) sends nothing.
void mailToSelectedFriend(HostCommands& host, const std::optional<QString>& address);

// Double-click in SmallForm's List1: activate (no start), "%(FN)", the address, "{TAB}", then the
// input method is opened for the new-mail window. No selection (nullopt) sends nothing.
void mailToSelectedFriendWithInputMethod(HostCommands& host, const std::optional<QString>& address);

}  // namespace korobo
