#include "remote/key_notation.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <utility>
#include <vector>

using namespace korobo;

namespace {

// A named key by its name in the enum ("Control", "PageDown").
QString keyName(NamedKey k) {
  switch (k) {
    case NamedKey::None:
      break;
#define KOROBO_KEY_NAME_CASE(name, ...) \
  case NamedKey::name:                  \
    return QStringLiteral(#name);
      KOROBO_NAMED_KEYS(KOROBO_KEY_NAME_CASE)
#undef KOROBO_KEY_NAME_CASE
  }
  return QStringLiteral("None");
}

// "+X" for a press and "-X" for a release, X a key name or the character itself.
QString describe(const KeySequence& seq) {
  QStringList parts;
  for (const KeyEvent& e : seq.events) {
    const QString what =
        e.key == NamedKey::None ? QString::fromUcs4(&e.character, 1) : keyName(e.key);
    parts.append((e.type == KeyEvent::Type::Press ? u'+' : u'-') + what);
  }
  return parts.join(u' ');
}

struct Case {
  const char16_t* notation;
  const char16_t* events;
};

}  // namespace

TEST(KeyNotation, HostShortcutsAndNamedKeys) {
  const Case cases[] = {
      // The host's menu keys: Alt held over both letters.
      {u"%(FM)", u"+Alt +F -F +M -M -Alt"},
      {u"%(FL)", u"+Alt +F -F +L -L -Alt"},
      {u"%(FN)", u"+Alt +F -F +N -N -Alt"},
      {u"^9", u"+Control +9 -9 -Control"},
      {u"^i", u"+Control +i -i -Control"},
      {u"^h", u"+Control +h -h -Control"},
      {u"%{DOWN}", u"+Alt +Down -Down -Alt"},
      {u"{DOWN}", u"+Down -Down"},
      {u"{TAB}", u"+Tab -Tab"},
      {u"%({F4})", u"+Alt +F4 -F4 -Alt"},
      {u"{down}", u"+Down -Down"},
      {u"{BS}", u"+Backspace -Backspace"},
  };
  for (const Case& c : cases) {
    const QString notation = QString::fromUtf16(c.notation);
    auto seq = parseKeyString(notation);
    ASSERT_TRUE(seq) << notation.toStdString() << ": " << seq.error().message.toStdString();
    EXPECT_EQ(describe(*seq), QString::fromUtf16(c.events)) << notation.toStdString();
    EXPECT_EQ(seq->source, notation);
    EXPECT_FALSE(seq->literal);
  }
}

// Every name the key list gives a key is read as that key alone, in any case: a name the parser
// would take for something else (one character, a space, small letters) shows here.
TEST(KeyNotation, EveryListedNameIsItsKey) {
  const std::pair<NamedKey, std::vector<const char*>> keys[] = {
#define KOROBO_LISTED_NAMES(name, keysym, qt, vk, log, ...) {NamedKey::name, {__VA_ARGS__}},
      KOROBO_BRACED_KEYS(KOROBO_LISTED_NAMES)
#undef KOROBO_LISTED_NAMES
  };
  for (const auto& [key, names] : keys) {
    ASSERT_FALSE(names.empty()) << keyName(key).toStdString();
    for (const char* name : names)
      for (const QString& written :
           {QString::fromLatin1(name), QString::fromLatin1(name).toLower()}) {
        const QString notation = u'{' + written + u'}';
        auto seq = parseKeyString(notation);
        ASSERT_TRUE(seq) << notation.toStdString() << ": " << seq.error().message.toStdString();
        EXPECT_EQ(seq->events, (std::vector<KeyEvent>{{KeyEvent::Type::Press, key, 0},
                                                      {KeyEvent::Type::Release, key, 0}}))
            << notation.toStdString() << " " << describe(*seq).toStdString();
      }
  }
}

TEST(KeyNotation, RepeatsModifiersAndReturn) {
  const Case cases[] = {
      {u"{DOWN 3}", u"+Down -Down +Down -Down +Down -Down"},
      {u"{x 2}", u"+x -x +x -x"},
      {u"{DOWN 0}", u""},
      {u"+{DOWN 2}", u"+Shift +Down -Down +Down -Down -Shift"},
      {u"~", u"+Enter -Enter"},
      {u"+a", u"+Shift +a -a -Shift"},
      {u"^%a", u"+Control +Alt +a -a -Alt -Control"},
      // A modifier holds for the next key only.
      {u"+ab", u"+Shift +a -a -Shift +b -b"},
      {u"(ab)", u"+a -a +b -b"},
      {u"%(a+b)", u"+Alt +a -a +Shift +b -b -Shift -Alt"},
      {u"a b", u"+a -a +  -  +b -b"},
      {u"^{😀}é😀", u"+Control +😀 -😀 -Control +é -é +😀 -😀"},  // pairs are one character
      {u"", u""},
  };
  for (const Case& c : cases) {
    const QString notation = QString::fromUtf16(c.notation);
    auto seq = parseKeyString(notation);
    ASSERT_TRUE(seq) << notation.toStdString() << ": " << seq.error().message.toStdString();
    EXPECT_EQ(describe(*seq), QString::fromUtf16(c.events)) << notation.toStdString();
  }
}

TEST(KeyNotation, BracedSpecialCharactersAreTypedAsThemselves) {
  for (const char16_t* special : {u"%", u"^", u"+", u"~", u"(", u")", u"{", u"}", u"[", u"]"}) {
    const QString ch = QString::fromUtf16(special);
    const QString notation = u'{' + ch + u'}';
    auto seq = parseKeyString(notation);
    ASSERT_TRUE(seq) << notation.toStdString() << ": " << seq.error().message.toStdString();
    EXPECT_EQ(describe(*seq), u'+' + ch + QStringLiteral(" -") + ch) << notation.toStdString();
  }
  // Inside a group and repeated.
  auto seq = parseKeyString(u"%({%}{} 2})");
  ASSERT_TRUE(seq) << seq.error().message.toStdString();
  EXPECT_EQ(describe(*seq), QStringLiteral("+Alt +% -% +} -} +} -} -Alt"));
}

TEST(KeyNotation, MalformedStringsAreRefused) {
  const char16_t* cases[] = {
      u"%(FM",         // group not closed
      u"FM)",          // closing without opening
      u"%(",           // nothing after the parenthesis
      u"(a(b))",       // nested group
      u"%()",          // empty group
      u"{DOWN",        // brace not closed
      u"{}",           // empty braces
      u"{FOO}",        // unknown key name
      u"{F13}",        // a name the host never needs
      u"[",            // reserved bracket
      u"a]",           // reserved bracket
      u"}",            // closing brace on its own
      u"%",            // modifier with no key
      u"a^",           // modifier with no key
      u"%%a",          // the same modifier twice
      u"%(%a)",        // Alt again inside an Alt group
      u"%(a^)",        // modifier with no key before the group ends
      u"{DOWN x}",     // count not a number
      u"{DOWN -1}",    // negative count
      u"{DOWN +1}",    // signed count
      u"{DOWN 1000}",  // count too large
      u"{DOWN }",      // missing count
  };
  QStringList notations;
  for (const char16_t* c : cases) notations.append(QString::fromUtf16(c));
  // Half a surrogate pair cannot be typed, on its own or in braces.
  notations.append(u"a"_qs + QChar(0xD83D));
  notations.append(u"{"_qs + QChar(0xDE00) + u"}"_qs);
  for (const QString& notation : notations) {
    auto seq = parseKeyString(notation);
    EXPECT_FALSE(seq) << notation.toStdString();
    if (!seq) {
      EXPECT_TRUE(seq.error().message.contains(notation)) << notation.toStdString();
    }
  }
}

TEST(KeyNotation, LiteralTextIsNeverNotation) {
  const QString text = QStringLiteral("a%b^c+d~e{f}(g)[h]@例え.jp😀");
  const KeySequence seq = literalText(text);
  EXPECT_TRUE(seq.literal);
  EXPECT_EQ(seq.source, text);
  // One press and one release per character, no modifiers, no named keys.
  const QList<uint> chars = text.toUcs4();
  ASSERT_EQ(seq.events.size(), 2 * static_cast<std::size_t>(chars.size()));
  for (qsizetype i = 0; i < chars.size(); ++i) {
    const KeyEvent press = seq.events[2 * i];
    const KeyEvent release = seq.events[2 * i + 1];
    EXPECT_EQ(press, (KeyEvent{KeyEvent::Type::Press, NamedKey::None, chars[i]}));
    EXPECT_EQ(release, (KeyEvent{KeyEvent::Type::Release, NamedKey::None, chars[i]}));
  }
}
