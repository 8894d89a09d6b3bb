/*
 * Tests readSnackFile and writeSnackFile against files that snackFile builds in a temporary
 * folder. Reading gives the first 2049 bytes and the whole length. It refuses files under 904
 * bytes, missing files, folders and pipes, each with a message. Writing lays an image over the
 * start of an existing file, up to the file's length or 2049 bytes. The file's size, mode and
 * symlinks are kept, and a failing write neither creates nor changes a file.
 */
#include "snack/snack_file.h"

#include "platform/files.h"
#include "support/as_ordinary_user.h"
#include "support/temp_folder.h"
#include "unit/snack/snack_fixture.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace korobo::test {
namespace {

// With 3000 bytes, bytes holds offsets 0 to 2048 while length still reports 3000, so the caller
// learns the size beyond what was read.
TEST(ReadSnackFile, TakesTheFirst2049BytesAndTheWholeLength) {
  TempFolder dir;
  const QByteArray file = snackFile({.length = 3000});
  dir.write(QStringLiteral("a.pac"), file);
  auto r = readSnackFile(dir.file(QStringLiteral("a.pac")));
  ASSERT_TRUE(r) << r.error().message.toStdString();
  EXPECT_EQ(r->length, 3000);
  EXPECT_EQ(r->bytes, file.first(2049));
}

// 904 is one past the sound code at offset 903, so every field is present; bytes is then the whole
// file, not padded to 2049.
TEST(ReadSnackFile, AcceptsTheShortestSnackFile) {
  TempFolder dir;
  dir.write(QStringLiteral("a.pac"), snackFile({.length = 904}));
  auto r = readSnackFile(dir.file(QStringLiteral("a.pac")));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->bytes.size(), 904);
}

// 903 bytes ends just before the sound byte; the message must carry both the file name and the
// byte count.
TEST(ReadSnackFile, RefusesAFileTooShortForTheFields) {
  TempFolder dir;
  dir.write(QStringLiteral("short.pac"), snackFile({.length = 903}));
  auto r = readSnackFile(dir.file(QStringLiteral("short.pac")));
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().message.contains(QStringLiteral("short.pac")));
  EXPECT_TRUE(r.error().message.contains(QStringLiteral("903バイト")));
}

TEST(ReadSnackFile, ReportsAMissingFile) {
  TempFolder dir;
  auto r = readSnackFile(dir.file(QStringLiteral("gone.pac")));
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().message.startsWith(QStringLiteral("読み込みできませんでした")));
}

// A fifo opened for reading waits for a writer, so this test would hang rather than fail if the
// type were not checked first.
TEST(ReadSnackFile, RefusesAFolderAndAPipeWithoutBlocking) {
  TempFolder dir;
  std::filesystem::create_directory(dir.file(QStringLiteral("folder.pac")));
  ASSERT_EQ(::mkfifo(dir.file(QStringLiteral("pipe.pac")).c_str(), 0600), 0);
  for (const QString& name : {QStringLiteral("folder.pac"), QStringLiteral("pipe.pac")}) {
    SCOPED_TRACE(name.toStdString());
    auto r = readSnackFile(dir.file(name));
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().message.contains(QStringLiteral("普通のファイルではない")));
  }
}

// length is the file size before and after the write; written is the smaller of length and 2049.
struct WriteCase {
  qsizetype length;
  qsizetype written;  // bytes the image may change
};

class WriteSnackFile : public ::testing::TestWithParam<WriteCase> {};

// For length 4096, bytes 0 to 2048 come from the image and 2049 to 4095 stay as before; for 1500,
// the image is cut to 1500 and nothing is appended.
TEST_P(WriteSnackFile, ReplacesTheStartAndKeepsTheLength) {
  const auto& c = GetParam();
  TempFolder dir;
  const QByteArray before = snackFile({.length = c.length});
  dir.write(QStringLiteral("a.pac"), before);
  // The image is always 2049 bytes, so the writer itself must cut it to a shorter file.
  const QByteArray image(2049, '\x5A');

  ASSERT_TRUE(writeSnackFile(dir.file(QStringLiteral("a.pac")), image));

  const QByteArray after = dir.read(QStringLiteral("a.pac"));
  ASSERT_EQ(after.size(), c.length);
  EXPECT_EQ(after.first(c.written), image.first(c.written));
  EXPECT_EQ(after.sliced(c.written), before.sliced(c.written));
}

