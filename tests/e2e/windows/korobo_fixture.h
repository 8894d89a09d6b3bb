#pragma once

// The real korobo and the stand-in host in a host folder of their own, on a display of the
// test's own with openbox.

#include "host_folder.h"
#include "process_control.h"
#include "qt_print.h"
#include "wait.h"
#include "window_probe.h"
#include "x_input.h"
#include "x_session.h"

#include "platform/x11/x11_host_control.h"
#include "windows/twips.h"

#include <gtest/gtest.h>

#include <memory>

namespace korobo::e2e {

inline const std::string kMainTitle = "Korobo Ver1.1";

class KoroboTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Starts korobo (without CAP_SYS_TIME) and waits for the window with the title and for the
  // stand-in host it starts.
  std::optional<unsigned long> startKorobo(const std::string& title = kMainTitle);

  // Clicks the middle of a control given in twips; clientWidthTwips tells the scale.
  bool click(unsigned long window, const TwipsRect& control, int clientWidthTwips, int button = 1);

  // Types a key string into the window that has the focus (korobo's own, here).
  bool typeInto(const QString& titlePrefix, const QString& keyString);

  // Lines of the stand-in host's log from index `from` on, without start-up chatter.
  QStringList hostLogFrom(int from) const;

  bool koroboEnds();

  XSession session;
  HostFolder folder;
  XInput input;
  std::unique_ptr<ChildProcess> korobo;
  std::unique_ptr<X11HostControl> keyboard;  // one for the whole test: it learns who answers
};

}  // namespace korobo::e2e
