#pragma once

// What the window tests look at from outside: where a client area lies, the stacking order, and
// a mouse drag. Plain C++; Xlib stays in the .cpp.

#include <optional>
#include <vector>

namespace korobo::e2e {

// A client area in root coordinates.
struct ClientRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

std::optional<ClientRect> clientRect(unsigned long window);

// Whether the window is still on the screen (a destroyed window is not).
bool isViewable(unsigned long window);

// Whether the window manager keeps the window in the always-on-top band.
bool isKeptAbove(unsigned long window);

// Whether the client area holds dark (text-coloured) pixels inside the rectangle: an enabled
// button's caption, where a disabled one is drawn grey.
bool hasDarkPixels(unsigned long window, int x, int y, int width, int height);

// The pixels of the client area inside the rectangle, row by row: to see that it was drawn anew.
std::optional<std::vector<unsigned long>> pixelsOf(unsigned long window, int x, int y, int width,
                                                   int height);

// Whether upper stands above lower in the window manager's stacking order.
bool isStackedAbove(unsigned long upper, unsigned long lower);

// Presses the button at a client position, moves the mouse by (dx, dy) in steps, releases.
bool dragBy(unsigned long window, int x, int y, int dx, int dy, int button);

}  // namespace korobo::e2e
