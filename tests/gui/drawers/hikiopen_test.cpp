/*
 * Tests the opening window of the drawer-label patcher, which warns the user to back up the host's
 * folder before going on. It checks the window's texts, fonts, top-to-bottom order and accessible
 * names. It also checks the ways out: proceed closes the host and opens the label window, while
 * cancel or a frame close starts the host and brings back the main window. Each host action is
 * read from the fixture's log.
 */
#include "drawers/hikiopen.h"
#include "patcher_fixture.h"
#include "support/accessible_names.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace korobo;
using korobo::test::PatcherFixture;

namespace {

class HikiopenTest : public PatcherFixture {
 protected:
  HIKIOPEN* open() {
    main->hide();  // as the main window's button does
    auto* w = new HIKIOPEN(fp.platform, host, showMain, endProgram, main.get());
    w->show();
    return w;
  }
};

// Written out here, not read from the window: the warning a user must see before the host's
// program file is changed.
const QString kBackupWarning = QStringLiteral(
    "\u3000このプログラムは、Mimitto2001の実行ファイル本体を書き換えるので、この先"
    "に進む前に、必ずMimitto2001がインストールされているフォルダ全体のバックアップ"
    "を取っておいて下さい。");

}  // namespace

TEST_F(HikiopenTest, ShowsTheBackupWarning) {
  HIKIOPEN* w = open();
  auto* title = child<QLabel>(w, "Label3");
  auto* intro = child<QLabel>(w, "Label1");
  auto* heading = child<QLabel>(w, "Label5");
  auto* warning = child<QLabel>(w, "Label4");
  auto* hint = child<QLabel>(w, "Label2");
  auto* proceed = child<QPushButton>(w, "Command1");
  EXPECT_EQ(w->windowTitle(), QStringLiteral("引き出しラベル（オープニング）"));
  EXPECT_EQ(title->text(), QStringLiteral("引き出しラベルVer0.3.6"));
  EXPECT_EQ(intro->text(),
            QStringLiteral("Mimitto2001ver2.06専用の引き出しラベルです。\u3000それぞれの引き出"
                           "しに所定の字数以内で自由な名前を付けられます。"));
  EXPECT_EQ(heading->text(), QStringLiteral("<<重要>>"));
  EXPECT_EQ(warning->text(), kBackupWarning);
  EXPECT_EQ(hint->text(),
            QStringLiteral("\u3000バックアップが終わったら、下のボタンを押して下さい。\u3000\u3000"
                           "\u3000自動的にMimitto2001を終了します。"));
  EXPECT_EQ(proceed->text(), QStringLiteral("先へ進む"));
  EXPECT_EQ(child<QPushButton>(w, "Command2")->text(), QStringLiteral("キャンセル"));
  EXPECT_TRUE(heading->font().bold());
  EXPECT_FALSE(intro->font().bold());
  // The title is set larger than the body text, and of the labels checked, only the heading is
  // bold.
  EXPECT_GT(title->font().pointSizeF(), intro->font().pointSizeF());
  EXPECT_EQ(w->font().family(), QStringLiteral("Noto Sans CJK JP"));
  // Top to bottom in the order of reading, the buttons last.
  EXPECT_LT(title->y(), intro->y());
  EXPECT_LT(intro->y(), heading->y());
  EXPECT_LT(heading->y(), warning->y());
  EXPECT_LT(warning->y(), hint->y());
  EXPECT_LT(hint->y(), proceed->y());
  // Showing the window alone neither closes nor starts the host.
  EXPECT_EQ(fp.log, QStringList());
}

TEST_F(HikiopenTest, AScreenReaderReadsTheWarningAndTheButtonsByTheirTexts) {
  HIKIOPEN* w = open();
  using R = QAccessible::Role;
  // Each entry gives an object name, a role and the expected accessible name; labels and buttons
  // are named by their visible text.
  test::expectAccessible(w, {{"Label3", R::StaticText, QStringLiteral("引き出しラベルVer0.3.6")},
                             {"Label5", R::StaticText, QStringLiteral("<<重要>>")},
                             {"Label4", R::StaticText, kBackupWarning},
                             {"Command1", R::Button, QStringLiteral("先へ進む")},
                             {"Command2", R::Button, QStringLiteral("キャンセル")}});
}

