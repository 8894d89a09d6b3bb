/*
 * Turns key notation into a flat list of press and release events, or into an error before any
 * event is used. Parser walks the text once with pos_, keeping modifiers that are pending for the
 * next key and, inside parentheses, the modifiers held for the whole group. Braced names and
 * counts go through parseBraces, and named keys are looked up in a table built once from
 * KOROBO_BRACED_KEYS. literalText skips all notation and taps each character as it stands.
 */
#include "remote/key_notation.h"

#include <QHash>

#include <array>

namespace korobo {

namespace {

using Type = KeyEvent::Type;

// The names written in braces, from named_keys.h.
const QHash<QString, NamedKey>& namedKeys() {
  // Built on the first call only: every spelling in a macro entry's trailing list maps to that
  // entry's key, and a spelling listed twice keeps the later one. The lookup upper-cases the
  // braced name, so only spellings stored in upper case can match.
  static const QHash<QString, NamedKey> table = [] {
    QHash<QString, NamedKey> names;
#define KOROBO_NOTATION_NAMES(name, keysym, qt, vk, log, ...) \
  for (const char* n : {__VA_ARGS__}) names.insert(QLatin1String(n), NamedKey::name);
    KOROBO_BRACED_KEYS(KOROBO_NOTATION_NAMES)
#undef KOROBO_NOTATION_NAMES
    return names;
  }();
  return table;
}

// One key to type: a named key or a character.
struct Stroke {
  NamedKey key = NamedKey::None;
  char32_t character = 0;
};

// A stroke becomes a press and then a release, each carrying both the key and the character;
// exactly one of the two is set.
void tap(std::vector<KeyEvent>& out, const Stroke& s) {
  out.push_back({Type::Press, s.key, s.character});
  out.push_back({Type::Release, s.key, s.character});
}

class Parser {
 public:
  explicit Parser(QStringView text) : text_(text) {}

  Result<KeySequence> run() {
    KeySequence seq;
    seq.source = text_.toString();
    std::vector<NamedKey> modifiers;
    bool inGroup = false;
    std::vector<NamedKey> groupModifiers;

    while (pos_ < text_.size()) {
      const QChar c = text_[pos_];
      // A prefix only records a pending modifier; it takes effect on the next key or group and is
      // cleared after it.
      if (c == u'+' || c == u'^' || c == u'%') {
        const NamedKey m = c == u'+'   ? NamedKey::Shift
                           : c == u'^' ? NamedKey::Control
                                       : NamedKey::Alt;
        ++pos_;
        if (pos_ >= text_.size()) return error(QStringLiteral("修飾キーの後にキーがありません"));
        // A modifier already held, here or by the enclosing group, cannot be pressed again.
        for (NamedKey held : modifiers)
          if (held == m) return error(QStringLiteral("同じ修飾キーが二重です"));
        if (inGroup)
          for (NamedKey held : groupModifiers)
            if (held == m) return error(QStringLiteral("同じ修飾キーが二重です"));
        modifiers.push_back(m);
        continue;
      }
      // The pending modifiers become held for the whole group: pressed now, released in reverse at
      // ')'. "+(ab)" gives Shift down, a, b, Shift up.
      if (c == u'(') {
        if (inGroup) return error(QStringLiteral("括弧は入れ子にできません"));
        ++pos_;
        if (pos_ < text_.size() && text_[pos_] == u')')
          return error(QStringLiteral("空の () です"));
        inGroup = true;
        groupModifiers = modifiers;
        modifiers.clear();
        for (NamedKey m : groupModifiers) seq.events.push_back({Type::Press, m, 0});
        continue;
      }
      if (c == u')') {
        if (!inGroup) return error(QStringLiteral("対応する ( がありません"));
        // A prefix with nothing after it inside the group, as in "+(a+)", is refused.
        if (!modifiers.empty()) return error(QStringLiteral("修飾キーの後にキーがありません"));
        ++pos_;
        inGroup = false;
        for (auto it = groupModifiers.rbegin(); it != groupModifiers.rend(); ++it)
          seq.events.push_back({Type::Release, *it, 0});
        groupModifiers.clear();
        continue;
      }
      Stroke stroke;
      int repeat = 1;
      if (c == u'{') {
        auto braced = parseBraces(stroke, repeat);
        if (!braced) return passUp(std::move(braced));
      } else if (c == u'}' || c == u'[' || c == u']') {
        return error(QStringLiteral("%1 は {%1} と書きます").arg(c));
      } else if (c == u'~') {
        stroke.key = NamedKey::Enter;
        ++pos_;
      } else {
        char32_t ch = c.unicode();
        if (c.isSurrogate()) {
          // Only a whole pair is a character that can be typed.
          if (!c.isHighSurrogate() || pos_ + 1 >= text_.size() || !text_[pos_ + 1].isLowSurrogate())
            return error(QStringLiteral("文字が壊れています"));
          ch = QChar::surrogateToUcs4(c, text_[pos_ + 1]);
          ++pos_;
        }
        stroke.character = ch;
        ++pos_;
      }
      // Modifiers wrap every repeat together, released in reverse order: "^+{a 2}" gives Ctrl
      // down, Shift down, a, a, Shift up, Ctrl up. A count of 0 leaves only the modifier presses
      // and releases.
      for (NamedKey m : modifiers) seq.events.push_back({Type::Press, m, 0});
      for (int i = 0; i < repeat; ++i) tap(seq.events, stroke);
      for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        seq.events.push_back({Type::Release, *it, 0});
      modifiers.clear();
    }
    if (inGroup) return error(QStringLiteral("対応する ) がありません"));
    return seq;
  }

