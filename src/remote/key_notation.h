#pragma once

#include "common/result.h"
#include "platform/key_sequence.h"

#include <QString>
#include <QStringView>

namespace korobo {

// Parses a key string: "%" Alt, "^" Ctrl, "+" Shift before a key or a parenthesised group,
// "~" Return, "{NAME}" or "{NAME n}" a named key (n times, 0 to 999), "{x}" or "{x n}" the
// literal character x (also "{%}", "{}}", "{[}"). Groups do not nest and a modifier is not held
// twice. Square brackets are reserved. Anything malformed is an error, before any key is typed.
Result<KeySequence> parseKeyString(QStringView notation);

// Keys that type the text exactly, character by character; nothing in it is notation.
KeySequence literalText(const QString& text);

}  // namespace korobo
