/*
 * Checks raiseMailCounts on a book file: each whole record's count goes up by one, the number of
 * records is returned, and a missing book counts as none and is not created.
 */
#include "mail_counts.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace hostsim {
namespace {

TEST(MailCountsTest, EveryCountGoesUpByOneAndTheRestStays) {
  korobo::test::TempFolder folder;
  const QByteArray book = QByteArray::fromHex(
      "09000000"
      "04837c8360"
      "0682bd82eb82a4"
      "03616263"
      "2c010000"  // たろう, count 300
      "00000000"
      "00"
      "00"
      "00"
      "ffff0000"  // empty, count 65535
      "0100");    // a cut-short record
  folder.write(QStringLiteral("book"), book);
  const auto friends = raiseMailCounts(folder.file(QStringLiteral("book")));
  ASSERT_TRUE(friends);
  EXPECT_EQ(*friends, 2);
  QByteArray expected = book;
  // Byte 20 is the low byte of the first count, after 4 + 5 + 7 + 4 bytes: 300 becomes 301; the
  // count held at 65535 and the cut-short tail stay as they were.
  expected[20] = 0x2d;  // 301
  EXPECT_EQ(folder.read(QStringLiteral("book")), expected);
}

TEST(MailCountsTest, NoBookIsNoFriends) {
  korobo::test::TempFolder folder;
  EXPECT_EQ(raiseMailCounts(folder.file(QStringLiteral("book"))), 0);
  EXPECT_FALSE(folder.exists(QStringLiteral("book")));
}

}  // namespace
}  // namespace hostsim
