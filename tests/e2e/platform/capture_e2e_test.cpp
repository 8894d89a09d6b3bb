// Capture of the stand-in host's window: the frame from the window manager, or the window
// itself without one.

#include "host_folder.h"
#include "qt_app.h"
#include "x_session.h"

#include "platform/desktop/desktop_host_control.h"
#include "platform/x11/x11_capture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRasterWindow>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace korobo::e2e {
namespace {

class CaptureTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.ok()) << session.error();
    ASSERT_TRUE(folder.addHost()) << "the stand-in host is not built";
    app = std::make_unique<QtApp>();
    host = std::make_unique<DesktopHostControl>();
    capture = std::make_unique<X11Capture>(host->connection());
    ASSERT_TRUE(host->start(folder.file(QStringLiteral("Mimitto20.EXE"))));
    ASSERT_TRUE(folder.waitForHostLog(QStringLiteral("ready")));
  }

  XSession session{GetParam()};
  HostFolder folder;
  std::unique_ptr<QtApp> app;
  std::unique_ptr<DesktopHostControl> host;
  std::unique_ptr<X11Capture> capture;
};

TEST_P(CaptureTest, GrabsTheActivatedWindowWithItsFrame) {
  const auto window = host->activate(QStringLiteral("Mimi"));
  ASSERT_TRUE(window);
  const auto hostWindow = host->findWindow(QStringLiteral("Mimitto2001"));
  ASSERT_TRUE(hostWindow);

  const auto rect = capture->outerRect(*window);
  ASSERT_TRUE(rect) << rect.error().message.toStdString();
  const auto clientRect = capture->outerRect(*hostWindow);
  ASSERT_TRUE(clientRect);
  // Whichever window names it (client or frame), the outer rectangle is the same.
  EXPECT_EQ(*rect, *clientRect);
  // The stand-in's client area is 520 x 460 unless its layout needs more.
  if (session.hasWindowManager()) {
    EXPECT_GT(rect->height(), 460) << "the title bar belongs to the picture";
  } else {
    EXPECT_GE(rect->width(), 520);
    EXPECT_GE(rect->height(), 460);
  }

  const auto image = capture->grab(*window);
  ASSERT_TRUE(image) << image.error().message.toStdString();
  EXPECT_EQ(image->size(), rect->size());
  // To look at the picture: KOROBO_E2E_PICTURES=<folder>.
  if (const QString out = qEnvironmentVariable("KOROBO_E2E_PICTURES"); !out.isEmpty())
    image->save(out + (session.hasWindowManager() ? QStringLiteral("/capture-openbox.png")
                                                  : QStringLiteral("/capture-bare.png")));
  QSet<QRgb> colours;
  for (int y = 0; y < image->height(); y += 7)
    for (int x = 0; x < image->width(); x += 7) colours.insert(image->pixel(x, y));
  EXPECT_GT(colours.size(), 2) << "a window, not an empty area";

  ASSERT_TRUE(capture->setClipboardImage(*image));
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), image->size());
}

// Right after an activation the window manager may still name the window that had the focus
// (ours): the picture is of the window activated, every time.
TEST_P(CaptureTest, TwentyCapturesInARowAreEachTheHostsFrame) {
  QRasterWindow own;
  own.setTitle(QStringLiteral("Korobo Ver1.1"));
  own.resize(300, 170);
  own.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
  const auto hostWindow = host->findWindow(QStringLiteral("Mimitto2001"));
  ASSERT_TRUE(hostWindow);
  const auto hostFrame = capture->outerRect(*hostWindow);
  ASSERT_TRUE(hostFrame);
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(host->activate(QStringLiteral("Korobo Ver1.1"))) << i;
    const auto window = host->activate(QStringLiteral("Mimi"));
    ASSERT_TRUE(window) << i;
    const auto image = capture->grab(*window);
    ASSERT_TRUE(image) << i;
    EXPECT_EQ(image->size(), hostFrame->size()) << i;
    EXPECT_EQ(*capture->outerRect(*window), *hostFrame) << i;
  }
}

TEST_P(CaptureTest, OuterRectOfAWindowThatIsGoneFails) {
  EXPECT_FALSE(capture->outerRect(0x7ffffff0));
  EXPECT_FALSE(capture->grab(0x7ffffff0));
}

INSTANTIATE_TEST_SUITE_P(WindowManager, CaptureTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "openbox" : "bare"; });

}  // namespace
}  // namespace korobo::e2e
