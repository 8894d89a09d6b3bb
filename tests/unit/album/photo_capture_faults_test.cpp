// The capture's save with each step of the file layer failing in turn: the folder holds no
// picture or, when one of the same second was there, that old picture whole; never a part of a
// picture or a temporary file; the caller gets a message for the user.

#include "album/photo_capture.h"

#include "platform/file_replace.h"
#include "platform/files.h"
#include "support/fake_platform.h"
#include "support/file_fault_plan.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace korobo {
namespace {

namespace fs = std::filesystem;
using namespace korobo::test;

// The name the capture gives for the clock time set in SetUp, 2002-12-08 10:30:15.
const QString kPicture = QStringLiteral("021208103015.BMP");

struct FaultCase {
  // When set, the expected step list has no Link step.
  bool withoutUnnamedFiles;
  bool earlierPicture;  // a picture of the same second is there already
};

class PhotoCaptureFaults : public ::testing::TestWithParam<FaultCase> {
 protected:
  // The clock fixes the saved name at kPicture. With earlierPicture, a file of the same name
  // exists before any capture.
  void SetUp() override {
    fp.clock.setNow(QDateTime(QDate(2002, 12, 8), QTime(10, 30, 15)));
    fs::create_directory(folder.file(QStringLiteral("PICTURE")));
    if (GetParam().earlierPicture) folder.write(picture(), kEarlier);
  }
  // Restores the working directory, which takePicture changes.
  void TearDown() override { fs::current_path(startFolder); }

  static QString picture() { return QStringLiteral("PICTURE/") + kPicture; }
  // Iterates without an error_code, so the PICTURE folder must exist; SetUp creates it.
  int temporaryFiles() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder.file(QStringLiteral("PICTURE"))))
      if (e.path().filename().string().starts_with(kTemporaryPrefix)) ++n;
    return n;
  }

  // Starts with "BM" but is not a full bitmap; it is only ever compared byte for byte.
  const QByteArray kEarlier = QByteArray("BM an earlier picture");
  fs::path startFolder = fs::current_path();
  TempFolder folder;
  FakePlatform fp{folder.path()};
  HostCommands host{fp.platform};
};

}  // namespace

// A first run with no fault records the file-layer steps. Each step index is then failed in turn
// with ENOSPC.
TEST_P(PhotoCaptureFaults, EachFailedStepLeavesNoPartOfAPictureAndSaysSo) {
  const FaultCase c = GetParam();
  std::vector<StepOn> steps;
  QByteArray captured;
  {
    // The plan records steps only while it is in scope, so steps are copied out before the block
    // ends.
    FileFaultPlan plan(FileFaultOptions().withoutUnnamed(c.withoutUnnamedFiles));
    ASSERT_TRUE(takePicture(fp.platform, host));
    steps = plan.steps();
    captured = folder.read(picture());
    // Puts the folder back as SetUp left it: the earlier bytes, or no file at all.
    folder.write(picture(), kEarlier);
    if (!c.earlierPicture) fs::remove(folder.file(picture()));
  }
  ASSERT_TRUE(captured.startsWith("BM"));
  std::vector<StepOn> expected = {{FileStep::Open, kPicture},
                                  {FileStep::Write, kPicture},
                                  {FileStep::Sync, kPicture},
                                  {FileStep::Link, kPicture},
                                  {FileStep::Rename, kPicture}};
  // Without unnamed files there is no Link step, leaving Open, Write, Sync, Rename.
  if (c.withoutUnnamedFiles)
    std::erase_if(expected, [](const StepOn& s) { return s.step == FileStep::Link; });
  ASSERT_EQ(steps, expected);

  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "failing " << steps[i]);
    Result<QImage> taken;
    {
      // failAt(i) fails the i-th recorded step; fired() confirms the fault was actually hit.
      FileFaultPlan plan(
          FileFaultOptions().failAt(i).withError(ENOSPC).withoutUnnamed(c.withoutUnnamedFiles));
      taken = takePicture(fp.platform, host);
      ASSERT_TRUE(plan.fired());
    }
    ASSERT_FALSE(taken);
    EXPECT_TRUE(taken.error().message.contains(QStringLiteral("写真を保存できませんでした")))
        << taken.error().message.toStdString();
    EXPECT_TRUE(taken.error().message.contains(kPicture));
    // A failed save must leave either the earlier picture whole or no file, depending on the case.
    if (c.earlierPicture)
      EXPECT_EQ(folder.read(picture()), kEarlier);
    else
      EXPECT_FALSE(folder.exists(picture()));
    // No file with the temporary prefix may remain after any failure.
    EXPECT_EQ(temporaryFiles(), 0);
  }
  // Without faults the next capture is saved whole.
  ASSERT_TRUE(takePicture(fp.platform, host));
  // A fault-free capture reproduces exactly the bytes of the recording run.
  EXPECT_EQ(folder.read(picture()), captured);
}

INSTANTIATE_TEST_SUITE_P(Album, PhotoCaptureFaults,
                         ::testing::Values(FaultCase{false, false}, FaultCase{true, false},
                                           FaultCase{false, true}, FaultCase{true, true}),
                         [](const auto& info) {
                           // Builds the instance name from both flags, for example
                           // WithOTmpfile_FirstPicture.
                           return std::string(info.param.withoutUnnamedFiles ? "WithoutOTmpfile"
                                                                             : "WithOTmpfile") +
                                  (info.param.earlierPicture ? "_ReplacingAnEarlierPicture"
                                                             : "_FirstPicture");
                         });

}  // namespace korobo
