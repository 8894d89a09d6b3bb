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
  QString spoken;  // the caption it is read by
};

// What a screen reader says for a control besides its role: its name; a drop-down list's name is
// its choice on Linux, so its caption is the name of the label that labels it or, where none
// does, its description.
inline QString spokenCaption(QAccessibleInterface* a) {
  if (a->role() != QAccessible::ComboBox) return a->text(QAccessible::Name);
  const auto labels = a->relations(QAccessible::Label);
  if (!labels.isEmpty()) return labels.first().first->text(QAccessible::Name);
  return a->text(QAccessible::Description);
}

inline void expectAccessible(QWidget* window, std::initializer_list<AccessibleControl> controls) {
  for (const AccessibleControl& c : controls) {
    SCOPED_TRACE(c.name);
    auto* widget = window->findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(widget, nullptr);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), c.role);
    EXPECT_EQ(spokenCaption(a), c.spoken);
  }
}

}  // namespace korobo::test
