#pragma once

#include <QString>

#include <filesystem>
#include <functional>

namespace hostsim {

// hostsim.log in the host folder: one line per event, appended with one write each, so that
// tests read whole lines while the host runs. Each line ends with a tab and the host's own
// local time ("clock yyyy-MM-dd hh:mm:ss"), to show the date the host read at that moment.
class HostLog {
 public:
  explicit HostLog(const std::filesystem::path& file);
  ~HostLog();
  HostLog(const HostLog&) = delete;
  HostLog& operator=(const HostLog&) = delete;

  void write(const QString& line);

  // Called with every line written (the window shows them).
  std::function<void(const QString&)> onLine;

 private:
  int fd_ = -1;
};

}  // namespace hostsim
