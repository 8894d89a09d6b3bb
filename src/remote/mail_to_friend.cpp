#include "remote/mail_to_friend.h"

namespace korobo {

namespace {

// "%(FN)", the address as plain text (never as notation), "{TAB}". Names the new-mail window
// when it came.
Result<std::optional<WindowId>> typeNewMail(HostCommands& host, const QString& address) {
  HostControl& control = host.platform().host;
  // One left open from before is not the window these keys open.
  const std::vector<WindowId> before = control.windowsTitled(kNewMailTitle);
  KOROBO_TRY(host.sendKeyString(kNewMailKeys));
  // "%(FN)" is processed once its window is shown, as a user sees it before typing: keys typed
  // while the host is still opening it are read long before the host makes their characters,
  // which under Wine then take the AltGr state of later ones. A window that does not come is
  // not an error; the address is typed as it would have been.
  auto window = control.waitForNewWindowTitled(
      kNewMailTitle, before, before.empty() ? kNewMailWindowTimeout : kReopenedMailWindowTimeout);
  // A host that shows the one from before again makes no new window: that one takes the address
  // (the Win32 host does so; mutter left its own request for the focus unanswered).
  if (!window && !before.empty()) window = control.findWindow(kNewMailTitle);
  // Shown is not focused: mutter hands a new window the focus some milliseconds after it manages
  // it, and keys typed meanwhile land in the window that still has it. The address goes only
  // into the window it is meant for.
  if (window && !control.activateWindow(*window)) return fail(kHostNotInFront);
  KOROBO_TRY(host.typeText(address));
  KOROBO_TRY(host.sendKeyString(kNextFieldKeys));
  return window;
}

}  // namespace

void mailToSelectedFriend(HostCommands& host, const std::optional<QString>& address) {
  if (!address) return;
  Result<> r = host.bringUpHost(1);
  if (r) {
    if (auto typed = typeNewMail(host, *address); !typed) r = passUp(std::move(typed));
  }
  if (!r) host.platform().dialogs.notify(r.error().message);
}

void mailToSelectedFriendWithInputMethod(HostCommands& host,
                                         const std::optional<QString>& address) {
  if (!address) return;
  Platform& p = host.platform();
  Result<std::optional<WindowId>> typed;
  if (auto window = host.activateHost(); !window) typed = passUp(std::move(window));
  if (typed) typed = typeNewMail(host, *address);
  if (!typed) {
    p.dialogs.notify(typed.error().message);
    return;
  }
  // No new-mail window found means nothing to switch on; that is not reported.
  p.inputMethod.openFor(*typed ? *typed : p.host.findWindow(kNewMailTitle));
}

}  // namespace korobo
