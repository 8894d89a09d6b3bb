#include "text/full_width.h"

namespace korobo {

namespace {

// Full-width forms of U+FF61..U+FF9F in order.
constexpr char16_t kKana[] = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ',
    u'ョ', u'ッ', u'ー', u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ',
    u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ', u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ',
    u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ', u'ム', u'メ', u'モ', u'ヤ',
    u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜'};
static_assert(sizeof kKana / sizeof kKana[0] == 0xFF9F - 0xFF61 + 1);

char16_t asciiWide(char16_t c) {
  switch (c) {
    case u' ':
      return u'\u3000';
    case u'"':
      return u'\u201D';  // ” : Shift-JIS has no full-width straight quote in its base set
    case u'\'':
      return u'\u2019';  // ’
    case u'\\':
      return u'\uFFE5';  // ￥ : 0x5C is the yen sign in Japanese Shift-JIS
    case u'~':
      return u'\uFFE3';  // ￣ : 0x7E is the overline
    default:
      return static_cast<char16_t>(c + 0xFEE0);
  }
}

// Kana whose voiced form is the next code point (ウ is handled apart: ヴ).
bool takesVoicedMark(char16_t k) {
  return QStringView(u"カキクケコサシスセソタチツテトハヒフヘホ").contains(QChar(k));
}

bool takesSemiVoicedMark(char16_t k) { return QStringView(u"ハヒフヘホ").contains(QChar(k)); }

}  // namespace

QString toFullWidth(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c >= 0x20 && c <= 0x7E) {
      out += QChar(asciiWide(c));
    } else if (c == 0x00A5 || c == 0x203E) {
      // Yen sign and overline: what the single bytes 0x5C and 0x7E stand for in Japanese
      // Shift-JIS, which stores them so; their double-byte forms are ￥ and ￣.
      out += QChar(asciiWide(c == 0x00A5 ? u'\\' : u'~'));
    } else if (c >= 0xFF61 && c <= 0xFF9F) {
      char16_t k = kKana[c - 0xFF61];
      const char16_t next = i + 1 < text.size() ? text[i + 1].unicode() : 0;
      if (next == 0xFF9E && (takesVoicedMark(k) || k == u'ウ')) {
        k = k == u'ウ' ? u'ヴ' : static_cast<char16_t>(k + 1);
        ++i;
      } else if (next == 0xFF9F && takesSemiVoicedMark(k)) {
        k = static_cast<char16_t>(k + 2);
        ++i;
      }
      out += QChar(k);
    } else {
      out += QChar(c);
    }
  }
  return out;
}

}  // namespace korobo
