/*
 * Checks FieldReader, which splits comma-separated text with records ending in CR LF into fields,
 * and the writers quotedField and recordLine. nextRecord(n) returns one record's fields, or an
 * empty list once the text is used up; next returns one field and tests false when none remains.
 */
#include "text/record_syntax.h"

#include <gtest/gtest.h>

using namespace korobo;

TEST(RecordSyntax, ReadsQuotedAndBareFields) {
  // Spaces inside quotes are kept, and both a bare empty field and a quoted empty field read as
  // empty strings.
  FieldReader r(QStringLiteral("\" 0\",\" 0\",,,\"1\",\"\"\r\n"));
  EXPECT_EQ(
      r.nextRecord(6),
      (QStringList{QStringLiteral(" 0"), QStringLiteral(" 0"), {}, {}, QStringLiteral("1"), {}}));
  EXPECT_TRUE(r.nextRecord(6).isEmpty());
}

TEST(RecordSyntax, QuotedFieldRunsToTheNextQuote) {
  // Spaces outside quotes are trimmed, while a comma or CR LF inside quotes stays part of the
  // field.
  FieldReader r(QStringLiteral("  \"a,b\" ,  c d  ,\"x\r\ny\"\r\n"));
  EXPECT_EQ(r.nextRecord(3),
            (QStringList{QStringLiteral("a,b"), QStringLiteral("c d"), QStringLiteral("x\r\ny")}));
}

// A quoted field of every length from none to a few times eight characters ends at its own
// closing quote, whether more text follows it or the text ends without one.
TEST(RecordSyntax, QuotedFieldsOfEveryLengthEndAtTheirQuote) {
  for (int length = 0; length <= 40; ++length) {
    SCOPED_TRACE(length);
    QString value;
    // Index 0 and every third index after it get 'a' and the rest get あ, so length 4 gives "aああa".
    for (int i = 0; i < length; ++i) value += QChar(i % 3 ? u'あ' : u'a');
    FieldReader r(u'"' + value + QStringLiteral("\",\",\",\"あいうえおかきくけこ\"\r\n"));
    EXPECT_EQ(r.nextRecord(3),
              (QStringList{value, QStringLiteral(","), QStringLiteral("あいうえおかきくけこ")}));
    // With no closing quote, the field runs to the end of the text.
    FieldReader open(u'"' + value);
    EXPECT_EQ(open.next(), value);
    EXPECT_FALSE(open.next());
  }
}

TEST(RecordSyntax, RecordsFollowOneAnotherAndTheLastMayBeShort) {
  FieldReader r(QStringLiteral("\"1\",\"2\"\r\n\"3\",\"4\"\r\n\"5\"\r\n"));
  EXPECT_EQ(r.nextRecord(2), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
  EXPECT_EQ(r.nextRecord(2), (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
  EXPECT_EQ(r.nextRecord(2), (QStringList{QStringLiteral("5")}));
  EXPECT_TRUE(r.nextRecord(2).isEmpty());
}

TEST(RecordSyntax, EmptyTextHasNoRecord) {
  FieldReader r(QString{});
  EXPECT_FALSE(r.next());
}

TEST(RecordSyntax, WritesQuotedFieldsWithCrLf) {
  EXPECT_EQ(recordLine({quotedField(u" 1500"), QString(), quotedField(u"")}),
            QStringLiteral("\" 1500\",,\"\"\r\n"));
}
