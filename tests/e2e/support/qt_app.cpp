/*
 * Creates a QApplication on the xcb platform and destroys it again when the holder ends.
 */
#include "qt_app.h"

namespace korobo::e2e {

namespace {
int argc = 1;
char name[] = "korobo-e2e";
char* argv[] = {name, nullptr};
}  // namespace

QtApp::QtApp() {
  qputenv("QT_QPA_PLATFORM", "xcb");
  app_ = std::make_unique<QApplication>(argc, argv);
}

QtApp::~QtApp() { app_.reset(); }

}  // namespace korobo::e2e
