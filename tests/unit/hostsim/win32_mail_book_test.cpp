// The Win32 stand-in host's byte work, built natively: it must do what the Qt stand-in does
// with the project's own friends-book reader and writer.

#include "drawer_slots.h"
#include "mail_book.h"

#include "drawers/drawer_table.h"
#include "friends/friends_book.h"

#include <gtest/gtest.h>

namespace hostsim::win32 {
namespace {

std::vector<std::uint8_t> bytesOf(const QByteArray& hex) {
  const QByteArray raw = QByteArray::fromHex(hex);
  return {raw.begin(), raw.end()};
}

// The mail check as the Qt stand-in does it: parse, raise each count, write, keep the tail.
std::vector<std::uint8_t> raisedByTheProjectsReader(const std::vector<std::uint8_t>& book) {
  const QByteArray in(reinterpret_cast<const char*>(book.data()),
                      static_cast<qsizetype>(book.size()));
  auto contents = korobo::parseBook(in);
  for (auto& record : contents.records)
    if (record.count < 0xFFFF) ++record.count;
  const QByteArray out = korobo::writeBook(contents.records) + in.mid(contents.usedBytes);
  return {out.begin(), out.end()};
}

struct BookCase {
  const char* name;
  QByteArray hex;
  int friends;
};

class Win32MailBookTest : public ::testing::TestWithParam<BookCase> {};

TEST_P(Win32MailBookTest, RaisesEveryCountLikeTheQtHost) {
  const auto book = bytesOf(GetParam().hex);
  const RaisedBook raised = raiseMailCounts(book);
  EXPECT_EQ(raised.friends, GetParam().friends);
  EXPECT_EQ(raised.bytes, raisedByTheProjectsReader(book));
  if (GetParam().friends > 0) {
    EXPECT_NE(raised.bytes, book);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Books, Win32MailBookTest,
    ::testing::Values(
        BookCase{"Empty", "", 0},
        // たろう with ポチ (kind 9), address abc, count 300; then an empty record held at 65535;
        // then a record cut short, kept as it is.
        BookCase{"TwoFriendsAndACutShortTail",
                 "09000000"
                 "04837c8360"
                 "0682bd82eb82a4"
                 "03616263"
                 "2c010000"
                 "00000000"
                 "00"
                 "00"
                 "00"
                 "ffff0000"
                 "0100",
                 2},
        // Count 255 carries into the high byte; reserved bytes that are not zero stay.
        BookCase{"CarryAndReservedBytes",
                 "05aabbcc"
                 "00"
                 "01"
                 "41"
                 "01"
                 "61"
                 "ff001122",
                 1},
        BookCase{"OnlyACutShortRecord", "0900000004837c", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Win32DrawerSlotsTest, AreThePrimarySlotsOfTheDrawerTable) {
  const auto& table = korobo::drawerTable();
  ASSERT_EQ(kLabelSlots.size(), table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(kLabelSlots[i].offset, table[i].primary) << "drawer " << i + 1;
    EXPECT_EQ(kLabelSlots[i].width, table[i].primaryWidth) << "drawer " << i + 1;
  }
}

}  // namespace
}  // namespace hostsim::win32
