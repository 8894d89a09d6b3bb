// The anchor for korobo's start-up and memory: a bare Qt window of korobo's size that shows one
// Japanese label in the font korobo uses, shown as soon as it can be.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
  QWidget window;
  window.setWindowTitle(QStringLiteral("japanese window"));
  QFont font(QStringLiteral("Noto Sans CJK JP"));
  font.setPointSizeF(8.5);
  window.setFont(font);
  window.setFixedSize(480, 348);
  QLabel label(QStringLiteral("おともだちリスト"), &window);
  label.move(24, 8);
  window.show();
  return QApplication::exec();
}
