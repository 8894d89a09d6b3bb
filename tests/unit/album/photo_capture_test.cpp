/*
 * Tests takePicture against FakePlatform, whose log records each platform call in order: activate,
 * rect, grab, clipboard. A successful capture saves a BMP, named from the fake clock, into a
 * PICTURE folder under the host folder, creating the folder if needed. It also puts the image on
 * the clipboard and leaves the working directory at the host folder. PhotoCaptureFailure arranges
 * one failure per case, checks that the log stops at the expected call, and checks that the
 * picture folder's entries are unchanged.
 */
#include "album/photo_capture.h"

#include "platform/files.h"
#include "support/fake_platform.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

namespace korobo {
namespace {

namespace fs = std::filesystem;
using test::FakePlatform;
using test::TempFolder;

// Every entry of a folder, hidden ones included, so that a stray temporary file shows.
QStringList entries(const fs::path& folder) {
  QStringList names;
  // With the error_code overload a missing folder lists as empty, so the failure cases can take a
  // "before" listing when PICTURE does not exist.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    names.append(toQString(e.path().filename()));
  // A plain case-sensitive sort, unlike the album test's listing.
  names.sort();
  return names;
}

class PhotoCaptureTest : public ::testing::Test {
 protected:
  // Fixes the saved name at 021208103015.BMP.
  void SetUp() override { fp.clock.setNow(QDateTime(QDate(2002, 12, 8), QTime(10, 30, 15))); }
  // Restores the working directory, which a capture changes (see the check on fs::current_path
  // below).
  void TearDown() override { fs::current_path(startFolder); }

  Result<QImage> capture() { return takePicture(fp.platform, host); }

