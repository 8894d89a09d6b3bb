#pragma once

#include "platform/platform.h"

#include <filesystem>
#include <memory>

namespace korobo {

// The real back ends on X11 with Qt: one of each, owned here, handed out as a Platform.
// Needs DISPLAY and, for capture, clipboard and dialogs, a QApplication created first.
class X11Platform {
 public:
  explicit X11Platform(std::filesystem::path programFolder);
  ~X11Platform();
  X11Platform(const X11Platform&) = delete;
  X11Platform& operator=(const X11Platform&) = delete;

  Platform& platform();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace korobo
