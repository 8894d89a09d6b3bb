/*
 * Checks that each patcher window can be used with the keyboard alone. Each table row names a
 * window, a way to build it over the fixture's main widget, the object names Tab must visit in
 * order, and a button whose Space press must leave a given entry in the fixture's shared log.
 * Every row clears that log first, so it only matches that row's press. After each row, every
 * visible top-level widget other than the main one is closed, so the next row starts with only its
 * own window up.
 */
#include "drawers/hikimain.h"
#include "drawers/hikiopen.h"
#include "drawers/ver_err.h"
#include "patcher_fixture.h"
#include "support/tab_walk.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace korobo;
using korobo::test::PatcherFixture;

namespace {

using PatcherKeyboardTest = PatcherFixture;

// Turns Latin-1 object names into a QStringList so the rows can list their walks as brace lists;
// an empty list gives an empty result.
QStringList names(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* n : list) out << QString::fromLatin1(n);
  return out;
}

// Each window of the patcher is walked with Tab alone, from its first control through every
// control that takes input, in its table's order; Space on a button does what its click does.
TEST_F(PatcherKeyboardTest, TabReachesEveryControlInTheTablesOrderAndSpacePresses) {
  // One row per window; `walk` must not be empty, because its first name is where the Tab walk
  // starts.
  const struct {
    const char* window;
    std::function<QWidget*()> open;
    QStringList walk;
    const char* button;  // pressed with Space
    QString pressed;     // what its press logs
  } windows[] = {
      {"HIKIOPEN",
       [&] { return new HIKIOPEN(fp.platform, host, showMain, endProgram, main.get()); },
       names({"Command1", "Command2"}), "Command1", QStringLiteral("activate Mimi")},
      {"HIKIMAIN",
       [&] { return new HIKIMAIN(fp.platform, host, showMain, endProgram, main.get()); },
       names({"Text1", "Command1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8",
              "Text9", "Text10", "Text11", "Text12", "Text13", "Command3"}),
       "Command1", QStringLiteral("openFile Mimitto20.exe")},
      {"VER_ERR", [&] { return new VER_ERR(endProgram, main.get()); }, names({"Command1"}),
       "Command1", QStringLiteral("endProgram")},
  };
  for (const auto& row : windows) {
    SCOPED_TRACE(row.window);
    // Cleared per row so an entry from an earlier window's press cannot satisfy this row.
    fp.log.clear();
    QWidget* w = row.open();
    // The walk starts from the control the row lists first, not from whatever Qt focused when the
    // window was built.
    QWidget* first = w->findChild<QWidget*>(row.walk.first());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(test::tabWalk(w, first), row.walk);
    auto* button = w->findChild<QPushButton*>(QString::fromLatin1(row.button));
    ASSERT_NE(button, nullptr);
    // Focus is put on the button first because QTest::keyClick sends the key to that widget. The
    // Tab reason makes the focus arrive as it would by keyboard.
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    // Only requires the pressed entry to be among the log's entries; on failure the whole log is
    // printed, one entry per line.
    EXPECT_TRUE(fp.log.contains(row.pressed)) << fp.log.join(u'\n').toStdString();
    // Closes what the row opened, so no window from this row stays visible into the next one.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != main.get() && top->isVisible()) top->close();
  }
}

}  // namespace
