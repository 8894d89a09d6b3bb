#include "drawers/drawer_labels.h"

#include <gtest/gtest.h>

using namespace korobo;

namespace {

// Shift-JIS codes used below, written out by hand.
//   81 40 ideographic space   82 A0 あ  82 A2 い  82 A4 う  82 A6 え  82 A8 お  82 A9 か
//   82 81..82 85 ａ..ｅ        82 60 Ａ  82 61 Ｂ  83 41 ア  81 48 ？

// A host image whose bytes all differ from what the encoder writes, so untouched bytes show.
QByteArray patternImage() {
  static const QByteArray image = [] {
    QByteArray bytes(kHostImageSize, '\0');
    char* data = bytes.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) data[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    return bytes;
  }();
  return image;
}

QByteArray bytesAt(const QByteArray& image, qint64 offset, int width) {
  return image.mid(offset, width);
}

const Drawer& drawer(int number) { return drawerTable()[number - 1]; }

std::array<QString, 12> onlyField(int number, const QString& text) {
  std::array<QString, 12> fields;
  fields[number - 1] = text;
  return fields;
}

}  // namespace

TEST(DrawerLabels, WorkedExampleWritesBothSlotsOfDrawerOne) {
  QByteArray image = patternImage();
  encodeLabels(image, onlyField(1, QStringLiteral("あお")));
  const QByteArray expected = QByteArray::fromHex("8140 82A0 82A8 8140 8140 8140");
  EXPECT_EQ(bytesAt(image, 0x460BF5, 12), expected);
  EXPECT_EQ(bytesAt(image, 0x43D119, 12), expected);
}

