#pragma once

#include "windows/twips.h"

class QFont;
class QWidget;

namespace korobo {

// Twips per pixel of the screen the widget is on (15 at 96 dpi).
double horizontalTwipsPerPixel(const QWidget* widget);
double verticalTwipsPerPixel(const QWidget* widget);

// Places a control at its layout position, given in twips from the client area's top left.
void placeInTwips(QWidget* control, const TwipsRect& rect);

// Fixes a window's client area to a size in twips.
void setClientSizeInTwips(QWidget* window, int width, int height);

// The Japanese UI font (Noto Sans CJK JP), so that kanji take their Japanese shapes: the
// program's font, set on each window too so that a window shows it whoever made the application.
QFont japaneseFont();
void useJapaneseFont(QWidget* window);

}  // namespace korobo
