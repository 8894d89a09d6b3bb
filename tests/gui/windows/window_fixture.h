#pragma once

#include "friends/friends_book.h"
#include "support/fake_platform.h"
#include "support/temp_folder.h"

#include <QListView>
#include <QWidget>

#include <gtest/gtest.h>

namespace korobo::test {

// A host folder with a friends book of three friends and the fakes around it.
// What the user would see change in a window: the focus, each list's row, each box's text and
// state.
QStringList visibleState(QWidget* window);

// Makes the fake host deliver the preliminary Alt+Down of every host command to the focused
// widget, as the window system does.
void deliverAltDownToFocus(FakeHostControl& host);

// The friend list "List1" as a test reads and drives it: a view over a string model, by row.
class NameList {
 public:
  explicit NameList(QWidget* window);
  QListView* view() const { return view_; }
  int count() const;
  int currentRow() const;
  QString text(int row) const;
  QRect rowRect(int row) const;
  // As a click on the row does (-1: none).
  void setCurrentRow(int row);

 private:
  QListView* view_;
};

// Shows the window and makes it the active one.
bool showActive(QWidget* window);

class WindowFixture : public ::testing::Test {
 protected:
  WindowFixture();

  void writeSettings(const QByteArray& line);
  std::vector<BookRecord> bookOnDisk() const;

  template <class T>
  T* child(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  TempFolder folder;
  FakePlatform fake{folder.path()};
  int ended = 0;
};

}  // namespace korobo::test
