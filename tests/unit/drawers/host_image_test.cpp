/*
 * Checks reading and writing of the host executable on real files in a temporary folder. A file is
 * read only when it is exactly kHostImageSize bytes long, whatever its content. Writing puts back
 * only the label-slot bytes. It replaces the file whole instead of editing it in place, keeps the
 * file's mode, and follows a symbolic link to its target. It refuses a file whose length changed
 * after the read, an empty image, a missing file and an executable that is running, and in every
 * refused case the file on disk is left as it was. The last test checks the text of the
 * information line.
 */
#include "drawers/host_image.h"
#include "drawers/drawer_labels.h"
#include "support/temp_folder.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>

using namespace korobo;
using korobo::test::TempFolder;

namespace {

const QString kExe = QStringLiteral("Mimitto20.exe");

// Each byte is derived from its position as (i × 13 + 5) mod 256, so byte 1 is 18. The sequence
// differs from what the encoder writes, so a byte that was overwritten or moved shows up as a
// difference.
QByteArray patternImage(qsizetype size = kHostImageSize) {
  QByteArray image(size, '\0');
  char* data = image.data();
  for (qsizetype i = 0; i < image.size(); ++i) data[i] = static_cast<char>((i * 13 + 5) & 0xFF);
  return image;
}

// Byte positions where a and b differ that lie outside every label slot.
qsizetype changesOutsideSlots(const QByteArray& a, const QByteArray& b) {
  // Indexed by a's size, so every slot must lie inside a, and b must be at least as long as a.
  std::vector<bool> inSlot(static_cast<size_t>(a.size()), false);
  for (const SlotRange& s : labelSlots())
    for (int i = 0; i < s.width; ++i) inSlot[static_cast<size_t>(s.offset + i)] = true;
  qsizetype n = 0;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && !inSlot[static_cast<size_t>(i)]) ++n;
  return n;
}

}  // namespace

// 4941824 is kHostImageSize; the information line shows it as 4B6800h (0x4B6800 = 4915200 +
// 26624). One byte fewer, one byte more, and zero are all refused.
TEST(HostImage, OnlyTheExactLengthIsAccepted) {
  EXPECT_FALSE(isAcceptedHostLength(4941823));
  EXPECT_TRUE(isAcceptedHostLength(4941824));
  EXPECT_FALSE(isAcceptedHostLength(4941825));
  EXPECT_FALSE(isAcceptedHostLength(0));
}

// The file name and the content play no part: only the length decides whether the file is
// accepted.
TEST(HostImage, ReadsAFileOfTheAcceptedLengthWhateverItsContent) {
  TempFolder folder;
  const QByteArray content = patternImage();
  folder.write(QStringLiteral("anything.bin"), content);
  const auto length = hostFileLength(folder.file(QStringLiteral("anything.bin")));
  ASSERT_TRUE(length);
  EXPECT_EQ(*length, 4941824);
  const auto image = readHostImage(folder.file(QStringLiteral("anything.bin")));
  ASSERT_TRUE(image);
  EXPECT_EQ(*image, content);
}

TEST(HostImage, ReadRefusesOtherLengthsAndMissingFiles) {
  TempFolder folder;
  folder.write(QStringLiteral("short.exe"), patternImage(kHostImageSize - 1));
  folder.write(QStringLiteral("long.exe"), patternImage(kHostImageSize + 1));
  EXPECT_FALSE(readHostImage(folder.file(QStringLiteral("short.exe"))));
  EXPECT_FALSE(readHostImage(folder.file(QStringLiteral("long.exe"))));
  EXPECT_FALSE(readHostImage(folder.file(QStringLiteral("missing.exe"))));
  // For a missing file the length query also gives no value, instead of a length of zero.
  EXPECT_FALSE(hostFileLength(folder.file(QStringLiteral("missing.exe"))));
}

