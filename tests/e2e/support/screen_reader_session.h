#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korobo::e2e {

class SessionBus;

// One object of an application as a screen reader reads it through AT-SPI.
struct AccessibleObject {
  std::string window;  // the name of the window it is in
  std::string role;    // AT-SPI's role name: "text", "list", "check box", "push button", ...
  std::string name;
  std::vector<std::string> labelledBy;  // the names of the objects that label it
};

// What a screen reader has on a desktop: a D-Bus session of the test's own with the
// accessibility bus in it (at-spi2-core's launcher, which starts that bus and its registry), and
// Qt programs started afterwards publishing their widgets there as for a running screen reader.
// Create it after the XSession; its end ends what it started and puts the environment back.
class ScreenReaderSession {
 public:
  ScreenReaderSession();
  ~ScreenReaderSession();
  ScreenReaderSession(const ScreenReaderSession&) = delete;
  ScreenReaderSession& operator=(const ScreenReaderSession&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Every object of the application's windows, read through AT-SPI by at-spi2-core's own Python
  // client; nothing while no application of that name is on the accessibility bus.
  std::optional<std::vector<AccessibleObject>> read(const std::string& application);

 private:
  std::string error_;
  std::unique_ptr<SessionBus> bus_;
  pid_t launcher_ = 0;
  std::optional<std::string> oldAlwaysOn_;
};

}  // namespace korobo::e2e
