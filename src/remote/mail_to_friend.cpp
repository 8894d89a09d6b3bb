#include "remote/mail_to_friend.h"

namespace korobo {

namespace {

// "%(FN)", the address as plain text (never as notation), "{TAB}".
Result<> typeNewMail(HostCommands& host, const QString& address) {
  KOROBO_TRY(host.sendKeyString(kNewMailKeys));
  // "%(FN)" is processed once its window is shown, as a user sees it before typing: keys typed
  // while the host is still opening it are read long before the host makes their characters,
  // which under Wine then take the AltGr state of later ones. A window that does not come is
  // not an error; the address is typed as it would have been.
  (void)host.platform().host.waitForWindowTitled(kNewMailTitle, kNewMailWindowTimeout);
  KOROBO_TRY(host.typeText(address));
  return host.sendKeyString(kNextFieldKeys);
}

}  // namespace

void mailToSelectedFriend(HostCommands& host, const std::optional<QString>& address) {
  if (!address) return;
  Result<> r = host.bringUpHost(1);
  if (r) r = typeNewMail(host, *address);
  if (!r) host.platform().dialogs.notify(r.error().message);
}

void mailToSelectedFriendWithInputMethod(HostCommands& host,
                                         const std::optional<QString>& address) {
  if (!address) return;
  Platform& p = host.platform();
  Result<> r;
  if (auto window = host.activateHost(); !window) r = passUp(std::move(window));
  if (r) r = typeNewMail(host, *address);
  if (!r) {
    p.dialogs.notify(r.error().message);
    return;
  }
  // No new-mail window found means nothing to switch on; that is not reported.
  p.inputMethod.openFor(p.host.findWindow(kNewMailTitle));
}

}  // namespace korobo