TEST(HostImage, WriteChangesOnlySlotBytesAndKeepsTheLength) {
  TempFolder folder;
  const QByteArray original = patternImage();
  folder.write(kExe, original);
  auto image = readHostImage(folder.file(kExe));
  ASSERT_TRUE(image);
  std::array<QString, 12> fields;
  for (size_t i = 0; i < fields.size(); ++i)
    fields[i] = QStringLiteral("あいうえおかき").left(i % 8);
  encodeLabels(*image, fields);

  ASSERT_TRUE(writeLabelSlots(folder.file(kExe), *image));

  const QByteArray after = folder.read(kExe);
  ASSERT_EQ(after.size(), kHostImageSize);
  EXPECT_EQ(after, *image);
  // Writing the slots over the original gives exactly the encoded image, so every byte outside the
  // slots is unchanged.
  EXPECT_EQ(changesOutsideSlots(original, after), 0);
  // the worked example's bytes are not needed here; drawer 1 got "" → six ideographic spaces
  EXPECT_EQ(after.mid(0x460BF5, 12), QByteArray::fromHex("814081408140814081408140"));
}

QStringList entriesOf(const std::filesystem::path& folder) {
  QStringList names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.append(QString::fromStdString(e.path().filename().string()));
  names.sort();
  return names;
}

// The executable is replaced whole, never written in place: a second name of the old file still
// holds the old bytes, the new file has the old mode, and no temporary file is left.
TEST(HostImage, WriteReplacesTheExecutableWholeAndKeepsItsMode) {
  namespace fs = std::filesystem;
  TempFolder folder;
  const QByteArray original = patternImage();
  folder.write(kExe, original);
  // Mode 0750 differs from a typical default mode, so a replacement file that did not copy the old
  // mode would fail the check below.
  fs::permissions(folder.file(kExe), fs::perms(0750));
  // The hard link shares the old file's data. Writing in place would therefore change old.exe as
  // well, while replacing the file leaves old.exe holding the original bytes.
  fs::create_hard_link(folder.file(kExe), folder.file(QStringLiteral("old.exe")));
  auto image = readHostImage(folder.file(kExe));
  ASSERT_TRUE(image);
  // Brace-initialising the std::array sets the first two fields and leaves the other ten empty.
  encodeLabels(*image, {QStringLiteral("あお"), QStringLiteral("abc")});

  ASSERT_TRUE(writeLabelSlots(folder.file(kExe), *image));

  EXPECT_EQ(folder.read(kExe), *image);
  EXPECT_EQ(folder.read(QStringLiteral("old.exe")), original);
  EXPECT_EQ(fs::status(folder.file(kExe)).permissions(), fs::perms(0750));
  // Exactly these two names remain in the folder, so any temporary file used for the replacement
  // has been removed.
  EXPECT_EQ(entriesOf(folder.path()), QStringList({kExe, QStringLiteral("old.exe")}));
}

// Through a link the executable it names is replaced; the link stays a link.
TEST(HostImage, WriteThroughALinkReplacesTheExecutableItself) {
  namespace fs = std::filesystem;
  TempFolder folder;
  fs::create_directory(folder.file(QStringLiteral("real")));
  folder.write(QStringLiteral("real/") + kExe, patternImage());
  // The link target is relative, so it resolves against the folder that holds the link.
  fs::create_symlink(fs::path("real") / kExe.toStdString(), folder.file(kExe));
  auto image = readHostImage(folder.file(kExe));
  ASSERT_TRUE(image);
  encodeLabels(*image, {QStringLiteral("あお")});

  ASSERT_TRUE(writeLabelSlots(folder.file(kExe), *image));

  // symlink_status does not follow the link, so this confirms the link itself was not replaced by
  // a regular file.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder.file(kExe))));
  EXPECT_EQ(folder.read(QStringLiteral("real/") + kExe), *image);
  // The target's folder also holds nothing but the executable once the write is done.
  EXPECT_EQ(entriesOf(folder.file(QStringLiteral("real"))), QStringList{kExe});
}

// Only the slots are written, so bytes outside them that changed on disk after the read stay.
TEST(HostImage, WriteLeavesBytesOutsideTheSlotsAsTheyAreOnDisk) {
  TempFolder folder;
  folder.write(kExe, patternImage());
  auto image = readHostImage(folder.file(kExe));
  ASSERT_TRUE(image);
  QByteArray onDisk = *image;
  // These two bytes lie outside the label slots, and the copy on disk now differs from the image
  // held in memory.
  onDisk[0] = 'M';
  onDisk[1] = 'Z';
  folder.write(kExe, onDisk);
  ASSERT_TRUE(writeLabelSlots(folder.file(kExe), *image));
  // The image in memory still has the pattern bytes here, yet the disk keeps "MZ", which shows
  // that only the slot bytes were written.
  EXPECT_EQ(folder.read(kExe).left(2), QByteArray("MZ"));
}

