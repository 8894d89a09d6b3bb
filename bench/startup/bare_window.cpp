// The yardstick for korobo's start-up: a bare Qt window, shown as soon as it can be.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare window"));
  window.resize(480, 348);
  window.show();
  return QApplication::exec();
}
