#include "album/picture_name.h"

#include <gtest/gtest.h>

namespace korobo {
namespace {

struct NameCase {
  QDateTime local;
  const char16_t* name;
};

TEST(PictureFileName, IsTwelveDigitsOfTheMomentAndCapitalBmp) {
  const NameCase cases[] = {
      {QDateTime(QDate(2002, 12, 8), QTime(10, 30, 15)), u"021208103015.BMP"},
      // Just before and just after the turn of 2009 into 2010.
      {QDateTime(QDate(2009, 12, 31), QTime(23, 59, 59)), u"091231235959.BMP"},
      {QDateTime(QDate(2010, 1, 1), QTime(0, 0, 0)), u"100101000000.BMP"},
      // Afternoon hours count on to 23; milliseconds are dropped.
      {QDateTime(QDate(2001, 2, 3), QTime(14, 5, 6, 999)), u"010203140506.BMP"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pictureFileName(c.local), QString::fromUtf16(c.name))
        << c.local.toString(Qt::ISODate).toStdString();
}

struct CaptionCase {
  const char16_t* name;
  const char16_t* caption;
};

TEST(PictureCaption, TakesTheDigitsOfTheNameAsTheyStand) {
  const CaptionCase cases[] = {
      {u"021208103015.BMP", u"2002年12月08日10時30分15秒撮影"},
      {u"021209090000.BMP", u"2002年12月09日09時00分00秒撮影"},
      {u"100101000000.BMP", u"2010年01月01日00時00分00秒撮影"},
      // Not a time stamp: the characters are used all the same.
      {u"memo.txt", u"20me年mo月.t日xt時分秒撮影"},
      // A short name contributes only what it has.
      {u"0212", u"2002年12月日時分秒撮影"},
      {u"021", u"2002年1月日時分秒撮影"},
      {u"", u"20年月日時分秒撮影"},
      // Placeholders in a name are not expanded again.
      {u"%1%2%3%4%5%6", u"20%1年%2月%3日%4時%5分%6秒撮影"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pictureCaption(QString::fromUtf16(c.name)), QString::fromUtf16(c.caption))
        << QString::fromUtf16(c.name).toStdString();
}

struct PatternCase {
  const char16_t* name;
  bool picture;
};

TEST(IsPictureFileName, TakesOnlyTheNamesTheCaptureGives) {
  const PatternCase cases[] = {
      {u"021208103015.BMP", true},
      {u"021208103015.bmp", true},
      {u"021208103015.bMp", true},
      {u"000101000000.BMP", true},
      {u"991231235959.BMP", true},
      {u"040229120000.BMP", true},  // a leap day
      {u"030229120000.BMP", false},
      {u"021308103015.BMP", false},  // month 13
      {u"021200103015.BMP", false},  // day 0
      {u"021231243015.BMP", false},  // hour 24
      {u"021231236015.BMP", false},  // minute 60
      {u"021231235960.BMP", false},  // second 60
      {u"02120810301.BMP", false},
      {u"0212081030150.BMP", false},
      {u"021208103015.txt", false},
      {u"021208103015.BMP.tmp-ab12", false},
      {u".021208103015.BMP", false},
      {u"021208103015BMP", false},
      {u"02120810301a.BMP", false},
      {u"０２１２０８１０３０１５.BMP", false},  // full-width digits
      {u"٠٢١٢٠٨١٠٣٠١٥.BMP", false},              // Arabic-Indic digits
      {u"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isPictureFileName(QString::fromUtf16(c.name)), c.picture)
        << QString::fromUtf16(c.name).toStdString();
}

}  // namespace
}  // namespace korobo
