// The key-string notation on any text. Input: UTF-8 text, or, after a first byte 'U', raw UTF-16
// (so that lone surrogates occur).
//
// Checked: whatever a key string parses to presses and releases in balance: every press is
// released, nothing is released before it was pressed, and every key is up at the end, since a
// key left down would stay down for every program on the display. An error has a message.
// Literal text types each character once, pressed then released.
#include "fuzz_support.h"
#include "remote/key_notation.h"

#include <QHash>

#include <cstdint>
#include <cstdlib>

using namespace korobo;

namespace {

void checkBalanced(const KeySequence& seq) {
  QHash<quint64, int> down;
  for (const KeyEvent& e : seq.events) {
    const quint64 key = (quint64(e.key) << 32) | e.character;
    int& n = down[key];
    if (e.type == KeyEvent::Type::Press) {
      ++n;
      KOROBO_FUZZ_CHECK(n == 1);  // a key is not pressed while it is held
    } else {
      KOROBO_FUZZ_CHECK(n == 1);
      --n;
    }
  }
  for (int n : down) KOROBO_FUZZ_CHECK(n == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QString text;
  if (size > 0 && data[0] == 'U')
    text =
        QString(reinterpret_cast<const QChar*>(data + 1), static_cast<qsizetype>((size - 1) / 2));
  else
    text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  const auto parsed = parseKeyString(text);
  if (parsed) {
    checkBalanced(*parsed);
    KOROBO_FUZZ_CHECK(parsed->source == text && !parsed->literal);
    // At most 999 taps per braced key, a few modifier events around each.
    KOROBO_FUZZ_CHECK(parsed->events.size() <= static_cast<std::size_t>(text.size()) * 2000 + 8);
  } else {
    KOROBO_FUZZ_CHECK(!parsed.error().message.isEmpty());
  }

  const KeySequence literal = literalText(text);
  checkBalanced(literal);
  KOROBO_FUZZ_CHECK(literal.literal &&
                    literal.events.size() == 2 * static_cast<std::size_t>(text.toUcs4().size()));
  return 0;
}
