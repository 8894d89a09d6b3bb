#pragma once

#include "album/picture_name.h"
#include "common/result.h"
#include "platform/platform.h"
#include "remote/host_commands.h"

#include <QImage>

namespace korobo {

// Takes a photograph of the host window: makes the host folder current, activates the window
// whose title begins with "Mimi", grabs that window with its frame, puts the image on
// the clipboard and saves it as PICTURE/yymmddhhmmss.BMP (the folder found ignoring case and
// created when missing; a picture of the same second is replaced).
//
// Returns the captured image for the window's Image1. A failing step returns a short Japanese
// text for the user; the picture file is written whole or not at all. When only the clipboard
// fails the picture is still saved, and the error says so.
Result<QImage> takePicture(Platform& platform, HostCommands& host);

}  // namespace korobo
