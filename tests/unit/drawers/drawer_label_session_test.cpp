/*
 * Tests DrawerLabelSession, which choose() loads from a file path and which writes twelve label
 * fields back into that same file. choose() reports no choice, a missing file or a wrong size as
 * separate outcomes, and a failed choice leaves no path or image behind. Only a file of exactly
 * kHostImageSize is read. write() fails before any read, and it also fails without touching the
 * file when a field cannot be encoded in Shift JIS.
 */
#include "drawers/drawer_label_session.h"
#include "platform/files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace korobo;
using korobo::test::TempFolder;
using Outcome = DrawerLabelSession::ChooseOutcome;

namespace {

// Zero bytes everywhere but drawer 1's primary slot: あいうえおか (82 A0 82 A2 82 A4 82 A6 82 A8
// 82 A9).
QByteArray image(qsizetype size) {
  // Zero-filled, so every label but drawer 1's is made of zero bytes.
  QByteArray bytes(size, '\0');
  // Places the bytes only when the image is long enough to hold all 12.
  if (size >= 0x460BF5 + 12)
    bytes.replace(0x460BF5, 12, QByteArray::fromHex("82A0 82A2 82A4 82A6 82A8 82A9"));
  return bytes;
}

}  // namespace

TEST(DrawerLabelSession, ChoiceOutcomes) {
  TempFolder folder;
  folder.write(QStringLiteral("good.exe"), image(kHostImageSize));
  // One byte longer than kHostImageSize, which choose() reports as WrongVersion.
  folder.write(QStringLiteral("long.exe"), image(kHostImageSize + 1));
  const QString good = toQString(folder.file(QStringLiteral("good.exe")));
  DrawerLabelSession session;

  // An empty path counts as no choice, while a path to a missing file is Unavailable.
  EXPECT_EQ(session.choose(QString()), Outcome::NothingChosen);
  EXPECT_EQ(session.choose(toQString(folder.file(QStringLiteral("none.exe")))),
            Outcome::Unavailable);
  EXPECT_EQ(session.choose(toQString(folder.file(QStringLiteral("long.exe")))),
            Outcome::WrongVersion);
  // None of the three failed choices leaves a path or an image.
  EXPECT_TRUE(session.chosenPath().isEmpty());
  EXPECT_FALSE(session.hasImage());

  ASSERT_EQ(session.choose(good), Outcome::Read);
  EXPECT_EQ(session.chosenPath(), good);
  EXPECT_EQ(session.image().size(), kHostImageSize);
  EXPECT_EQ(session.labels()[0], QStringLiteral("あいうえおか"));
  // The info line ends with the file size in hexadecimal.
  EXPECT_TRUE(session.infoLine().endsWith(QStringLiteral("    サイズ:4B6800hバイト")));
}

TEST(DrawerLabelSession, WriteNeedsARead) {
  DrawerLabelSession session;
  // Without a successful choose() there is nothing to write into.
  EXPECT_FALSE(session.write({}));
}

TEST(DrawerLabelSession, WriteRefusesCharactersShiftJisCannotHoldAndTouchesNothing) {
  TempFolder folder;
  folder.write(QStringLiteral("Mimitto20.exe"), image(kHostImageSize));
  DrawerLabelSession session;
  ASSERT_EQ(session.choose(toQString(folder.file(QStringLiteral("Mimitto20.exe")))), Outcome::Read);
  std::array<QString, 12> fields = session.labels();
  // An emoji has no Shift JIS encoding, so the write must fail with a message naming field 11's
  // label.
  fields[11] = QStringLiteral("😀");
  const auto r = session.write(fields);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().message.contains(QStringLiteral("ピンク（７文字）")));
  // The file is byte-for-byte the image written at the start.
  EXPECT_EQ(folder.read(QStringLiteral("Mimitto20.exe")), image(kHostImageSize));
}

TEST(DrawerLabelSession, WriteStoresTheFieldsInTheFileThatWasRead) {
  TempFolder folder;
  folder.write(QStringLiteral("Mimitto20.exe"), image(kHostImageSize));
  DrawerLabelSession session;
  ASSERT_EQ(session.choose(toQString(folder.file(QStringLiteral("Mimitto20.exe")))), Outcome::Read);
  std::array<QString, 12> fields = session.labels();
  // Only field 0 changes; the check reads its 12-byte slot in the rewritten file.
  fields[0] = QStringLiteral("あお");
  ASSERT_TRUE(session.write(fields));
  // 81 40 ideographic space, 82 A0 あ, 82 A8 お
  EXPECT_EQ(folder.read(QStringLiteral("Mimitto20.exe")).mid(0x43D119, 12),
            QByteArray::fromHex("8140 82A0 82A8 8140 8140 8140"));
}