// 904 is the shortest accepted file, 1500 lies between, 2049 fits exactly, and 4096 is longer than
// the image.
INSTANTIATE_TEST_SUITE_P(Lengths, WriteSnackFile,
                         ::testing::Values(WriteCase{904, 904}, WriteCase{1500, 1500},
                                           WriteCase{2049, 2049}, WriteCase{4096, 2049}));

// Sorted names keep the comparison independent of directory order; any leftover temporary file
// shows up as an extra entry.
QStringList entriesOf(const std::filesystem::path& folder) {
  QStringList names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.append(toQString(e.path().filename()));
  names.sort();
  return names;
}

// Replaced whole, never written in place: a second name of the old file keeps the old bytes, the
// mode stays and no temporary file is left.
TEST(WriteSnackFile, ReplacesTheFileWholeAndKeepsItsMode) {
  namespace fs = std::filesystem;
  TempFolder dir;
  const QByteArray before = snackFile({.length = 3000});
  dir.write(QStringLiteral("a.pac"), before);
  // An explicit mode gives a known value to compare after the file is replaced.
  fs::permissions(dir.file(QStringLiteral("a.pac")), fs::perms(0640));
  // old.pac shares the inode, so writing in place would change its bytes too.
  fs::create_hard_link(dir.file(QStringLiteral("a.pac")), dir.file(QStringLiteral("old.pac")));
  const QByteArray image(2049, '\x5A');

  ASSERT_TRUE(writeSnackFile(dir.file(QStringLiteral("a.pac")), image));

  // 2049 image bytes followed by the 951 untouched bytes of the original 3000.
  EXPECT_EQ(dir.read(QStringLiteral("a.pac")), image + before.sliced(2049));
  EXPECT_EQ(dir.read(QStringLiteral("old.pac")), before);
  EXPECT_EQ(fs::status(dir.file(QStringLiteral("a.pac"))).permissions(), fs::perms(0640));
  EXPECT_EQ(entriesOf(dir.path()),
            QStringList({QStringLiteral("a.pac"), QStringLiteral("old.pac")}));
}

TEST(WriteSnackFile, ThroughALinkReplacesTheSnackFileItself) {
  namespace fs = std::filesystem;
  TempFolder dir;
  fs::create_directory(dir.file(QStringLiteral("snacks")));
  const QByteArray before = snackFile({});
  dir.write(QStringLiteral("snacks/a.pac"), before);
  // The relative target resolves against the link's own folder.
  fs::create_symlink("snacks/a.pac", dir.file(QStringLiteral("link.pac")));
  const QByteArray image(2049, '\x5A');

  ASSERT_TRUE(writeSnackFile(dir.file(QStringLiteral("link.pac")), image));

  // The link must still be a link, not a regular file put in its place.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.file(QStringLiteral("link.pac")))));
  // snackFile({}) is 2049 bytes long, so the image covers the whole target.
  EXPECT_EQ(dir.read(QStringLiteral("snacks/a.pac")), image);
}

TEST(WriteSnackFile, DoesNotCreateAFileThatVanished) {
  TempFolder dir;
  auto r = writeSnackFile(dir.file(QStringLiteral("gone.pac")), QByteArray(2049, '\0'));
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().message.startsWith(QStringLiteral("書き込みできませんでした")));
  EXPECT_FALSE(dir.exists(QStringLiteral("gone.pac")));
}

// 500 bytes is below the 904 that reading requires, so the write is refused and the bytes stay
// identical.
TEST(WriteSnackFile, RefusesAFileThatBecameTooShortAndLeavesItAlone) {
  TempFolder dir;
  const QByteArray before = snackFile({.length = 500});
  dir.write(QStringLiteral("a.pac"), before);
  ASSERT_FALSE(writeSnackFile(dir.file(QStringLiteral("a.pac")), QByteArray(2049, '\x5A')));
  EXPECT_EQ(dir.read(QStringLiteral("a.pac")), before);
}

// Run as an ordinary user: root may write a read-only file.
TEST(WriteSnackFile, ReportsAFileItMayNotWrite) {
  asOrdinaryUser([] {
    TempFolder dir;
    const QByteArray before = snackFile({});
    dir.write(QStringLiteral("a.pac"), before);
    // Only owner_read is set, so the owner cannot write.
    std::filesystem::permissions(dir.file(QStringLiteral("a.pac")),
                                 std::filesystem::perms::owner_read);
    auto r = writeSnackFile(dir.file(QStringLiteral("a.pac")), QByteArray(2049, '\x5A'));
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().message.contains(QStringLiteral("a.pac")));
    EXPECT_EQ(dir.read(QStringLiteral("a.pac")), before);
  });
}

}  // namespace
}  // namespace korobo::test