 private:
  // At '{': "{NAME}", "{NAME n}", "{x}", "{x n}" and the special "{}}".
  Result<> parseBraces(Stroke& stroke, int& repeat) {
    const qsizetype open = pos_;
    // A brace right after the opening one is the character itself ("{}}", "{} 3}"), so the
    // closing brace is looked for after it.
    const bool braceItself = open + 1 < text_.size() && text_[open + 1] == u'}';
    // For "{}}", open is 0 and text_[1] is '}', so the search starts at index 2, finds close = 2,
    // and inner becomes "}".
    const qsizetype close = text_.indexOf(u'}', open + (braceItself ? 2 : 1));
    if (braceItself && close < 0) return error(QStringLiteral("空の {} です"));
    if (close < 0) return error(QStringLiteral("対応する } がありません"));
    QStringView inner = text_.sliced(open + 1, close - open - 1);
    pos_ = close + 1;

    // A space at index 0 cannot start a count, so "{ }" is the space character itself. For "{DOWN
    // 3}", space is 4, the count is "3" and inner becomes "DOWN".
    const qsizetype space = inner.lastIndexOf(u' ');
    if (space > 0) {
      // Plain decimal digits only (no sign, no blanks), and a bounded count.
      const QStringView count = inner.sliced(space + 1);
      // At most three digits keeps the count between 0 and 999.
      bool digits = !count.isEmpty() && count.size() <= 3;
      for (QChar d : count) digits = digits && d >= u'0' && d <= u'9';
      if (!digits) return error(QStringLiteral("繰り返し回数が正しくありません"));
      repeat = count.toInt();
      inner = inner.first(space);
    }
    // A lone half of a surrogate pair is refused rather than typed.
    if (inner.size() == 1 && inner[0].isSurrogate())
      return error(QStringLiteral("文字が壊れています"));
    if (inner.size() == 1 ||
        (inner.size() == 2 && inner[0].isHighSurrogate() && inner[1].isLowSurrogate())) {
      stroke.character =
          inner.size() == 1 ? inner[0].unicode() : QChar::surrogateToUcs4(inner[0], inner[1]);
      return {};
    }
    const auto it = namedKeys().constFind(inner.toString().toUpper());
    if (it == namedKeys().constEnd())
      return error(QStringLiteral("知らないキー名です: {%1}").arg(inner));
    stroke.key = *it;
    return {};
  }

  // What fail() gives, which every Result takes.
  decltype(fail(QString())) error(const QString& what) const {
    // Each error message quotes the whole key string along with the specific reason.
    return fail(QStringLiteral("キー文字列「%1」が正しくありません: %2").arg(text_, what));
  }

  QStringView text_;
  qsizetype pos_ = 0;
};

}  // namespace

Result<KeySequence> parseKeyString(QStringView notation) { return Parser(notation).run(); }

KeySequence literalText(const QString& text) {
  KeySequence seq;
  seq.source = text;
  seq.literal = true;
  // toUcs4 joins surrogate pairs, so each character gets one tap with no modifiers.
  for (char32_t ch : text.toUcs4()) tap(seq.events, Stroke{NamedKey::None, ch});
  return seq;
}

}  // namespace korobo
