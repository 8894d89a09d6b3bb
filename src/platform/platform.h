#pragma once

#include "platform/capture.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/host_clock.h"
#include "platform/host_control.h"
#include "platform/input_method.h"

#include <filesystem>

namespace korobo {

// What a window needs from the outside world: the program folder and one back end per group.
struct Platform {
  std::filesystem::path programFolder;
  HostControl& host;
  InputMethod& inputMethod;
  Capture& capture;
  Clock& clock;
  Dialogs& dialogs;
  HostClock& hostClock;
};

}  // namespace korobo
