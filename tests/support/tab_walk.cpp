/*
 * Presses Tab from a first control, recording each focused control's object name, until the focus
 * returns to it or limit presses pass.
 */
#include "support/tab_walk.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace korobo::test {

QStringList tabWalk(QWidget* window, QWidget* first, int limit) {
  window->show();
  window->activateWindow();
  // Failures come back as one marker entry, so a list comparison fails and shows the reason.
  if (!QTest::qWaitForWindowActive(window)) return {QStringLiteral("<window not active>")};
  first->setFocus(Qt::TabFocusReason);
  if (!QTest::qWaitFor([&] { return first->hasFocus(); }))
    return {QStringLiteral("<no focus on the first control>")};
  QStringList walked{first->objectName()};
  for (int i = 0; i < limit; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    if (now == first) break;
    walked << (now ? now->objectName() : QStringLiteral("<none>"));
  }
  return walked;
}

}  // namespace korobo::test
