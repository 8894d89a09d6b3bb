/*
 * Restarts the host, reports a failed start, and still shows the main window if set.
 */
#include "drawers/return_to_main.h"

namespace korobo {

void returnToMain(HostCommands& host, Dialogs& dialogs, const std::function<void()>& showMain) {
  if (auto r = host.startHost(); !r) dialogs.notify(r.error().message);
  if (showMain) showMain();
}

}  // namespace korobo
