#pragma once

#include "../host_shortcuts.h"
#include "host_log.h"
#include "key_watcher.h"
#include "mail_window.h"
#include "single_instance.h"

#include <windows.h>

#include <array>
#include <string>

namespace hostsim::win32 {

// The stand-in host's main window "Mimitto2001": the host's shortcuts (host_shortcuts.h) as the
// file menu's items and the pet menu's accelerators, its twelve drawer labels, what it has
// received and its counters.
class HostWindow {
 public:
  HostWindow(HINSTANCE instance, const std::string& folder, const std::string& executable,
             SingleInstance& single, HostLog& log);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  void show(int how);
  HWND window() const { return window_; }

  // Every message goes through here before it is dispatched; true when it has been handled.
  bool preTranslate(MSG& msg);
  void onKey(const KeyPress& key);

 private:
  static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void createControls(const std::array<std::wstring, 12>& labels);
  void run(HostCommand command);
  void bringForward();
  void showLine(std::wstring_view line);
  void updateCounters();

  std::string folder_;
  SingleInstance& single_;
  HostLog& log_;
  HFONT font_ = nullptr;
  HACCEL accelerators_ = nullptr;
  HWND window_ = nullptr;
  HWND counters_ = nullptr;
  HWND received_ = nullptr;
  MailWindow mail_;
  bool readyPosted_ = false;
  int mailChecks_ = 0;
  int downs_ = 0;
  int altDowns_ = 0;
};

}  // namespace hostsim::win32
