#pragma once

#include <QString>

class QLabel;

namespace korobo {

// Shows the call-back's seconds left as the bare number the window has room for, and tells a
// screen reader each new value as the seconds left: the label never has the focus, so the
// reader learns of it only through a change of its name. The empty text ends the countdown.
void showCountdown(QLabel* label, const QString& text);

// What a screen reader says for a countdown text: "残り19.9秒", nothing for the empty text.
QString spokenCountdown(const QString& text);

}  // namespace korobo
