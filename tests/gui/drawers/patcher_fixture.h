#pragma once

#include "remote/host_commands.h"
#include "support/fake_platform.h"
#include "support/temp_folder.h"

#include <QByteArray>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korobo::test {

// A program folder, the recording fakes, and a plain widget standing for the main window. Every
// call the patcher makes lands in one log: the fakes' entries, "showMain" and "endProgram".
class PatcherFixture : public ::testing::Test {
 protected:
  PatcherFixture();
  ~PatcherFixture() override;

  // The visible window with that object name, or nullptr.
  static QWidget* visibleWindow(const QString& name);
  // True while any of the patcher's windows is visible.
  static bool patcherVisible();

  // A host image of the accepted length whose bytes follow a pattern, with a label of
  // double-byte characters in every primary slot.
  static QByteArray hostImage(qsizetype size);

  // A window's control by its name.
  template <class T>
  static T* child(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Clicks a window's button, found by its name, with the mouse.
  static void press(QWidget* window, const char* name);

  TempFolder folder;
  FakePlatform fp{folder.path()};
  HostCommands host{fp.platform};
  std::unique_ptr<QWidget> main = std::make_unique<QWidget>();
  std::function<void()> showMain;
  std::function<void()> endProgram;
  // Set when the main window was shown while a patcher window was visible.
  bool mainShownOverPatcher = false;

 private:
  class ShowWatcher;
  std::unique_ptr<ShowWatcher> watcher_;
};

}  // namespace korobo::test
