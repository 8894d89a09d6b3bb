/*
 * Tests the version-error window: its fixed title, label and button texts; what a screen reader is
 * given of it; and that both its button and a close by the frame call endProgram exactly once. The
 * first two tests build the window on the stack with no parent. The last two parent it to the
 * fixture's main widget and show it before acting.
 */
#include "drawers/ver_err.h"
#include "patcher_fixture.h"
#include "support/accessible_names.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace korobo;
using korobo::test::PatcherFixture;

using VerErrTest = PatcherFixture;

TEST_F(VerErrTest, ExplainsTheRefusal) {
  VER_ERR w(endProgram);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("バージョンエラー"));
  EXPECT_EQ(child<QLabel>(&w, "Label1")->text(),
            QStringLiteral("Mimitto20.exeのバージョンが異なります。このバージョンでは、引き出しラ"
                           "ベルは使えません。Ver2.06へバージョンアップしてからもう一度試してくださ"
                           "い。"));
  EXPECT_EQ(child<QPushButton>(&w, "Command1")->text(), QStringLiteral("引き出しラベルの終了"));
}

TEST_F(VerErrTest, AScreenReaderSaysTheRefusalWithTheWindow) {
  VER_ERR w(endProgram);
  const QString refusal = child<QLabel>(&w, "Label1")->text();
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&w);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("バージョンエラー"));
  // The window's accessible description carries the label's text, so the refusal is read out
  // together with the title.
  EXPECT_EQ(window->text(QAccessible::Description), refusal);
  using R = QAccessible::Role;
  test::expectAccessible(&w, {{"Label1", R::StaticText, refusal},
                              {"Command1", R::Button, QStringLiteral("引き出しラベルの終了")}});
}

TEST_F(VerErrTest, ItsButtonEndsTheProgramOnce) {
  auto* w = new VER_ERR(endProgram, main.get());
  w->show();
  press(w, "Command1");
  // Compared with equality, so a second endProgram entry or any other logged call fails the test.
  EXPECT_EQ(fp.log, QStringList{QStringLiteral("endProgram")});
  EXPECT_EQ(visibleWindow(QStringLiteral("VER_ERR")), nullptr);
}

TEST_F(VerErrTest, ClosingByTheFrameEndsTheProgram) {
  auto* w = new VER_ERR(endProgram, main.get());
  w->show();
  w->close();
  EXPECT_EQ(fp.log, QStringList{QStringLiteral("endProgram")});
  // Ending the program by the frame must not bring the main widget up.
  EXPECT_FALSE(main->isVisible());
}
