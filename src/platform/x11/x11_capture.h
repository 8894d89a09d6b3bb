#pragma once

#include "platform/capture.h"

namespace korobo {

namespace xlib {
class Connection;
}

// A window's frame from Xlib; pixels and clipboard through Qt (needs a
// QGuiApplication on the same display).
class X11Capture : public Capture {
 public:
  explicit X11Capture(xlib::Connection& connection) : x_(connection) {}

  Result<QRect> outerRect(WindowId window) override;
  Result<QImage> grab(WindowId window) override;
  Result<> setClipboardImage(const QImage& image) override;

 private:
  xlib::Connection& x_;
};

}  // namespace korobo