  // Taken when the fixture is built, before any capture runs.
  fs::path startFolder = fs::current_path();
  TempFolder hostFolder;
  FakePlatform fp{hostFolder.path()};
  HostCommands host{fp.platform};
};

TEST_F(PhotoCaptureTest, SavesTheActivatedWindowAndPutsItOnTheClipboard) {
  // The window that activation named, whatever the window manager names active by then.
  const auto image = capture();

  ASSERT_TRUE(image.has_value()) << image.error().message.toStdString();
  // The full call order of a successful capture: the grabbed 64x48 image ends on the clipboard.
  EXPECT_EQ(fp.log, QStringList({QStringLiteral("activate Mimi"), QStringLiteral("rect 7"),
                                 QStringLiteral("grab 7"), QStringLiteral("clipboard 64x48")}));
  EXPECT_EQ(image->size(), QSize(64, 48));
  EXPECT_EQ(fp.capture.clipboard.size(), QSize(64, 48));
  EXPECT_EQ(fs::current_path(), hostFolder.path());

  // The folder did not exist: it is created and holds just the picture.
  EXPECT_EQ(entries(hostFolder.file(QStringLiteral("PICTURE"))),
            QStringList{QStringLiteral("021208103015.BMP")});
  const QByteArray saved = hostFolder.read(QStringLiteral("PICTURE/021208103015.BMP"));
  EXPECT_TRUE(saved.startsWith("BM"));
  QImage read;
  // Reading the saved bytes back as BMP confirms that a complete bitmap was written.
  ASSERT_TRUE(read.loadFromData(saved, "BMP"));
  EXPECT_EQ(read.size(), fp.capture.rect.size());
  EXPECT_EQ(read.pixel(0, 0), qRgb(0x20, 0x80, 0xC0));  // the fake's grab colour
}

// An existing lower-case folder is reused: the host folder ends with just "picture" and no new
// PICTURE.
TEST_F(PhotoCaptureTest, UsesAnExistingPictureFolderOfAnyCase) {
  fs::create_directory(hostFolder.file(QStringLiteral("picture")));

  ASSERT_TRUE(capture().has_value());

  EXPECT_EQ(entries(hostFolder.path()), QStringList{QStringLiteral("picture")});
  EXPECT_TRUE(hostFolder.exists(QStringLiteral("picture/021208103015.BMP")));
}

// Both captures fall in the same second and so share a name. The second, 30x20, replaces the
// first.
TEST_F(PhotoCaptureTest, ASecondCaptureInTheSameSecondReplacesTheFirst) {
  ASSERT_TRUE(capture().has_value());
  fp.capture.rect = QRect(0, 0, 30, 20);
  ASSERT_TRUE(capture().has_value());

  const fs::path folder = hostFolder.file(QStringLiteral("PICTURE"));
  EXPECT_EQ(entries(folder), QStringList{QStringLiteral("021208103015.BMP")});
  EXPECT_EQ(QImage(toQString(folder / "021208103015.BMP")).size(), QSize(30, 20));
}

// Advancing one second from 2009-12-31 23:59:59 gives 2010-01-01 00:00:00, so the names are
// 091231235959.BMP and 100101000000.BMP.
TEST_F(PhotoCaptureTest, CapturesAroundMidnightAtTheTurnOfTheYearGetTheirOwnNames) {
  fp.clock.setNow(QDateTime(QDate(2009, 12, 31), QTime(23, 59, 59)));
  ASSERT_TRUE(capture().has_value());
  fp.clock.advance(1.0);
  ASSERT_TRUE(capture().has_value());

  EXPECT_EQ(entries(hostFolder.file(QStringLiteral("PICTURE"))),
            QStringList({QStringLiteral("091231235959.BMP"), QStringLiteral("100101000000.BMP")}));
}

// A clipboard failure comes after the save, so the capture reports an error while the file exists.
TEST_F(PhotoCaptureTest, ABusyClipboardStillSavesThePictureAndSaysSo) {
  fp.capture.clipboardFails = true;

  const auto result = capture();

  ASSERT_FALSE(result.has_value());
  EXPECT_TRUE(result.error().message.contains(QStringLiteral("クリップボード")));
  EXPECT_TRUE(hostFolder.exists(QStringLiteral("PICTURE/021208103015.BMP")));
}

// Each failure stops the capture with a message and leaves no file behind.
struct FailureCase {
  const char* what;
  // Plain function pointer; the lambdas below capture nothing and convert to it.
  void (*arrange)(FakePlatform&, const TempFolder&);
  QStringList log;  // the calls made before the capture stopped
};

class PhotoCaptureFailure : public PhotoCaptureTest,
                            public ::testing::WithParamInterface<FailureCase> {};

// The failures that expect this log happen in the file stage, after every platform call was made.
const QStringList kFullLog = {QStringLiteral("activate Mimi"), QStringLiteral("rect 7"),
                              QStringLiteral("grab 7"), QStringLiteral("clipboard 64x48")};

INSTANTIATE_TEST_SUITE_P(
    Album, PhotoCaptureFailure,
    ::testing::Values(
        FailureCase{"host not running",
                    [](FakePlatform& fp, const TempFolder&) { fp.host.hostRunning = false; },
                    {QStringLiteral("activate Mimi")}},
        FailureCase{
            "empty window rectangle",
            [](FakePlatform& fp, const TempFolder&) { fp.capture.rect = QRect(5, 5, 0, 0); },
            {QStringLiteral("activate Mimi"), QStringLiteral("rect 7")}},
        FailureCase{
            "grab fails",
            [](FakePlatform& fp, const TempFolder&) { fp.capture.grabFails = true; },
            {QStringLiteral("activate Mimi"), QStringLiteral("rect 7"), QStringLiteral("grab 7")}},
        FailureCase{"a file holds the folder's name",
                    [](FakePlatform&, const TempFolder& host) {
                      // A file named "Picture" occupies the folder's name in another letter case,
                      // so no folder can be used.
                      host.write(QStringLiteral("Picture"), "not a folder");
                    },
                    kFullLog},
        FailureCase{"the folder cannot be created",
                    [](FakePlatform& fp, const TempFolder& host) {
                      // A program folder whose parent does not exist.
                      fp.platform.programFolder = host.file(QStringLiteral("missing/deeper"));
                    },
                    kFullLog},
        FailureCase{"the file cannot be written",
                    [](FakePlatform&, const TempFolder& host) {
                      // A non-empty folder where the picture goes: the final rename fails.
                      fs::create_directories(
                          host.file(QStringLiteral("PICTURE/021208103015.BMP/x")));
                    },
                    kFullLog}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
      // Test names allow only letters, digits and underscores, so spaces and the apostrophe in
      // "folder's" become underscores.
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ' || c == '\'') c = '_';
      return name;
    });

TEST_P(PhotoCaptureFailure, ReportsAndWritesNoPictureFile) {
  // Arranged before the "before" listing, so what arrange itself creates is not counted as new.
  GetParam().arrange(fp, hostFolder);
  const QStringList before = entries(hostFolder.file(QStringLiteral("PICTURE")));

  const auto result = capture();

  ASSERT_FALSE(result.has_value());
  EXPECT_FALSE(result.error().message.isEmpty());
  EXPECT_EQ(fp.log, GetParam().log);
  // Nothing new in the picture folder, not even a hidden temporary file.
  EXPECT_EQ(entries(hostFolder.file(QStringLiteral("PICTURE"))), before);
}

}  // namespace
}  // namespace korobo
