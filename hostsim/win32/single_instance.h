#pragma once

#include <windows.h>

#include <string>

namespace hostsim::win32 {

// Sent to the running host's main window by a later start: come forward.
inline constexpr UINT kRaiseMessage = WM_APP + 1;

// One host per folder, as the real host runs once: the first start holds a mutex named after
// its folder; a later start finds the first one's window (its class is named after the folder
// too), asks it to come forward and ends.
class SingleInstance {
 public:
  explicit SingleInstance(const std::string& folder);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True for the first start. Otherwise the running one has been asked to come forward.
  bool claim();
  // Lets a new start become the first while this one is closing.
  void release();

  // The class of the main window, so that a later start finds it.
  const std::string& windowClass() const { return windowClass_; }

 private:
  std::string mutexName_;
  std::string windowClass_;
  HANDLE mutex_ = nullptr;
};

}  // namespace hostsim::win32
