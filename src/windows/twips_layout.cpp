#include "windows/twips_layout.h"

#include <QFont>
#include <QWidget>

namespace korobo {

double horizontalTwipsPerPixel(const QWidget* widget) {
  return twipsPerPixel(widget->logicalDpiX());
}

double verticalTwipsPerPixel(const QWidget* widget) { return twipsPerPixel(widget->logicalDpiY()); }

void placeInTwips(QWidget* control, const TwipsRect& rect) {
  control->setGeometry(
      twipsToPixels(rect, horizontalTwipsPerPixel(control), verticalTwipsPerPixel(control)));
}

void setClientSizeInTwips(QWidget* window, int width, int height) {
  window->setFixedSize(twipsToPixels(width, horizontalTwipsPerPixel(window)),
                       twipsToPixels(height, verticalTwipsPerPixel(window)));
}

QFont japaneseFont() {
  QFont font(QStringLiteral("Noto Sans CJK JP"));
  font.setPointSizeF(8.5);
  return font;
}

void useJapaneseFont(QWidget* window) { window->setFont(japaneseFont()); }

}  // namespace korobo
