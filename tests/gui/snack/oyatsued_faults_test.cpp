// The snack write with each step of the file layer failing in turn: the snack file is the old or
// the new complete file, the user is told, the boxes keep what they showed, and the same press
// then writes.

#include "platform/files.h"
#include "remote/host_commands.h"
#include "snack/oyatsued.h"
#include "support/fake_platform.h"
#include "support/file_fault_plan.h"
#include "support/temp_folder.h"
#include "unit/snack/sequence_random.h"
#include "unit/snack/snack_fixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>

namespace korobo::test {
namespace {

const QString kSnack = QStringLiteral("snack.pac");

class OyatsuedFaults : public ::testing::TestWithParam<bool> {
 protected:
  bool withoutUnnamedFiles() const { return GetParam(); }

  // A fresh editor with the snack file (count 5, 2100 bytes) loaded by a click in its file list.
  std::unique_ptr<OYATSUED> loaded() {
    host.write(kSnack, snackFile({.count = 5, .length = 2100}));
    auto editor = std::make_unique<OYATSUED>(fp.platform, commands, [] {});
    editor->model().setRandom(std::make_unique<SequenceRandom>(std::vector<double>{0.1, 0.2}));
    editor->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    auto* files = editor->findChild<QListWidget*>(QStringLiteral("File1"));
    const QList<QListWidgetItem*> found = files->findItems(kSnack, Qt::MatchExactly);
    EXPECT_EQ(found.size(), 1);
    if (!found.isEmpty())
      QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                        files->visualItemRect(found.first()).center());
    EXPECT_EQ(editor->model().text(SnackEditorModel::Box::Count), QStringLiteral(" 5"));
    fp.log.clear();
    fp.dialogs.errorTexts.clear();
    return editor;
  }

  static void write(OYATSUED& editor) {
    editor.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
  }

  TempFolder host;
  FakePlatform fp{host.path()};
  HostCommands commands{fp.platform};
};

}  // namespace

TEST_P(OyatsuedFaults, EachFailedStepLeavesTheOldSnackAndSaysSo) {
  QByteArray oldFile, newFile;
  std::vector<StepOn> steps;
  {
    auto editor = loaded();
    oldFile = host.read(kSnack);
    FileFaultPlan plan(FileFaultOptions().withoutUnnamed(withoutUnnamedFiles()));
    write(*editor);
    steps = plan.steps();
    newFile = host.read(kSnack);
    ASSERT_TRUE(fp.dialogs.errorTexts.isEmpty());
  }
  ASSERT_NE(newFile, oldFile);
  ASSERT_EQ(newFile.size(), oldFile.size());
  std::vector<StepOn> expected = {{FileStep::Read, kSnack},  {FileStep::Open, kSnack},
                                  {FileStep::Write, kSnack}, {FileStep::Sync, kSnack},
                                  {FileStep::Link, kSnack},  {FileStep::Rename, kSnack}};
  if (withoutUnnamedFiles())
    std::erase_if(expected, [](const StepOn& s) { return s.step == FileStep::Link; });
  ASSERT_EQ(steps, expected);

  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "failing " << steps[i]);
    auto editor = loaded();
    {
      FileFaultPlan plan(
          FileFaultOptions().failAt(i).withError(EIO).withoutUnnamed(withoutUnnamedFiles()));
      write(*editor);
      ASSERT_TRUE(plan.fired());
    }
    EXPECT_EQ(host.read(kSnack), oldFile);
    EXPECT_EQ(host.temporaryFiles(), 0);
    ASSERT_EQ(fp.dialogs.errorTexts.size(), 1);
    const QString& message = fp.dialogs.errorTexts[0];
    EXPECT_TRUE(message.contains(QStringLiteral("snack.pac は書き換えていません")))
        << message.toStdString();
    // Nothing reloaded: the count box still shows the file's count, not the refill.
    EXPECT_EQ(editor->model().text(SnackEditorModel::Box::Count), QStringLiteral(" 5"));

    write(*editor);
    EXPECT_EQ(host.read(kSnack), newFile);
    EXPECT_EQ(editor->model().text(SnackEditorModel::Box::Count), QStringLiteral(" 20"));
  }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, OyatsuedFaults, ::testing::Bool(), [](const auto& info) {
  return info.param ? "WithoutOTmpfile" : "WithOTmpfile";
});

}  // namespace korobo::test
