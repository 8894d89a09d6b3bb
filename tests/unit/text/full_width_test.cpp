#include "text/full_width.h"

#include <gtest/gtest.h>

using namespace korobo;

TEST(FullWidth, ReplacesSingleByteCharacters) {
  const struct {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"abc", u"ａｂｃ"},
      {u"AB 12", u"ＡＢ\u3000１２"},
      {u"あお", u"あお"},
      {u"ｱｲｳ", u"アイウ"},
      {u"ｶﾞｷﾞﾊﾟﾎﾟｳﾞ", u"ガギパポヴ"},
      {u"ﾂﾞﾃﾞﾄﾞ", u"ヅデド"},
      {u"ｱﾞ", u"ア゛"},
      {u"!?-", u"！？－"},
      {u"", u""},
      // The yen sign and the overline are Shift-JIS single bytes too (0x5C, 0x7E).
      {u"\u00A5\u203E\\~", u"\uFFE5\uFFE3\uFFE5\uFFE3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(toFullWidth(QStringView(c.in)), QString::fromUtf16(c.out))
        << QString::fromUtf16(c.in).toStdString();
}
