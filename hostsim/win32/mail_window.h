#pragma once

#include "host_log.h"

#include <windows.h>

namespace hostsim::win32 {

// The host's new-mail window "メールを書く": the address first, Tab moves on to the subject.
// Logs the address when Tab leaves it, and both texts when the window closes.
class MailWindow {
 public:
  MailWindow(HINSTANCE instance, HFONT font, HostLog& log);
  ~MailWindow();
  MailWindow(const MailWindow&) = delete;
  MailWindow& operator=(const MailWindow&) = delete;

  // Opens the window (or brings it back) with an empty address that has the focus.
  void open();
  void close();
  bool isOpen() const { return window_ != nullptr; }
  HWND window() const { return window_; }

  // Dialog keys (Tab, Shift+Tab) for a message on its way to this window; true when taken.
  bool takeDialogKey(MSG& msg);

 private:
  static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void create();
  void logTexts();

  HINSTANCE instance_;
  HFONT font_;
  HostLog& log_;
  HWND window_ = nullptr;
  HWND address_ = nullptr;
  HWND subject_ = nullptr;
  HWND lastFocus_ = nullptr;
};

}  // namespace hostsim::win32
