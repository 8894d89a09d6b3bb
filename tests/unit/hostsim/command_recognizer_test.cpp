/*
 * Checks CommandRecognizer, which turns each key press and its modifiers into a HostCommand and
 * keeps a file-menu state between presses. Alt+F opens the menu; a following Alt+M, Alt+L or Alt+N
 * runs its item and closes the menu, while releasing Alt or pressing another key closes it without
 * a command. Other commands come from one press with an exact set of modifiers. commandName gives
 * the text logged for a command.
 */
#include "command_recognizer.h"

#include <gtest/gtest.h>

namespace hostsim {
namespace {

constexpr auto Alt = Qt::AltModifier;
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto None = Qt::NoModifier;

TEST(CommandRecognizerTest, AltHeldOverFThenALetterRunsTheMenuItem) {
  const std::pair<int, HostCommand> items[] = {{Qt::Key_M, HostCommand::MailCheck},
                                               {Qt::Key_L, HostCommand::Inbox},
                                               {Qt::Key_N, HostCommand::NewMail}};
  for (const auto& [key, command] : items) {
    // A fresh recognizer per item, so the menu state left by one item cannot carry into the next.
    CommandRecognizer r;
    EXPECT_EQ(r.press(Qt::Key_Alt, Alt), HostCommand::None);
    EXPECT_EQ(r.press(Qt::Key_F, Alt), HostCommand::None);
    EXPECT_TRUE(r.fileMenuOpen());
    EXPECT_EQ(r.press(key, Alt), command);
    EXPECT_FALSE(r.fileMenuOpen());
  }
}

TEST(CommandRecognizerTest, ReleasingAltBetweenFAndMRunsNothing) {
  CommandRecognizer r;
  r.press(Qt::Key_F, Alt);
  // Releasing Alt while the menu is open closes it, so neither M nor a later Alt+M is taken as the
  // menu item.
  r.release(Qt::Key_Alt);
  EXPECT_EQ(r.press(Qt::Key_M, None), HostCommand::None);
  EXPECT_EQ(r.press(Qt::Key_M, Alt), HostCommand::None);  // a new Alt+M without Alt+F first
}

TEST(CommandRecognizerTest, AnotherKeyClosesTheMenu) {
  CommandRecognizer r;
  r.press(Qt::Key_F, Alt);
  // Alt+Q is no menu item: it gives nothing and closes the menu, so the Alt+M after it is a lone
  // Alt+M.
  EXPECT_EQ(r.press(Qt::Key_Q, Alt), HostCommand::None);
  EXPECT_EQ(r.press(Qt::Key_M, Alt), HostCommand::None);
}

TEST(CommandRecognizerTest, SingleShortcuts) {
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    HostCommand command;
  } cases[] = {
      {Qt::Key_9, Ctrl, HostCommand::Bath},       {Qt::Key_I, Ctrl, HostCommand::HowIsPet},
      {Qt::Key_H, Ctrl, HostCommand::Snack},      {Qt::Key_F4, Alt, HostCommand::Close},
      {Qt::Key_Down, Alt, HostCommand::AltDown},  {Qt::Key_Down, None, HostCommand::Down},
      {Qt::Key_9, None, HostCommand::None},       {Qt::Key_M, Alt, HostCommand::None},
      {Qt::Key_H, Ctrl | Alt, HostCommand::None}, {Qt::Key_F4, None, HostCommand::None},
  };
  // The modifiers must match exactly: Ctrl+Alt+H is not Ctrl+H, and Down gives AltDown with Alt
  // and Down without it.
  for (const auto& c : cases) {
    CommandRecognizer r;
    EXPECT_EQ(r.press(c.key, c.modifiers), c.command) << c.key;
  }
}

TEST(CommandRecognizerTest, LoggedNames) {
  EXPECT_EQ(commandName(HostCommand::MailCheck), QStringLiteral("mail-check"));
  EXPECT_EQ(commandName(HostCommand::HowIsPet), QStringLiteral("how-is-pet"));
  EXPECT_EQ(commandName(HostCommand::Close), QStringLiteral("close"));
  // Down has no logged name.
  EXPECT_TRUE(commandName(HostCommand::Down).isEmpty());
}

}  // namespace
}  // namespace hostsim
