#include "platform/x11/x11_platform.h"

#include "platform/qt/qt_dialogs.h"
#include "platform/qt/system_clock.h"
#include "platform/x11/faketime_host_clock.h"
#include "platform/x11/x11_capture.h"
#include "platform/x11/x11_host_control.h"
#include "platform/x11/x11_input_method.h"

namespace korobo {

struct X11Platform::Parts {
  FaketimeHostClock hostClock;  // before the host control, which starts hosts to read it
  X11HostControl host;
  X11InputMethod inputMethod;
  X11Capture capture;
  SystemClock clock;
  QtDialogs dialogs;
  Platform platform;

  explicit Parts(std::filesystem::path folder)
      : hostClock(folder),
        host(&hostClock),
        inputMethod(host.connection()),
        capture(host.connection()),
        platform{std::move(folder), host, inputMethod, capture, clock, dialogs, hostClock} {}
};

X11Platform::X11Platform(std::filesystem::path programFolder)
    : parts_(std::make_unique<Parts>(std::move(programFolder))) {}

X11Platform::~X11Platform() = default;

Platform& X11Platform::platform() { return parts_->platform; }

}  // namespace korobo
