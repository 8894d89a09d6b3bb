/*
 * Builds the desktop back ends once inside a heap-held Parts and exposes them together as one
 * Platform that refers to each of them.
 */
#include "platform/desktop/desktop_platform.h"

#include "platform/desktop/desktop_host_control.h"
#include "platform/host_clock/faketime_host_clock.h"
#include "platform/input_method/session_bus_input_method.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/system_clock.h"
#include "platform/x11/x11_capture.h"

namespace korobo {

struct DesktopPlatform::Parts {
  FaketimeHostClock hostClock;  // before the host control, which starts hosts to read it
  DesktopHostControl host;
  SessionBusInputMethod inputMethod;
  X11Capture capture;
  SystemClock clock;
  QtDialogs dialogs;
  Platform platform;

  // Initialisers run in field order: hostClock gets folder before platform moves it, and
  // inputMethod and capture take host's connection.
  explicit Parts(std::filesystem::path folder)
      : hostClock(folder),
        host(&hostClock),
        inputMethod(host.connection()),
        capture(host.connection()),
        platform{std::move(folder), host, inputMethod, capture, clock, dialogs, hostClock} {}
};

DesktopPlatform::DesktopPlatform(std::filesystem::path programFolder)
    : parts_(std::make_unique<Parts>(std::move(programFolder))) {}

// Defaulted here, where Parts is complete, so unique_ptr can destroy it.
DesktopPlatform::~DesktopPlatform() = default;

Platform& DesktopPlatform::platform() { return parts_->platform; }

}  // namespace korobo
