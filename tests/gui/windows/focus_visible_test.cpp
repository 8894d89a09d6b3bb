#include "windows/control_layout.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QListWidget>
#include <QStringListModel>
#include <QTest>

#include <gtest/gtest.h>

using namespace korobo;

namespace {

// A keyboard user sees where the focus is: each kind of control that takes it paints itself
// differently once Tab has brought the focus there, at the sizes Korobo's tables give them (the
// option boxes are tiny).
TEST(FocusVisibleTest, EveryKindOfControlShowsTheFocusTabGivesIt) {
  using K = ControlKind;
  const ControlSpec rows[] = {
      {"Command1", K::Button, u"セーブ！", {120, 120, 1095, 495}},
      {"txtName", K::TextBox, u"", {120, 720, 2295, 375}},
      {"txtMemo", K::MemoBox, u"", {120, 1200, 3375, 1695}},
      {"List1", K::TextList, u"", {120, 3000, 2295, 2220}},
      {"File1", K::ListBox, u"", {120, 5300, 2295, 600}},
      {"Check1", K::CheckBox, u"", {2640, 120, 135, 180}},
      {"Combo1", K::DropDownList, u"", {3600, 720, 2295, 360}},
      {"Picture1", K::PictureBox, u"", {3600, 3000, 2295, 2220}},
  };
  QWidget window;
  window.resize(450, 400);
  createControls(&window, rows);
  // As the windows have them: a list of friends, a list of files, a list of choices.
  qobject_cast<QStringListModel*>(window.findChild<QListView*>(QStringLiteral("List1"))->model())
      ->setStringList({QStringLiteral("たろう")});
  window.findChild<QListWidget*>(QStringLiteral("File1"))->addItem(QStringLiteral("CAKE.DAT"));
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // From the last control round to the first and on through all: real Tab presses, since a
  // style shows the keyboard's focus only once a Tab key has moved it.
  window.findChild<QWidget*>(QStringLiteral("Picture1"))->setFocus();
  for (const ControlSpec& row : rows) {
    SCOPED_TRACE(row.name);
    auto* control = window.findChild<QWidget*>(QString::fromLatin1(row.name));
    ASSERT_NE(control, nullptr);
    const QImage before = control->grab().toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(control->hasFocus());
    // A list marks its current item once its delayed layout has run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return control->grab().toImage() != before; }, 1000));
  }
}

}  // namespace
