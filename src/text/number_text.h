#pragma once

#include <QString>
#include <QStringView>

namespace korobo {

// Decimal digits with one leading blank in the place of the sign: 5 -> " 5", -5 -> "-5".
QString numberText(long long value);

// The value of the leading decimal number of a text: blanks before and inside it are skipped,
// an optional sign, digits and a decimal point are taken; 0 when there is none.
double leadingNumber(QStringView text);

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
long long roundHalfEven(double value);

}  // namespace korobo
