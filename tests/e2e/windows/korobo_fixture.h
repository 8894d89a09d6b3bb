#pragma once

// The real korobo and the stand-in host in a host folder of their own, on a display of the
// test's own with openbox.

#include "host_folder.h"
#include "process_control.h"
#include "support/qt_print.h"
#include "wait.h"
#include "window_probe.h"
#include "wine_prefix.h"
#include "x_input.h"
#include "x_session.h"

#include "platform/desktop/desktop_host_control.h"
#include "windows/twips.h"

#include <gtest/gtest.h>

#include <memory>

namespace korobo::e2e {

inline const std::string kMainTitle = "Korobo Ver1.1";

// Which stand-in host korobo drives: the Qt one, or the Win32 one under Wine in a prefix shared
// by the tests of this program, or in a new prefix of the test's own that no Wine process has
// used since it was made (the slow first start).
enum class HostKind { Qt, Win32, Win32NewPrefix };

std::string hostKindName(const ::testing::TestParamInfo<HostKind>& info);

// A keyboard as a user has it: setxkbmap's arguments, Caps Lock, and a layout set once Korobo
// and the host run.
struct UsersKeyboard {
  std::vector<std::string> layout;
  bool capsLock = false;
  std::vector<std::string> changedTo = {};
};

class KoroboTest : public ::testing::Test {
 protected:
  // With asOrdinaryUser, korobo and the hosts run as an ordinary user (when this process is root:
  // "nobody"), in a prefix of that user's under Wine.
  explicit KoroboTest(HostKind host = HostKind::Qt, bool asOrdinaryUser = false,
                      WindowManager windowManager = WindowManager::Openbox);
  ~KoroboTest() override;
  void SetUp() override;

  // Starts korobo (without CAP_SYS_TIME; as the ordinary user when there is one) and waits for
  // the window with the title and, unless told otherwise, for the stand-in host it starts to be
  // ready.
  std::optional<unsigned long> startKorobo(const std::string& title = kMainTitle,
                                           bool waitForHost = true);

  // Clicks the middle of a control given in twips; clientWidthTwips tells the scale.
  bool click(unsigned long window, const TwipsRect& control, int clientWidthTwips, int button = 1);

  // Types a key string into the window that has the focus (korobo's own, here).
  bool typeInto(const QString& titlePrefix, const QString& keyString);

  // Lines of the stand-in host's log from index `from` on, without start-up chatter.
  QStringList hostLogFrom(int from) const;

  bool koroboEnds();

  // The file through which Korobo sets the host's clock, as the running host was told it;
  // nothing while no host runs.
  std::optional<std::filesystem::path> hostClockFile() const;

  // Clicks お風呂 as soon as Korobo shows, while the host it started may still be coming up.
  void firstCommandRightAfterTheStart();

  // Return on a friend with every printable ASCII character and the five remote buttons, on
  // this keyboard: exact, the lock as it was, no key left pressed.
  void typesExactlyOn(const UsersKeyboard& keyboard);

  // Return ten times on a friend whose address holds every printable ASCII character: ten mails,
  // each with the whole address.
  void mailsTenTimes();
  // Each remote button of the full window, with the keys the host logs for it.
  void remoteButtonsTypeTheHostsShortcuts();

  // Starts the host the way a user would from the desktop, not through korobo (as the ordinary
  // user when there is one), in the desktop's locale when one is given (LANG and LC_ALL); it is
  // ended with the folder.
  bool startHostOutsideKorobo(const std::string& locale = {});

  HostKind hostKind;
  std::optional<RunAs> user;       // who korobo runs as, when not as this process
  std::filesystem::path userHome;  // that user's home and runtime folder, made for the test
  XSession session;
  std::unique_ptr<WinePrefix> ownPrefix;  // for HostKind::Win32NewPrefix
  WinePrefix* prefix = nullptr;           // the prefix of a Windows host
  std::unique_ptr<HostFolder> ownFolder;
  HostFolder& folder;
  XInput input;
  std::unique_ptr<ChildProcess> korobo;
  std::unique_ptr<DesktopHostControl> keyboard;  // one for the whole test: it learns who answers

 private:
  std::optional<std::string> oldWinePrefix_ = environmentValue("WINEPREFIX");
};

// The tests that matter as much under Wine as with the Qt stand-in run on each host.
class KoroboOnEachHost : public KoroboTest, public ::testing::WithParamInterface<HostKind> {
 protected:
  KoroboOnEachHost() : KoroboTest(GetParam()) {}
};

}  // namespace korobo::e2e
