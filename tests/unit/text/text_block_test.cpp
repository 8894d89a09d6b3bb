#include "text/text_block.h"

#include <gtest/gtest.h>

#include <optional>

namespace korobo {
namespace {

// Texts written into a block, as a book's read makes them.
std::vector<QString> written(TextBlock& block, const std::vector<QString>& texts) {
  std::vector<QString> out;
  for (const QString& t : texts) {
    std::copy(t.begin(), t.end(), reinterpret_cast<QChar*>(block.next()));
    block.next()[t.size()] = u'X';  // what the next text would begin with
    out.push_back(block.take(t.size()));
  }
  return out;
}

TEST(TextBlock, EachTextReadsBackWithItsEndAndOutlivesTheBlock) {
  const std::vector<QString> texts = {u"おともだち1号"_qs, u""_qs, u"friend1@example.jp"_qs,
                                      u" 300"_qs};
  std::vector<QString> made;
  {
    TextBlock block(40, 4);
    made = written(block, texts);
  }  // the block object is gone; its characters live on in the texts
  ASSERT_EQ(made.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(made[i], texts[i]) << i;
    // Ended as every text is: a neighbour's characters never show through.
    if (!made[i].isEmpty()) {
      EXPECT_EQ(made[i].utf16()[made[i].size()], u'\0') << i;
    }
  }
  EXPECT_TRUE(made[1].isNull());  // an empty text shares nothing
}

TEST(TextBlock, ChangingOneTextLeavesTheOthers) {
  TextBlock block(30, 3);
  auto made = written(block, {u"ポチ"_qs, u"ミケ"_qs, u"タマ"_qs});
  made[0] += u"ちゃん"_qs;
  made[1][0] = u'ネ';
  EXPECT_EQ(made[0], u"ポチちゃん"_qs);
  EXPECT_EQ(made[1], u"ネケ"_qs);
  EXPECT_EQ(made[2], u"タマ"_qs);
  // The last text left grows over the room of those that went before it.
  QString last = made[1];
  made.clear();
  last += u"とタマとポチ"_qs;
  EXPECT_EQ(last, u"ネケとタマとポチ"_qs);
}

TEST(TextBlock, ACopyBeyondTheRoomIsATextOfItsOwn) {
  TextBlock block(4, 2);
  const QString fits = block.copy(u"あい");
  const QString over = block.copy(u"うえおか");
  EXPECT_EQ(fits, u"あい"_qs);
  EXPECT_EQ(over, u"うえおか"_qs);
  EXPECT_TRUE(over.isDetached());
}

}  // namespace
}  // namespace korobo
