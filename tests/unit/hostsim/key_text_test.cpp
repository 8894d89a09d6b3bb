/*
 * Checks keyText, which builds the name a log shows for one key press from the key code, its
 * modifiers and the text the press carries.
 */
#include "key_text.h"

#include <gtest/gtest.h>

namespace hostsim {
namespace {

// text is what the key event carries; logged is the name expected from keyText.
struct Case {
  int key;
  Qt::KeyboardModifiers modifiers;
  const char* text;
  const char* logged;
};

TEST(KeyTextTest, WritesEachPressAsTheLogShowsIt) {
  const Case cases[] = {
      {Qt::Key_F, Qt::AltModifier, "f", "Alt+F"},
      {Qt::Key_9, Qt::ControlModifier, "9", "Ctrl+9"},
      {Qt::Key_I, Qt::ControlModifier, "\t", "Ctrl+I"},
      {Qt::Key_Down, Qt::NoModifier, "", "Down"},
      {Qt::Key_Down, Qt::AltModifier, "", "Alt+Down"},
      {Qt::Key_F4, Qt::AltModifier, "", "Alt+F4"},
      {Qt::Key_Tab, Qt::NoModifier, "\t", "Tab"},
      {Qt::Key_Backtab, Qt::ShiftModifier, "", "Shift+Tab"},
      {Qt::Key_A, Qt::NoModifier, "a", "a"},
      {Qt::Key_A, Qt::ShiftModifier, "A", "A"},  // Shift is in the character
      {Qt::Key_Percent, Qt::ShiftModifier, "%", "%"},
      {Qt::Key_AsciiTilde, Qt::ShiftModifier, "~", "~"},
      {Qt::Key_Space, Qt::NoModifier, " ", "Space"},
      {Qt::Key_Return, Qt::NoModifier, "\r", "Return"},
      {Qt::Key_F, Qt::AltModifier | Qt::ShiftModifier, "F", "Alt+Shift+F"},
      {Qt::Key_X, Qt::ControlModifier | Qt::AltModifier, "", "Ctrl+Alt+X"},
      {Qt::Key_Alt, Qt::AltModifier, "", ""},  // a modifier alone is not a key of its own
      {Qt::Key_Shift, Qt::ShiftModifier, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keyText(c.key, c.modifiers, QString::fromUtf8(c.text)), QString::fromUtf8(c.logged))
        << c.logged;
}

}  // namespace
}  // namespace hostsim