TEST(HostImage, WriteRefusesAFileWhoseLengthChangedSinceTheRead) {
  TempFolder folder;
  folder.write(kExe, patternImage());
  auto image = readHostImage(folder.file(kExe));
  ASSERT_TRUE(image);
  encodeLabels(*image, {QStringLiteral("あ")});
  // The file is replaced after the read by one that is two bytes shorter.
  const QByteArray shorter = patternImage(kHostImageSize - 2);
  folder.write(kExe, shorter);

  const auto r = writeLabelSlots(folder.file(kExe), *image);
  ASSERT_FALSE(r);
  // The refusal message mentions the size (大きさ).
  EXPECT_TRUE(r.error().message.contains(QStringLiteral("大きさ")));
  // The shorter file is left exactly as it was.
  EXPECT_EQ(folder.read(kExe), shorter);
}

TEST(HostImage, WriteRefusesAnImageThatWasNeverRead) {
  TempFolder folder;
  const QByteArray original = patternImage();
  folder.write(kExe, original);
  // An empty image is refused, and the file keeps its original bytes.
  EXPECT_FALSE(writeLabelSlots(folder.file(kExe), QByteArray()));
  EXPECT_EQ(folder.read(kExe), original);
}

TEST(HostImage, WriteToAMissingFileCreatesNothing) {
  TempFolder folder;
  const auto r = writeLabelSlots(folder.file(kExe), patternImage());
  ASSERT_FALSE(r);
  // The message says the file was not found (見つかりません), and the failed write must not create the
  // file.
  EXPECT_TRUE(r.error().message.contains(QStringLiteral("見つかりません")));
  EXPECT_FALSE(folder.exists(kExe));
}

// A running executable cannot be opened for writing (ETXTBSY), as the host is while it runs.
TEST(HostImage, WriteToARunningExecutableSaysTheHostStillRuns) {
  TempFolder folder;
  std::error_code ec;
  // Runs only where /bin/sleep exists. The copy under the host's name gives the test a real
  // program to run.
  std::filesystem::copy_file("/bin/sleep", folder.file(kExe), ec);
  if (ec) GTEST_SKIP() << "no /bin/sleep to run";
  // The copy is resized to kHostImageSize so that readHostImage accepts it.
  std::filesystem::resize_file(folder.file(kExe), static_cast<std::uintmax_t>(kHostImageSize));
  // owner_all includes execute permission, which QProcess needs to start the copy.
  std::filesystem::permissions(folder.file(kExe), std::filesystem::perms::owner_all);
  const QByteArray before = folder.read(kExe);
  auto image = readHostImage(folder.file(kExe));
  ASSERT_TRUE(image);
  encodeLabels(*image, {QStringLiteral("あお")});

  QProcess running;
  // The argument 60 keeps the process running while the write is tried.
  running.start(QString::fromStdString(folder.file(kExe).string()), {QStringLiteral("60")});
  ASSERT_TRUE(running.waitForStarted(10000));
  const auto r = writeLabelSlots(folder.file(kExe), *image);
  // The process is stopped before the assertions, so a failing check cannot leave it running.
  running.kill();
  running.waitForFinished(10000);

  ASSERT_FALSE(r);
  // The message says that the host is still running and that the executable was not changed.
  EXPECT_TRUE(r.error().message.contains(QStringLiteral("Mimitto2001がまだ動いている")));
  EXPECT_TRUE(r.error().message.contains(QStringLiteral("実行ファイルは変更していません")));
  // The file still holds the bytes it had before the attempt.
  EXPECT_EQ(folder.read(kExe), before);
}

TEST(HostImage, InformationLineShowsDateAndHexadecimalSize) {
  // Every date and time field is zero-padded (an hour of 9 shows as 09). The size is printed in
  // uppercase hexadecimal with no leading zeros and a trailing h, so 255 becomes FFh.
  const QDateTime modified(QDate(2002, 12, 8), QTime(9, 5, 3));
  EXPECT_EQ(hostInfoLine(modified, kHostImageSize),
            QStringLiteral("作成日:2002/12/08 09:05:03    サイズ:4B6800hバイト"));
  EXPECT_EQ(hostInfoLine(modified, 255),
            QStringLiteral("作成日:2002/12/08 09:05:03    サイズ:FFhバイト"));
}
