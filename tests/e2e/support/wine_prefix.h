#pragma once

#include "process_control.h"

#include <sys/types.h>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korobo::e2e {

using namespace std::chrono_literals;

// Why Wine cannot run Windows programs here (no /usr/bin/wine that runs, no 64-bit Wine, no
// wineserver); nothing when it can. Tests skip with this reason, visibly.
std::optional<std::string> wineUnavailable();

// A Wine prefix of the test's own: made fresh in a temporary folder with `wineboot -i`
// (64-bit, no Mono or Gecko installer, no menu entries written into the user's home) on the
// display that DISPLAY names, so an XSession must be up. Every Wine process of the prefix is
// ended and reaped by endProcesses() and by the destructor, which also removes the folder.
class WinePrefix {
 public:
  // With an owner, the prefix is the user's and every Wine tool of it runs as the user (Wine
  // refuses a prefix that is not the user's own).
  explicit WinePrefix(std::optional<RunAs> owner = std::nullopt);
  ~WinePrefix();
  WinePrefix(const WinePrefix&) = delete;
  WinePrefix& operator=(const WinePrefix&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return prefix_; }
  std::filesystem::path drive_c() const { return prefix_ / "drive_c"; }
  // How long `wineboot -i` and the wait for its server took.
  std::chrono::milliseconds creationTime() const { return creationTime_; }

  // The processes running in this prefix (their WINEPREFIX names it).
  std::vector<pid_t> processes() const;
  const std::optional<RunAs>& owner() const { return owner_; }
  // The environment a Wine program of this prefix runs with, on top of ours.
  std::vector<std::pair<std::string, std::string>> environment() const;
  // The command line that starts a program of the prefix as its owner: wine and its arguments.
  std::vector<std::string> wineCommand(const std::vector<std::string>& arguments) const;
  // Ends every Wine process of the prefix (`wineserver -k`), waits for the server to go and
  // reaps them (the e2e main adopts orphans). True when none is left, not even a zombie.
  bool endProcesses();

 private:
  // Runs a Wine tool with the prefix's environment and waits for it; its exit status, or
  // nothing when it did not end in time (it is killed then).
  std::optional<int> run(const std::vector<std::string>& arguments,
                         std::chrono::milliseconds timeout) const;
  void removeServerFolder() const;

  std::optional<RunAs> owner_;
  std::filesystem::path base_;
  std::filesystem::path prefix_;
  std::string error_;
  std::chrono::milliseconds creationTime_{0};
};

}  // namespace korobo::e2e
