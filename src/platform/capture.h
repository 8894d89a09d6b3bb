#pragma once

#include "common/result.h"
#include "platform/host_control.h"

#include <QImage>
#include <QRect>

#include <optional>

namespace korobo {

class Capture {
 public:
  virtual ~Capture() = default;
  // The window's outer rectangle on the screen, frame and title bar included.
  virtual Result<QRect> outerRect(WindowId window) = 0;
  // The pixels of the outer rectangle.
  virtual Result<QImage> grab(WindowId window) = 0;
  virtual Result<> setClipboardImage(const QImage& image) = 0;
};

}  // namespace korobo
