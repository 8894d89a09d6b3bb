#pragma once

// Where the controls of Korobo's windows are, found in the windows' own layout tables, and small
// helpers the end-to-end tests share.

#include "remote/remote_command.h"
#include "shell/main_window.h"
#include "shell/small_form.h"
#include "windows/control_layout.h"
#include "windows/twips.h"

#include "platform/x11/xlib_connection.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>

namespace korobo::e2e {

constexpr int kMainWidth = Main::kClientWidth;
constexpr int kSmallWidth = SmallForm::kClientWidth;

// The control of that name in a window's table; a name the table lacks ends the test program.
inline TwipsRect controlIn(std::span<const ControlSpec> table, std::string_view name) {
  if (const ControlSpec* row = findControl(table, name)) return row->rect;
  std::fprintf(stderr, "no control %.*s in the window's table\n", int(name.size()), name.data());
  std::abort();
}

// The window's remote-control button that runs the command.
inline TwipsRect remoteButtonIn(std::span<const ControlSpec> table, RemoteCommand command) {
  for (const ControlSpec& row : table)
    if (row.remote == command) return row.rect;
  std::fprintf(stderr, "no remote button for command %d in the window's table\n", int(command));
  std::abort();
}

// A row of a friend list, where a click selects it (the rows are one line high).
inline TwipsRect friendRow(const TwipsRect& list, int row) {
  return {list.left, list.top + 40 + 260 * row, 1000, 180};
}

inline TwipsRect mainControl(std::string_view name) { return controlIn(Main::layout(), name); }
inline TwipsRect mainRemoteButton(RemoteCommand command) {
  return remoteButtonIn(Main::layout(), command);
}

// Controls of the full window, in twips.
inline const TwipsRect kFirstFriend = friendRow(mainControl("List1"), 0);
inline const TwipsRect kSecondFriend = friendRow(mainControl("List1"), 1);
inline const TwipsRect kBath = mainRemoteButton(RemoteCommand::Bath);
inline const TwipsRect kHowIsPet = mainRemoteButton(RemoteCommand::HowIsPet);
inline const TwipsRect kInbox = mainRemoteButton(RemoteCommand::Inbox);
inline const TwipsRect kSnack = mainRemoteButton(RemoteCommand::Snack);
inline const TwipsRect kMailCheck = mainRemoteButton(RemoteCommand::MailCheck);
inline const TwipsRect kCallBack = mainControl("Command2");
inline const TwipsRect kEnd = mainControl("end");
inline const TwipsRect kKeepInFront = mainControl("Check1");
inline const TwipsRect kTakePicture = mainControl("Take_a_picture");
inline const TwipsRect kSnackEditor = mainControl("OYATSU");
inline const TwipsRect kDrawers = mainControl("HIKIDASHI");

// The compact window.
inline const TwipsRect kSmallTitle = controlIn(SmallForm::layout(), "Label1");
inline const TwipsRect kSmallFirstFriend = friendRow(controlIn(SmallForm::layout(), "List1"), 0);
inline const TwipsRect kSmallExit = controlIn(SmallForm::layout(), "Command3");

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
