#pragma once

// What a screen reader is told of a window's controls: through Qt's accessibility interfaces, as
// the AT-SPI bridge reads them.

#include <QAccessible>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>

namespace korobo::test {

struct AccessibleControl {
  const char* name;  // object name
  QAccessible::Role role;
  QString spoken;  // its accessible name
};

inline void expectAccessible(QWidget* window, std::initializer_list<AccessibleControl> controls) {
  for (const AccessibleControl& c : controls) {
    SCOPED_TRACE(c.name);
    auto* widget = window->findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(widget, nullptr);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), c.role);
    EXPECT_EQ(a->text(QAccessible::Name), c.spoken);
  }
}

}  // namespace korobo::test
