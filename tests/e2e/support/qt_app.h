#pragma once

#include <QApplication>

#include <memory>

namespace korobo::e2e {

// A QApplication on the test's display (xcb), for tests whose code under test needs one
// (capture, clipboard). Create it after the XSession; it goes before the session ends.
class QtApp {
 public:
  QtApp();
  ~QtApp();
  QtApp(const QtApp&) = delete;
  QtApp& operator=(const QtApp&) = delete;

 private:
  std::unique_ptr<QApplication> app_;
};

}  // namespace korobo::e2e