struct EncodeCase {
  const char* name;
  int drawer;
  const char16_t* field;
  const char* primaryHex;
  const char* secondaryHex;  // empty: the drawer has no secondary slot
};

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, WritesTheHandComputedBytes) {
  const EncodeCase& c = GetParam();
  const Drawer& d = drawer(c.drawer);
  QByteArray image = patternImage();
  encodeLabel(image, d, QString::fromUtf16(c.field));
  EXPECT_EQ(bytesAt(image, d.primary, d.primaryWidth).toHex(' ').toStdString(),
            QByteArray::fromHex(c.primaryHex).toHex(' ').toStdString());
  if (d.secondary >= 0) {
    EXPECT_EQ(bytesAt(image, d.secondary, d.secondaryWidth).toHex(' ').toStdString(),
              QByteArray::fromHex(c.secondaryHex).toHex(' ').toStdString());
  } else {
    EXPECT_STREQ(c.secondaryHex, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drawers, EncodeTest,
    ::testing::Values(
        // half-width input is stored full-width: one centring space, ａｂｃ, two fill spaces
        EncodeCase{"abcInDrawer1", 1, u"abc", "8140 8281 8282 8283 8140 8140",
                   "8140 8281 8282 8283 8140 8140"},
        // 5 is not less than 5: no centring; six characters go to the primary slot, five to the
        // secondary one
        EncodeCase{"abcdeInDrawer4", 4, u"abcde", "8281 8282 8283 8284 8285 8140",
                   "8281 8282 8283 8284 8285"},
        // four centring spaces, the name ends at the slot's last position
        EncodeCase{"twoCharactersInDrawer10", 10, u"あお", "8140 8140 8140 8140 82A0 82A8", ""},
        EncodeCase{"emptyDrawer10", 10, u"", "8140 8140 8140 8140 8140 8140", ""},
        EncodeCase{"emptyDrawer2", 2, u"", "8140 8140 8140 8140 8140", "8140 8140 8140 8140 8140"},
        // over the limit (a read can leave six characters in drawer 4): cut to what is written
        EncodeCase{"sixCharactersInDrawer4", 4, u"あいうえおか", "82A0 82A2 82A4 82A6 82A8 82A9",
                   "82A0 82A2 82A4 82A6 82A8"},
        EncodeCase{"eightCharactersInDrawer1", 1, u"あいうえおかきく",
                   "82A0 82A2 82A4 82A6 82A8 82A9", "82A0 82A2 82A4 82A6 82A8 82A9"},
        // a blank counts as a character and becomes an ideographic space; half-width kana widen;
        // three characters: not less than 3, then less than 4, 5 and 6 after each added space
        EncodeCase{"blankAndKanaInDrawer12", 12, u"ｱ b", "8140 8140 8140 8341 8140 8282 8140", ""},
        // a character Shift-JIS cannot hold is stored as ？ (the window refuses it beforehand)
        EncodeCase{"emojiInDrawer5", 5, u"😀", "8140 8148 8140 8140 8140",
                   "8140 8148 8140 8140 8140"}),
    [](const auto& info) { return std::string(info.param.name); });

// Leading centring spaces for a name of L characters, L = 0..7, as listed per threshold set.
TEST(DrawerLabels, CentringSpacesFollowTheThresholdTable) {
  struct Row {
    int drawer;
    int spaces[8];
  };
  const Row rows[] = {
      {1, {1, 1, 1, 1, 0, 0, 0, 0}},   // 4
      {3, {2, 2, 2, 2, 1, 0, 0, 0}},   // 4, 5
      {4, {1, 1, 1, 1, 1, 0, 0, 0}},   // 5
      {10, {4, 4, 4, 3, 2, 1, 0, 0}},  // 3, 4, 5, 6
      {11, {3, 3, 3, 2, 1, 0, 0, 0}},  // 3, 4, 5
  };
  const QString name = QStringLiteral("あいうえおかきく");
  for (const Row& row : rows) {
    const Drawer& d = drawer(row.drawer);
    for (int length = 0; length <= 7; ++length) {
      SCOPED_TRACE(testing::Message() << "drawer " << row.drawer << " length " << length);
      QStringList expected;
      for (int i = 0; i < row.spaces[length]; ++i) expected << QStringLiteral("\u3000");
      for (int i = 0; i < length; ++i) expected << name.mid(i, 1);
      while (expected.size() < d.primaryChars) expected << QStringLiteral("\u3000");
      while (expected.size() > d.primaryChars) expected.removeLast();
      EXPECT_EQ(labelCharacters(d, name.left(length)), expected);
    }
  }
}

TEST(DrawerLabels, EncodingChangesNothingOutsideTheSlots) {
  const QByteArray before = patternImage();
  QByteArray image = before;
  std::array<QString, 12> fields;
  for (QString& f : fields) f = QStringLiteral("あいうえおかき");
  encodeLabels(image, fields);
  ASSERT_EQ(image.size(), before.size());
  std::vector<bool> inSlot(static_cast<size_t>(kHostImageSize), false);
  for (const SlotRange& s : labelSlots())
    for (int i = 0; i < s.width; ++i) inSlot[static_cast<size_t>(s.offset + i)] = true;
  qsizetype changedOutside = 0;
  qsizetype changedInside = 0;
  for (qsizetype i = 0; i < image.size(); ++i) {
    if (image[i] == before[i]) continue;
    (inSlot[static_cast<size_t>(i)] ? changedInside : changedOutside)++;
  }
  EXPECT_EQ(changedOutside, 0);
  EXPECT_GT(changedInside, 0);
}

TEST(DrawerLabels, DecodesPairsAndWidensSingleBytes) {
  QByteArray image = patternImage();
  const Drawer& d1 = drawer(1);
  // あ, ASCII A B in one pair, zero then A, zero then half-width ｱ, ideographic space, い
  image.replace(d1.primary, 12, QByteArray::fromHex("82A0 4142 0041 00B1 8140 82A2"));
  EXPECT_EQ(decodeLabel(image, d1), QStringLiteral("あＡＢＡア\u3000い"));
}

TEST(DrawerLabels, BytesThatAreNotShiftJisReadAsQuestionMarks) {
  QByteArray image = patternImage();
  const Drawer& d2 = drawer(2);
  // a lead byte followed by a zero byte (dropped), then a lone lead byte at a pair's end
  image.replace(d2.primary, 10, QByteArray::fromHex("8100 4182 82A0 8140 8140"));
  const QString text = decodeLabel(image, d2);
  EXPECT_EQ(text, QStringLiteral("？Ａ？あ\u3000\u3000"));
  EXPECT_TRUE(unencodableCharacters(text).isEmpty());
}

TEST(DrawerLabels, DrawerFourReadsSixCharacters) {
  QByteArray image = patternImage();
  image.replace(0x460C09, 12, QByteArray::fromHex("82A0 82A2 82A4 82A6 82A8 82A9"));
  EXPECT_EQ(decodeLabels(image)[3], QStringLiteral("あいうえおか"));
}

// A label of double-byte characters read and written back at once keeps its primary slot; the
// secondary slots receive copies of the primary labels.
TEST(DrawerLabels, ReadThenWriteKeepsDoubleByteLabels) {
  QByteArray image = patternImage();
  const QByteArray kana = QByteArray::fromHex("82A0 82A2 82A4 82A6 82A8 82A9 82AB 8140 8341 8260");
  for (const Drawer& d : drawerTable())
    for (int i = 0; i < d.primaryWidth; i += 2) {
      const qsizetype k = ((d.number * 3 + i) % 10) * 2;
      image[d.primary + i] = kana[k];
      image[d.primary + i + 1] = kana[k + 1];
    }
  const QByteArray before = image;
  encodeLabels(image, decodeLabels(image));
  for (const Drawer& d : drawerTable()) {
    SCOPED_TRACE(d.number);
    EXPECT_EQ(image.mid(d.primary, d.primaryWidth), before.mid(d.primary, d.primaryWidth));
    if (d.secondary >= 0) {
      EXPECT_EQ(image.mid(d.secondary, d.secondaryWidth), before.mid(d.primary, d.secondaryWidth));
    }
  }
}

TEST(DrawerLabels, ShortImagesAreNeverReadOrWrittenOutOfBounds) {
  // Ends inside the first primary slot (0x460BF5, 12 bytes): every primary slot is partly or
  // wholly out of range, so none may be read or written.
  QByteArray image(0x460BF5 + 5, '\x11');
  const QByteArray before = image;
  const auto labels = decodeLabels(image);
  for (const QString& label : labels) EXPECT_TRUE(label.isEmpty());
  std::array<QString, 12> fields;
  fields.fill(QStringLiteral("あ"));
  encodeLabels(image, fields);
  // Only the secondary slots of drawers 1..9 lie wholly inside; あ follows the centring spaces.
  QByteArray expected = before;
  for (int n = 1; n <= 9; ++n) {
    const Drawer& d = drawer(n);
    const int nameAt = n == 3 ? 2 : 1;
    QByteArray slot;
    for (int k = 0; k < d.secondaryChars; ++k)
      slot += QByteArray::fromHex(k == nameAt ? "82A0" : "8140");
    expected.replace(d.secondary, d.secondaryWidth, slot);
  }
  EXPECT_EQ(image, expected);
  EXPECT_TRUE(decodeLabels(QByteArrayView())[0].isEmpty());
}

TEST(DrawerLabels, ReportsCharactersShiftJisCannotHold) {
  EXPECT_EQ(unencodableCharacters(u"あ😀b😀ß"), QStringLiteral("😀ß"));
  EXPECT_TRUE(unencodableCharacters(u"abc～ｱ").isEmpty());
}
