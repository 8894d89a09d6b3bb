#pragma once

// Where the controls of Korobo's windows are (the layout the program must have), and small
// helpers the end-to-end tests share.

#include "windows/twips.h"

#include "platform/x11/xlib_connection.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace korobo::e2e {

constexpr int kMainWidth = 7200;
constexpr int kSmallWidth = 2430;

// Controls of the full window, in twips.
constexpr TwipsRect kFirstFriend{360, 400, 1000, 180};
constexpr TwipsRect kSecondFriend{360, 660, 1000, 180};
constexpr TwipsRect kBath{2880, 4200, 735, 375};
constexpr TwipsRect kHowIsPet{2880, 4680, 735, 375};
constexpr TwipsRect kInbox{2880, 2760, 735, 615};
constexpr TwipsRect kSnack{2880, 3480, 735, 615};
constexpr TwipsRect kMailCheck{1320, 3360, 1455, 495};
constexpr TwipsRect kCallBack{1320, 3960, 1455, 255};
constexpr TwipsRect kEnd{1320, 4320, 735, 495};
constexpr TwipsRect kKeepInFront{120, 4920, 135, 180};
constexpr TwipsRect kTakePicture{2160, 4280, 615, 300};
constexpr TwipsRect kSnackEditor{6120, 2520, 855, 495};
constexpr TwipsRect kDrawers{4440, 2520, 1455, 495};

// The compact window.
constexpr TwipsRect kSmallTitle{360, 120, 1695, 255};
constexpr TwipsRect kSmallFirstFriend{120, 400, 1000, 180};
constexpr TwipsRect kSmallExit{120, 3840, 495, 495};

inline QByteArray settings(const char* keepInFront, const char* closeHost, const char* mode,
                           const char* noCheck) {
  return QStringLiteral("\" 0\",\" 0\",\"%1\",\"%2\",\"%3\",\"%4\"\r\n")
      .arg(QLatin1String(keepInFront), QLatin1String(closeHost), QLatin1String(mode),
           QLatin1String(noCheck))
      .toLatin1();
}

inline std::optional<unsigned long> hostWindow() {
  xlib::Connection x;
  for (const auto& top : x.topLevels())
    if (top.title == "Mimitto2001") return top.window;
  return std::nullopt;
}

}  // namespace korobo::e2e
