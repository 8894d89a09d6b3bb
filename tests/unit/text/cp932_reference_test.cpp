// The encoder keeps its converter open and goes through UCS-4, the decoder reads a table made at
// build time; the reference is glibc iconv as it was called before, a new converter per text
// through UTF-8. Both must give the same bytes and texts for every single byte, every byte pair,
// and every code point.
#include "text/cp932.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>

using namespace korobo;

namespace {

// One conversion with a converter of its own: as far as it goes, and how far that was.
struct Converted {
  QByteArray out;
  qsizetype consumed = 0;
};

Converted referenceRun(const char* to, const char* from, QByteArrayView in) {
  Converted result;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return result;
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = static_cast<size_t>(in.size());
  char buf[1024];
  while (inLeft > 0) {
    char* outPtr = buf;
    size_t outLeft = sizeof buf;
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    result.out.append(buf, static_cast<qsizetype>(sizeof buf - outLeft));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) break;
  }
  iconv_close(cd);
  result.consumed = in.size() - static_cast<qsizetype>(inLeft);
  return result;
}

std::optional<QByteArray> referenceEncode(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  auto r = referenceRun("CP932", "UTF-8", utf8);
  if (r.consumed != utf8.size()) return std::nullopt;
  return r.out;
}

std::optional<QString> referenceDecode(QByteArrayView bytes) {
  const auto r = referenceRun("UTF-8", "CP932", bytes);
  if (r.consumed != bytes.size()) return std::nullopt;
  return QString::fromUtf8(r.out);
}

QString referenceDecodeLossy(QByteArrayView bytes) {
  QString result;
  qsizetype start = 0;
  while (start < bytes.size()) {
    const auto r = referenceRun("UTF-8", "CP932", bytes.sliced(start));
    result += QString::fromUtf8(r.out);
    start += r.consumed;
    if (start < bytes.size()) {
      result += QChar::ReplacementCharacter;
      ++start;
    }
  }
  return result;
}

void expectSameEncoding(const QString& text) {
  const auto ours = toCp932(text);
  const auto reference = referenceEncode(text);
  ASSERT_EQ(ours.has_value(), reference.has_value()) << text.toStdString();
  if (ours) {
    ASSERT_EQ(*ours, *reference) << text.toStdString();
  }
}

void expectSameDecoding(QByteArrayView bytes) {
  const auto ours = fromCp932(bytes);
  const auto reference = referenceDecode(bytes);
  ASSERT_EQ(ours.has_value(), reference.has_value()) << bytes.toByteArray().toHex().data();
  if (ours) {
    ASSERT_EQ(*ours, *reference) << bytes.toByteArray().toHex().data();
  }
  ASSERT_EQ(fromCp932Lossy(bytes), referenceDecodeLossy(bytes))
      << bytes.toByteArray().toHex().data();
}

}  // namespace

TEST(Cp932Reference, EveryBmpCodePointEncodesAsThroughUtf8) {
  for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
    // Alone, and between two characters (a lone surrogate there stays unpaired).
    const QString one(QChar(static_cast<char16_t>(cp)));
    expectSameEncoding(one);
    expectSameEncoding(QStringLiteral("a") + one + QStringLiteral("あ"));
  }
}

TEST(Cp932Reference, CodePointsBeyondTheBmpAndUnpairedSurrogatesEncodeAsThroughUtf8) {
  for (char32_t cp = 0x10000; cp <= 0x10FFFF; cp += 0x3FF)
    expectSameEncoding(QString::fromUcs4(&cp, 1));
  const char16_t cases[][4] = {
      {0xD800, u'A', 0, 0},      {u'A', 0xDC00, 0, 0},      {0xD800, 0xD800, 0xDC00, 0},
      {0xDC00, 0xD800, u'B', 0}, {0xD83D, 0xDE00, u'A', 0}, {u'あ', 0xDBFF, 0, 0},
  };
  for (const auto& units : cases) expectSameEncoding(QString::fromUtf16(units));
}

TEST(Cp932Reference, EverySingleByteAndBytePairDecodesAsThroughUtf8) {
  for (int b = 0; b <= 0xFF; ++b) {
    const char one = static_cast<char>(b);
    expectSameDecoding(QByteArrayView(&one, 1));
  }
  for (int pair = 0; pair <= 0xFFFF; ++pair) {
    const char two[] = {static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)};
    expectSameDecoding(QByteArrayView(two, 2));
  }
}

TEST(Cp932Reference, DamagedTextsDecodeLosslyAsBefore) {
  // Undecodable bytes at the start, in the middle, at the end; a lead byte cut off. Then the
  // same between runs of ASCII, and pairs whose second byte is in ASCII's range.
  const char* const cases[] = {"82a0ff82a0",
                               "8041a0fd",
                               "814082",
                               "e0408260",
                               "81817ff04000fc",
                               "4142434445464748ff4142434445464748",
                               "41424344454647816041424344454647484a",
                               "4142434445464748414243444546474882",
                               "82414243444546474849",
                               "41424344454647488041424344454647480a0d"};
  for (const char* hex : cases) expectSameDecoding(QByteArray::fromHex(hex));
}

// The readers take ASCII bytes and texts as they are without converting them.
TEST(Cp932Reference, AsciiIsItselfBothWays) {
  QByteArray bytes;
  QString text;
  for (int c = 0; c < 0x80; ++c) {
    bytes.append(static_cast<char>(c));
    text.append(QChar(static_cast<char16_t>(c)));
  }
  EXPECT_EQ(referenceEncode(text), std::optional(bytes));
  EXPECT_EQ(referenceDecode(bytes), std::optional(text));
  EXPECT_EQ(*toCp932(text), bytes);
  EXPECT_EQ(*fromCp932(bytes), text);
}
