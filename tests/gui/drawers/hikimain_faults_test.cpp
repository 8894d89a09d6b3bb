// The drawer-label write with each step of the file layer failing in turn: the executable is the
// old or the new complete file (never a mix of labels), the window stays open with a message that
// says so, and the same press then writes.

#include "drawers/hikimain.h"
#include "patcher_fixture.h"
#include "platform/files.h"
#include "support/file_fault_plan.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cerrno>

using namespace korobo;
using namespace korobo::test;

namespace {

const QString kExe = QStringLiteral("Mimitto20.exe");

class HikimainFaults : public PatcherFixture, public ::testing::WithParamInterface<bool> {
 protected:
  bool withoutUnnamedFiles() const { return GetParam(); }

  // A fresh window with the executable read and a new name typed for drawer 1.
  HIKIMAIN* readyToWrite() {
    folder.write(kExe, hostImage(kHostImageSize));
    fp.dialogs.files.push_back(toQString(folder.file(kExe)));
    main->hide();
    auto* w = new HIKIMAIN(fp.platform, host, showMain, endProgram, main.get());
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    press(w, "Command1");
    child<QLineEdit>(w, "Text2")->setText(QStringLiteral("ABC"));
    fp.log.clear();
    return w;
  }
};

}  // namespace

TEST_P(HikimainFaults, EachFailedStepLeavesTheOldExecutableAndSaysSo) {
  // A write that succeeds: the executable it leaves and the steps it takes.
  QByteArray oldExe, newExe;
  std::vector<StepOn> steps;
  {
    HIKIMAIN* w = readyToWrite();
    oldExe = folder.read(kExe);
    FileFaultPlan plan(FileFaultOptions().withoutUnnamed(withoutUnnamedFiles()));
    press(w, "Command2");
    steps = plan.steps();
    newExe = folder.read(kExe);
    ASSERT_EQ(fp.log.last(), QStringLiteral("showMain"));
  }
  ASSERT_NE(newExe, oldExe);
  std::vector<StepOn> expected = {{FileStep::Read, kExe},  {FileStep::Open, kExe},
                                  {FileStep::Write, kExe}, {FileStep::Sync, kExe},
                                  {FileStep::Link, kExe},  {FileStep::Rename, kExe}};
  if (withoutUnnamedFiles())
    std::erase_if(expected, [](const StepOn& s) { return s.step == FileStep::Link; });
  ASSERT_EQ(steps, expected);

  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "failing " << steps[i]);
    fp.dialogs.errorTexts.clear();
    HIKIMAIN* w = readyToWrite();
    ASSERT_EQ(folder.read(kExe), oldExe);
    {
      FileFaultPlan plan(
          FileFaultOptions().failAt(i).withError(ENOSPC).withoutUnnamed(withoutUnnamedFiles()));
      press(w, "Command2");
      ASSERT_TRUE(plan.fired());
    }
    EXPECT_EQ(folder.read(kExe), oldExe);
    EXPECT_EQ(folder.temporaryFiles(), 0);
    // Told once, in the window that stays open; the host is not restarted yet.
    EXPECT_EQ(fp.log, QStringList{QStringLiteral("error 引き出しラベル")});
    ASSERT_EQ(fp.dialogs.errorTexts.size(), 1);
    const QString& message = fp.dialogs.errorTexts[0];
    EXPECT_TRUE(message.contains(QStringLiteral("実行ファイルは変更していません")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(kExe)) << message.toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(main->isVisible());

    // The same press, without the fault, writes the new executable.
    press(w, "Command2");
    EXPECT_EQ(folder.read(kExe), newExe);
    EXPECT_EQ(fp.log.last(), QStringLiteral("showMain"));
  }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, HikimainFaults, ::testing::Bool(), [](const auto& info) {
  return info.param ? "WithoutOTmpfile" : "WithOTmpfile";
});
