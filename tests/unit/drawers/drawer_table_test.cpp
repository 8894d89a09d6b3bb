/*
 * Checks the drawer table against values typed in independently: each drawer's number, its primary
 * and secondary offsets, field name, caption, character limit, slot widths in bytes and in
 * characters, and centring thresholds. It then checks how the table's entries relate to each
 * other: the spacing between received-mail labels, and that the label slots all lie inside the
 * host image and do not overlap.
 */
#include "drawers/drawer_table.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korobo;

// The decimal offsets are typed from the drawer list independently of the hexadecimal ones in the
// code, so a slip in either shows here.
TEST(DrawerTable, HexadecimalOffsetsMatchTheirDecimalForm) {
  struct Row {
    qint64 primary;
    qint64 secondary;
  };
  // Drawers 10 to 12 have -1 as the secondary offset, meaning they have no secondary slot. Worked
  // check: 0x460BF5 = 0x46 × 65536 + 0x0BF5 = 4587520 + 3061 = 4590581, which is drawer 1's
  // primary offset.
  const Row decimal[12] = {{4590581, 4444441}, {4591134, 4444182}, {4591389, 4443919},
                           {4590601, 4587157}, {4591152, 4587622}, {4591411, 4587862},
                           {4590621, 4587311}, {4591170, 4587467}, {4591429, 4587705},
                           {4782582, -1},      {4782773, -1},      {4782962, -1}};
  const auto& table = drawerTable();
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(table[i].number, i + 1);
    EXPECT_EQ(table[i].primary, decimal[i].primary);
    EXPECT_EQ(table[i].secondary, decimal[i].secondary);
  }
}

TEST(DrawerTable, FieldsCaptionsLimitsAndWidths) {
  struct Row {
    const char16_t* field;
    const char16_t* caption;
    // Widths count bytes and chars count characters, at two bytes per character (12 bytes hold 6).
    // Drawer 4 is the one row where the limit (5) is smaller than the primary slot's character
    // count (6).
    int limit, primaryWidth, secondaryWidth, primaryChars, secondaryChars;
    std::vector<int> thresholds;
  };
  const Row rows[12] = {
      {u"Text2", u"黄色（６文字）", 6, 12, 12, 6, 6, {4}},
      {u"Text3", u"紫（５文字）", 5, 10, 10, 5, 5, {4}},
      {u"Text4", u"ピンク（７文字）", 7, 14, 14, 7, 7, {4, 5}},
      {u"Text5", u"緑色（5文字）", 5, 12, 10, 6, 5, {5}},  // half-width 5, wider primary slot
      {u"Text6", u"黒（５文字）", 5, 10, 10, 5, 5, {4}},
      {u"Text7", u"赤（５文字）", 5, 10, 10, 5, 5, {4}},
      {u"Text8", u"橙色（６文字）", 6, 12, 12, 6, 6, {4}},
      {u"Text9", u"水色（６文字）", 6, 12, 12, 6, 6, {4}},
      {u"Text10", u"茶色（６文字）", 6, 12, 12, 6, 6, {4}},
      {u"Text11", u"黄色（６文字）", 6, 12, 0, 6, 0, {3, 4, 5, 6}},
      {u"Text12", u"紫（５文字）", 5, 10, 0, 5, 0, {3, 4, 5}},
      {u"Text13", u"ピンク（７文字）", 7, 14, 0, 7, 0, {3, 4, 5, 6}},
  };
  const auto& table = drawerTable();
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(table[i].field, QString::fromUtf16(rows[i].field));
    EXPECT_EQ(table[i].caption, QString::fromUtf16(rows[i].caption));
    EXPECT_EQ(table[i].limit, rows[i].limit);
    EXPECT_EQ(table[i].primaryWidth, rows[i].primaryWidth);
    EXPECT_EQ(table[i].secondaryWidth, rows[i].secondaryWidth);
    EXPECT_EQ(table[i].primaryChars, rows[i].primaryChars);
    EXPECT_EQ(table[i].secondaryChars, rows[i].secondaryChars);
    EXPECT_EQ(table[i].thresholds, rows[i].thresholds);
  }
}

// In each column of received-mail drawers a label is followed by 8 bytes before the next one.
TEST(DrawerTable, ReceivedMailRunsLeaveEightBytesBetweenLabels) {
  const auto& t = drawerTable();
  // Each pair holds two drawers in the same column, by zero-based index. Example for drawers 1 and
  // 4: 4590581 + 12 + 8 = 4590601, which is drawer 4's primary offset.
  for (const auto& [first, second] : {std::pair{0, 3}, {3, 6}, {1, 4}, {4, 7}, {2, 5}, {5, 8}}) {
    SCOPED_TRACE(first + 1);
    EXPECT_EQ(t[first].primary + t[first].primaryWidth + 8, t[second].primary);
  }
}

TEST(DrawerTable, TwentyOneSlotsInsideTheImageWithoutOverlap) {
  auto ranges = labelSlots();
  // 21 slots = 12 primary slots plus 9 secondary slots, because only drawers 1 to 9 have a
  // secondary offset that is not negative.
  ASSERT_EQ(ranges.size(), 21u);
  // Once the slots are sorted by offset, any overlap must show between neighbours, so each slot
  // only needs to be compared with the one before it.
  std::sort(ranges.begin(), ranges.end(),
            [](const SlotRange& a, const SlotRange& b) { return a.offset < b.offset; });
  for (size_t i = 0; i < ranges.size(); ++i) {
    EXPECT_GE(ranges[i].offset, 0);
    EXPECT_LE(ranges[i].offset + ranges[i].width, kHostImageSize);
    if (i > 0) {
      EXPECT_LE(ranges[i - 1].offset + ranges[i - 1].width, ranges[i].offset);
    }
  }
}
