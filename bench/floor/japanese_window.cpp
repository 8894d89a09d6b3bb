// The anchor for korobo's start-up and memory: the plainest window that shows Japanese, one label
// with a Japanese text in the application font korobo sets, nothing more.
#include "windows/twips_layout.h"

#include <QApplication>
#include <QFont>
#include <QLabel>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QApplication::setFont(korobo::japaneseFont());
  QLabel label(QStringLiteral("おともだちリスト"));
  label.setWindowTitle(QStringLiteral("japanese window"));
  label.show();
  return QApplication::exec();
}
