// From the settings file to the window's place: the position fields of any settings text, read
// as the start reads them, with any frame, title bar, screens and screen resolution.
// Input: the settings file's bytes, a zero byte, then geometry: twips per pixel (one byte), the
// frame's width and height and the title bar's height (two bytes each), then screens of eight
// bytes each (left, top, width, height; 16-bit, as X11 keeps them).
//
// Checked: a title bar the settings put where it can be held stays exactly there; otherwise, when
// every screen can hold it, it is moved onto one of them; nothing overflows on the way, whatever
// number the file holds.
#include "fuzz_support.h"
#include "shell/settings_file.h"
#include "text/number_text.h"
#include "windows/screen_placement.h"

#include <QList>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace korobo;

namespace {

struct Reader {
  QByteArrayView bytes;
  qsizetype pos = 0;
  int u16() {
    if (pos + 2 > bytes.size()) return 0;
    const int v = static_cast<std::uint8_t>(bytes[pos]) | static_cast<std::uint8_t>(bytes[pos + 1])
                                                              << 8;
    pos += 2;
    return v;
  }
  int s16() { return static_cast<std::int16_t>(u16()); }
};

bool holdable(const QRect& titleBar, const QRect& screen) {
  const QRect on = titleBar.intersected(screen);
  return !on.isEmpty() && on.height() == titleBar.height() &&
         on.width() >= std::min(kTitleBarGrip, titleBar.width());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [file, geometry] = fuzz::splitAtZero(data, size);
  const Settings settings = parseSettings(QByteArray(file.data(), file.size()));

  Reader in{geometry};
  const double twipsPerPixel =
      1.0 + (geometry.isEmpty() ? 14 : static_cast<std::uint8_t>(geometry[0])) / 8.0;
  in.pos = 1;
  const QSize frame(in.u16() % 4096, in.u16() % 4096);
  const int titleHeight = in.u16() % 200;
  QList<QRect> screens;
  while (in.pos + 8 <= geometry.size() && screens.size() < 6) {
    const int left = in.s16(), top = in.s16();
    screens.append(QRect(left, top, in.u16() % 16384, in.u16() % 16384));
  }

  // As the start reads the position: the numbers of the two texts, in twips.
  const QPointF wanted(leadingNumber(settings.left) / twipsPerPixel,
                       leadingNumber(settings.top) / twipsPerPixel);
  const QPoint placed = placeTitleBarOnScreen(wanted, frame, titleHeight, screens);
  const QRect titleBar(placed, QSize(std::max(1, frame.width()), std::max(1, titleHeight)));
  if (screens.isEmpty()) return 0;

  const bool wantedHoldable =
      std::isfinite(wanted.x()) && std::isfinite(wanted.y()) && std::abs(wanted.x()) < 1e6 &&
      std::abs(wanted.y()) < 1e6 &&
      std::any_of(screens.begin(), screens.end(), [&](const QRect& s) {
        return holdable(
            QRect(QPoint(std::lround(wanted.x()), std::lround(wanted.y())), titleBar.size()), s);
      });
  if (wantedHoldable)
    KOROBO_FUZZ_CHECK(placed == QPoint(std::lround(wanted.x()), std::lround(wanted.y())));

  const bool everyScreenFits = std::all_of(screens.begin(), screens.end(), [&](const QRect& s) {
    return s.height() >= titleBar.height() &&
           s.width() >= std::min(kTitleBarGrip, titleBar.width());
  });
  if (everyScreenFits)
    KOROBO_FUZZ_CHECK(std::any_of(screens.begin(), screens.end(),
                                  [&](const QRect& s) { return holdable(titleBar, s); }));
  return 0;
}
