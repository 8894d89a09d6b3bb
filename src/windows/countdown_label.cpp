#include "windows/countdown_label.h"

#include <QLabel>

namespace korobo {

QString spokenCountdown(const QString& text) {
  QString seconds = text.trimmed();
  if (seconds.isEmpty()) return {};
  // " .437" is shown without its zero; said without it, it would sound like a whole number.
  if (seconds.startsWith(u'.')) seconds.prepend(u'0');
  if (seconds.startsWith(QStringLiteral("-."))) seconds.insert(1, u'0');
  return QStringLiteral("残り%1秒").arg(seconds);
}

void showCountdown(QLabel* label, const QString& text) {
  label->setAccessibleDescription(QStringLiteral("ペットの呼び戻しの残り時間"));
  // Setting the name sends it to the screen reader. A label without a name of its own sends its
  // bare text instead whenever that changes, so the text changes only while a name is set.
  const QString spoken = spokenCountdown(text);
  if (spoken.isEmpty()) {
    label->setText(text);
    label->setAccessibleName(spoken);
  } else {
    label->setAccessibleName(spoken);
    label->setText(text);
  }
}

}  // namespace korobo
