#pragma once

class QWidget;

namespace korobo {

// Keeps Alt+arrow keys from a window and every control in it. Every host command first types
// Alt+Down into whichever window has the focus, often Korobo's own: Windows list boxes and
// buttons ignore those keys, where a Qt list moves its current row (the next Return would mail
// the wrong friend) and Qt buttons pass the focus on.
void ignoreAltArrowKeys(QWidget* window);

}  // namespace korobo
