/*
 * Checks placeTitleBarOnScreen, which turns a wanted window position into a rounded pixel position
 * from the frame size, the title bar height and the screen rectangles. A position is kept while at
 * least 100 pixels of the title bar's width and all of its height lie on the screens. Otherwise
 * the window moves onto the nearest screen, with its left edge limited so the frame fits across
 * and its top limited so the whole title bar shows.
 */
#include "windows/screen_placement.h"

#include <gtest/gtest.h>

#include <limits>

using namespace korobo;

namespace {

const QSize kFrame(480, 360);
constexpr int kTitle = 24;
const QList<QRect> kOneScreen = {QRect(0, 0, 1280, 1024)};
// Two screens side by side, the right one lower and smaller.
const QList<QRect> kTwoScreens = {QRect(0, 0, 1280, 1024), QRect(1280, 200, 800, 600)};

}  // namespace

TEST(PlaceTitleBarOnScreen, KeepsAPositionWhoseTitleBarCanBeTakenHoldOf) {
  const struct {
    QPointF wanted;
    QList<QRect> screens;
  } cases[] = {
      {{0, 0}, kOneScreen},       {{100, 200}, kOneScreen},
      {{-380, 0}, kOneScreen},     // 100 pixels of the title bar on the screen
      {{1180, 1000}, kOneScreen},  // the title bar's lowest row is the screen's last
      {{1500, 300}, kTwoScreens},  // on the second screen
      {{1000, 100}, kTwoScreens},  // across both
      {{10.4, 20.6}, kOneScreen},  // rounded
  };
  for (const auto& c : cases) {
    // A kept position comes back changed only by rounding to the nearest pixel.
    const QPoint expected(qRound(c.wanted.x()), qRound(c.wanted.y()));
    EXPECT_EQ(placeTitleBarOnScreen(c.wanted, kFrame, kTitle, c.screens), expected)
        << c.wanted.x() << "," << c.wanted.y();
  }
}

TEST(PlaceTitleBarOnScreen, MovesATitleBarOffTheScreensOntoTheNearestOne) {
  const double huge = 999999.0 / 15.0;  // a settings value of 999999 twips
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    QPointF wanted;
    QList<QRect> screens;
    QPoint expected;
  } cases[] = {
      {"far right and down", {huge, huge}, kOneScreen, {800, 1000}},
      {"far left and up", {-huge, -huge}, kOneScreen, {0, 0}},
      {"just above the top", {300, -5}, kOneScreen, {300, 0}},
      {"one row too low", {300, 1001}, kOneScreen, {300, 1000}},
      {"99 pixels on the left", {-381, 50}, kOneScreen, {0, 50}},
      {"below the lower right screen", {1500, 900}, kTwoScreens, {1500, 776}},
      {"in the gap above the right screen", {1600, 50}, kTwoScreens, {1600, 200}},
      {"not a number", {std::nan(""), 10}, kOneScreen, {0, 10}},
      {"infinite", {inf, -inf}, kOneScreen, {800, 0}},
  };
  // Far right and down gives x = 1280 - 480 = 800 and y = 1024 - 24 = 1000, and below the right
  // screen gives y = 800 - 24 = 776.
  for (const auto& c : cases)
    EXPECT_EQ(placeTitleBarOnScreen(c.wanted, kFrame, kTitle, c.screens), c.expected) << c.what;
}

TEST(PlaceTitleBarOnScreen, WindowWiderThanTheScreenShowsItsLeftEnd) {
  // No x lets a 2000-pixel frame fit on a 1280-pixel screen, so the left edge wins and x is 0.
  EXPECT_EQ(placeTitleBarOnScreen({5000, 10}, QSize(2000, 300), kTitle, kOneScreen), QPoint(0, 10));
}

TEST(PlaceTitleBarOnScreen, WithoutScreensThePositionStays) {
  // With no screen to measure against, even a point far below is returned unchanged.
  EXPECT_EQ(placeTitleBarOnScreen({-50, 70000}, kFrame, kTitle, {}), QPoint(-50, 70000));
}
