#include "drawers/hikiopen.h"
#include "patcher_fixture.h"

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

}  // namespace

TEST_F(HikiopenTest, ShowsTheBackupWarning) {
  HIKIOPEN* w = open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("引き出しラベル（オープニング）"));
  EXPECT_EQ(w->Label3->text(), QStringLiteral("引き出しラベルVer0.3.6"));
  EXPECT_EQ(w->Label1->text(),
            QStringLiteral("Mimitto2001ver2.06専用の引き出しラベルです。\u3000それぞれの引き出"
                           "しに所定の字数以内で自由な名前を付けられます。"));
  EXPECT_EQ(w->Label5->text(), QStringLiteral("<<重要>>"));
  EXPECT_EQ(w->Label4->text(),
            QStringLiteral("\u3000このプログラムは、Mimitto2001の実行ファイル本体を書き換えるので"
                           "、この先に進む前に、必ずMimitto2001がインストールされているフォルダ全"
                           "体のバックアップを取っておいて下さい。"));
  EXPECT_EQ(w->Label2->text(),
            QStringLiteral("\u3000バックアップが終わったら、下のボタンを押して下さい。\u3000\u3000"
                           "\u3000自動的にMimitto2001を終了します。"));
  EXPECT_EQ(w->Command1->text(), QStringLiteral("先へ進む"));
  EXPECT_EQ(w->Command2->text(), QStringLiteral("キャンセル"));
  EXPECT_TRUE(w->Label5->font().bold());
  EXPECT_FALSE(w->Label1->font().bold());
  EXPECT_GT(w->Label3->font().pointSizeF(), w->Label1->font().pointSizeF());
  EXPECT_EQ(w->font().family(), QStringLiteral("Noto Sans CJK JP"));
  // Top to bottom in the order of reading, the buttons last.
  EXPECT_LT(w->Label3->y(), w->Label1->y());
  EXPECT_LT(w->Label1->y(), w->Label5->y());
  EXPECT_LT(w->Label5->y(), w->Label4->y());
  EXPECT_LT(w->Label4->y(), w->Label2->y());
  EXPECT_LT(w->Label2->y(), w->Command1->y());
  EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("Command1")), w->Command1);
  EXPECT_EQ(fp.log, QStringList());
}

TEST_F(HikiopenTest, ProceedClosesTheHostAndOpensTheLabelWindow) {
  HIKIOPEN* w = open();
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  EXPECT_EQ(fp.log, (QStringList{QStringLiteral("activate Mimi"), QStringLiteral("keys %({F4})")}));
  EXPECT_EQ(visibleWindow(QStringLiteral("HIKIOPEN")), nullptr);
  EXPECT_NE(visibleWindow(QStringLiteral("HIKIMAIN")), nullptr);
  EXPECT_FALSE(main->isVisible());
}

TEST_F(HikiopenTest, ProceedGoesOnWhenNoHostWindowIsOpen) {
  fp.host.hostRunning = false;
  HIKIOPEN* w = open();
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  EXPECT_EQ(fp.log, QStringList{QStringLiteral("activate Mimi")});
  EXPECT_NE(visibleWindow(QStringLiteral("HIKIMAIN")), nullptr);
  EXPECT_FALSE(main->isVisible());
}

TEST_F(HikiopenTest, CancelStartsTheHostAndShowsTheMainWindow) {
  HIKIOPEN* w = open();
  QTest::mouseClick(w->Command2, Qt::LeftButton);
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

TEST_F(HikiopenTest, AFailedHostStartIsReportedAndTheMainWindowComesBack) {
  fp.host.startFails = true;
  HIKIOPEN* w = open();
  QTest::mouseClick(w->Command2, Qt::LeftButton);
  ASSERT_EQ(fp.log.size(), 3);
  EXPECT_EQ(fp.log[0], QStringLiteral("start Mimitto20.EXE"));
  EXPECT_TRUE(fp.log[1].startsWith(QStringLiteral("notify ")));
  EXPECT_EQ(fp.log[2], QStringLiteral("showMain"));
  EXPECT_TRUE(main->isVisible());
}
