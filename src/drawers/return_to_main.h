#pragma once

#include "platform/dialogs.h"
#include "remote/host_commands.h"

#include <functional>

namespace korobo {

// How the patcher is left towards the main window: the host, closed on the way in, is started
// again and the main window is shown. A failed start is only reported; the main window comes back
// all the same.
void returnToMain(HostCommands& host, Dialogs& dialogs, const std::function<void()>& showMain);

}  // namespace korobo
