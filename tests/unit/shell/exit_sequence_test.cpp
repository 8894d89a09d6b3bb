/*
 * Runs the program's exit over a real settings file in a temporary folder and a fake platform. The
 * held settings are rewritten with the window mode and position given at exit, then, where the
 * settings ask for it, the host is activated and closed with keys. A failed write is shown as one
 * error dialog, leaves the old file and no temporary file, and still lets the host close
 * afterwards.
 */
#include "shell/exit_sequence.h"

#include "support/fake_platform.h"
#include "support/file_fault_plan.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace korobo;
using namespace korobo::test;

namespace {

const QString kIni = QStringLiteral("TOMOMEMO.INI");
const QByteArray kOldIni = "\" 15\",\" 30\",,\"1\",\"0\",\"\"\r\n";
// Held settings: position texts, the third field left unset, close-the-host on, compact window;
// the exit passes its own mode, so the mode written is the one given at exit.
const Settings kHeld{
    QStringLiteral(" 15"), QStringLiteral(" 30"), {}, true, WindowMode::Compact, {}};

}  // namespace

TEST(ExitSequence, WritesTheSettingsThenClosesTheHostSilently) {
  TempFolder folder;
  folder.write(kIni, kOldIni);
  FakePlatform fp{folder.path()};
  HostCommands host(fp.platform);
  // The position is scaled per axis before it is stored: x 100 times 15 gives " 1500", y 20 times
  // 15 gives " 300", and Full is written as "1".
  ASSERT_TRUE(runExitSequence(host, kHeld, WindowMode::Full, {QPoint(100, 20), 15.0, 15.0}));
  EXPECT_EQ(folder.read(kIni), "\" 1500\",\" 300\",,\"1\",\"1\",\"\"\r\n");
  EXPECT_EQ(fp.log, (QStringList{QStringLiteral("activate Mimi"), QStringLiteral("keys %({F4})")}));
}

TEST(ExitSequence, EachFailedStepOfTheSettingsWriteIsToldAndKeepsTheOldFile) {
  for (const bool withoutUnnamed : {false, true}) {
    std::vector<StepOn> steps;
    {
      TempFolder folder;
      FakePlatform fp{folder.path()};
      HostCommands host(fp.platform);
      FileFaultPlan plan(FileFaultOptions().withoutUnnamed(withoutUnnamed));
      // A run with no fault only records the file steps the write takes, so the loop below can
      // make each of them fail in turn.
      ASSERT_TRUE(runExitSequence(host, kHeld, WindowMode::Full, {}));
      steps = plan.steps();
    }
    ASSERT_EQ(steps.size(), withoutUnnamed ? 4u : 5u);  // Open, Write, Sync, (Link,) Rename
    for (std::size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(::testing::Message()
                   << steps[i] << (withoutUnnamed ? " without" : " with") << " O_TMPFILE");
      TempFolder folder;
      folder.write(kIni, kOldIni);
      FakePlatform fp{folder.path()};
      HostCommands host(fp.platform);
      FileFaultPlan plan(
          FileFaultOptions().failAt(i).withError(ENOSPC).withoutUnnamed(withoutUnnamed));
      // Step i fails with ENOSPC; the result must be false while the old file stays and no
      // temporary file is left.
      const auto done = runExitSequence(host, kHeld, WindowMode::Full, {QPoint(7, 7)});
      ASSERT_TRUE(plan.fired());
      ASSERT_FALSE(done);
      EXPECT_EQ(folder.read(kIni), kOldIni);
      EXPECT_EQ(folder.temporaryFiles(), 0);
      ASSERT_EQ(fp.dialogs.errorTexts.size(), 1);
      const QString& text = fp.dialogs.errorTexts.front();
      EXPECT_TRUE(text.startsWith(QStringLiteral(
          "設定（TOMOMEMO.INI）を書き込みできなかったので、ウィンドウの位置とオプションは保存され"
          "ていません。\n書き込みできませんでした: TOMOMEMO.INI")))
          << text.toStdString();
      // The user asked for the host to close with the program: it still does, after the message.
      EXPECT_EQ(fp.log,
                (QStringList{QStringLiteral("error Korobo"), QStringLiteral("activate Mimi"),
                             QStringLiteral("keys %({F4})")}));
    }
  }
}

TEST(ExitSequence, APositionTooLowToRecordIsToldAndKeepsTheOldFile) {
  TempFolder folder;
  folder.write(kIni, kOldIni);
  FakePlatform fp{folder.path()};
  HostCommands host(fp.platform);
  Settings noClose = kHeld;
  noClose.closeHostToo = false;
  // 5000 times 15 is 75000, which the sequence refuses to store; with closeHostToo off, the error
  // dialog is the only action logged.
  EXPECT_FALSE(runExitSequence(host, noClose, WindowMode::Full, {QPoint(0, 5000), 15.0, 15.0}));
  EXPECT_EQ(folder.read(kIni), kOldIni);
  ASSERT_EQ(fp.dialogs.errorTexts.size(), 1);
  EXPECT_TRUE(fp.dialogs.errorTexts.front().contains(QStringLiteral("ウィンドウの位置")));
  EXPECT_EQ(fp.log, QStringList{QStringLiteral("error Korobo")});
}
