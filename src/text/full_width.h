#pragma once

#include <QString>
#include <QStringView>

namespace korobo {

// Replaces every single-byte character that has a double-byte counterpart in Shift-JIS by that
// counterpart: ASCII letters, digits and symbols, the blank, half-width katakana (a following
// voiced or semi-voiced mark joins its kana where Shift-JIS has the combined letter).
QString toFullWidth(QStringView text);

}  // namespace korobo
