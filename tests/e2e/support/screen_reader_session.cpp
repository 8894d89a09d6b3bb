#include "screen_reader_session.h"

#include "process_control.h"
#include "session_bus.h"
#include "wait.h"

#include <cstdlib>
#include <sstream>

namespace korobo::e2e {

namespace {

std::vector<std::string> split(const std::string& line, char by) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(line);
  while (std::getline(in, part, by)) parts.push_back(part);
  if (!line.empty() && line.back() == by) parts.emplace_back();
  return parts;
}

}  // namespace

ScreenReaderSession::ScreenReaderSession() {
  oldAlwaysOn_ = environmentValue("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
  bus_ = std::make_unique<SessionBus>();
  if (!bus_->ok()) {
    error_ = "dbus-daemon did not start";
    return;
  }
  // Started here rather than by the bus, so that the test ends it; it starts the accessibility
  // bus at once, and that bus its registry.
  launcher_ = spawnProcess({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"},
                           {.keepStderr = true});
  if (launcher_ <= 0 || !waitUntil([this] { return bus_->hasOwner("org.a11y.Bus"); }, 20s)) {
    error_ = "at-spi-bus-launcher did not start";
    return;
  }
  // Qt publishes its widgets only while a screen reader runs, or when told to always.
  ::setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
}

ScreenReaderSession::~ScreenReaderSession() {
  if (launcher_ > 0) endProcess(launcher_);
  bus_.reset();
  restoreEnvironment("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", oldAlwaysOn_);
}

std::optional<std::vector<AccessibleObject>> ScreenReaderSession::read(
    const std::string& application) {
  const auto out = runToEnd({"/usr/bin/python3", KOROBO_ATSPI_READER, application});
  if (!out) return std::nullopt;
  std::vector<AccessibleObject> objects;
  for (const std::string& line : split(*out, '\n')) {
    const auto fields = split(line, '\t');
    if (fields.size() < 4) continue;
    AccessibleObject o{fields[0], fields[1], fields[2], {}};
    if (!fields[3].empty()) o.labelledBy = split(fields[3], '|');
    objects.push_back(std::move(o));
  }
  return objects;
}

}  // namespace korobo::e2e