TEST_F(HikiopenTest, ProceedClosesTheHostAndOpensTheLabelWindow) {
  HIKIOPEN* w = open();
  press(w, "Command1");
  // Proceeding brings the host window titled Mimi forward and sends it %({F4}). The opening window
  // then closes, the label window appears, and the main window stays hidden.
  EXPECT_EQ(fp.log, (QStringList{QStringLiteral("activate Mimi"), QStringLiteral("keys %({F4})")}));
  EXPECT_EQ(visibleWindow(QStringLiteral("HIKIOPEN")), nullptr);
  EXPECT_NE(visibleWindow(QStringLiteral("HIKIMAIN")), nullptr);
  EXPECT_FALSE(main->isVisible());
}

TEST_F(HikiopenTest, ProceedGoesOnWhenNoHostWindowIsOpen) {
  // With no host window to activate, no keys are sent, yet the label window still opens.
  fp.host.hostRunning = false;
  HIKIOPEN* w = open();
  press(w, "Command1");
  EXPECT_EQ(fp.log, QStringList{QStringLiteral("activate Mimi")});
  EXPECT_NE(visibleWindow(QStringLiteral("HIKIMAIN")), nullptr);
  EXPECT_FALSE(main->isVisible());
}

TEST_F(HikiopenTest, CancelStartsTheHostAndShowsTheMainWindow) {
  HIKIOPEN* w = open();
  press(w, "Command2");
  EXPECT_EQ(fp.log,
            (QStringList{QStringLiteral("start Mimitto20.EXE"), QStringLiteral("showMain")}));
  EXPECT_FALSE(patcherVisible());
  EXPECT_TRUE(main->isVisible());
  EXPECT_FALSE(mainShownOverPatcher);
}

TEST_F(HikiopenTest, ClosingByTheFrameActsAsCancel) {
  HIKIOPEN* w = open();
  w->close();
  EXPECT_EQ(fp.log,
            (QStringList{QStringLiteral("start Mimitto20.EXE"), QStringLiteral("showMain")}));
  EXPECT_TRUE(main->isVisible());
  EXPECT_FALSE(mainShownOverPatcher);
}

// The way on is taken once: a close by the frame while the host is being closed neither goes
// back to the main window nor stops the label window from opening.
TEST_F(HikiopenTest, ClosingByTheFrameWhileProceedingDoesNotGoBack) {
  HIKIOPEN* w = open();
  // The window is closed from inside the key send, as a frame close arriving while the host is
  // closing; the expected log holds no start and no showMain.
  fp.host.onSend = [w](const KeySequence&) { w->close(); };
  press(w, "Command1");
  EXPECT_EQ(fp.log, (QStringList{QStringLiteral("activate Mimi"), QStringLiteral("keys %({F4})")}));
  EXPECT_EQ(visibleWindow(QStringLiteral("HIKIOPEN")), nullptr);
  EXPECT_NE(visibleWindow(QStringLiteral("HIKIMAIN")), nullptr);
  EXPECT_FALSE(main->isVisible());
}

TEST_F(HikiopenTest, AFailedHostStartIsReportedAndTheMainWindowComesBack) {
  // Making the host start fail puts a notify entry between start and showMain, and the main window
  // still comes back.
  fp.host.startFails = true;
  HIKIOPEN* w = open();
  press(w, "Command2");
  ASSERT_EQ(fp.log.size(), 3);
  EXPECT_EQ(fp.log[0], QStringLiteral("start Mimitto20.EXE"));
  EXPECT_TRUE(fp.log[1].startsWith(QStringLiteral("notify ")));
  EXPECT_EQ(fp.log[2], QStringLiteral("showMain"));
  EXPECT_TRUE(main->isVisible());
}
