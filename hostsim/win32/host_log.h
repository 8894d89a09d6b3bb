#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace hostsim::win32 {

// hostsim.log beside the executable: one UTF-8 line per event, appended with one write each,
// so that tests read whole lines while the host runs (two instances may write at once). Each
// line ends with a tab, the host's own local time (GetLocalTime) and the time that Wine's server
// publishes to every program of the prefix (the shared user data), in local time too:
// "clock yyyy-MM-dd hh:mm:ss server yyyy-MM-dd hh:mm:ss".
class HostLog {
 public:
  explicit HostLog(const std::string& path);
  ~HostLog();
  HostLog(const HostLog&) = delete;
  HostLog& operator=(const HostLog&) = delete;

  void write(std::wstring_view line);

  // Called with every line written (the window shows them).
  std::function<void(std::wstring_view)> onLine;

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

}  // namespace hostsim::win32
