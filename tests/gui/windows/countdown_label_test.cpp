#include "windows/countdown_label.h"

#include "support/accessible_updates.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace korobo;

namespace {

// Shown as the bare number, said as the seconds left: a screen reader hears each new value once,
// in its spoken form only, and the end of the countdown as the empty name.
TEST(CountdownLabelTest, EachValueIsSentOnceAsTheSecondsLeft) {
  const struct {
    const char16_t* shown;
    const char16_t* said;
  } steps[] = {
      {u" 19.9", u"残り19.9秒"}, {u" 9.5", u"残り9.5秒"},  {u" .437", u"残り0.437秒"},
      {u"-.25", u"残り-0.25秒"}, {u"-1.5", u"残り-1.5秒"}, {u"", u""},
  };
  QLabel label;
  label.setObjectName(QStringLiteral("Label9"));
  label.show();
  test::AccessibleUpdates updates;
  QStringList expected;
  for (const auto& step : steps) {
    showCountdown(&label, QString::fromUtf16(step.shown));
    EXPECT_EQ(label.text(), QString::fromUtf16(step.shown));
    expected << QString::fromUtf16(step.said);
  }
  EXPECT_EQ(updates.namesSent(QStringLiteral("Label9"), QAccessible::NameChanged), expected);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&label);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text(QAccessible::Description), QStringLiteral("ペットの呼び戻しの残り時間"));
}

}  // namespace
