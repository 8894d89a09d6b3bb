#pragma once

#include "platform/platform.h"

#include <filesystem>
#include <memory>

namespace korobo {

// The real back ends on X11 with Qt: one of each, owned here, handed out as a Platform.
// Needs DISPLAY and, for capture, clipboard and dialogs, a QApplication created first.
class DesktopPlatform {
 public:
  explicit DesktopPlatform(std::filesystem::path programFolder);
  ~DesktopPlatform();
  DesktopPlatform(const DesktopPlatform&) = delete;
  DesktopPlatform& operator=(const DesktopPlatform&) = delete;

  Platform& platform();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace korobo
