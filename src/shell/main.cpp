#include "platform/desktop/desktop_platform.h"
#include "shell/main_window.h"
#include "shell/program_folder.h"
#include "windows/twips_layout.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv) {
  // Korobo finds, activates, types into and captures the host's X11 windows: in a Wayland
  // session it must be an X11 client too (through XWayland), unless the user chose otherwise.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  // Windows come and go (the snack editor closes before the full window is shown again): only
  // the exit buttons end the program.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setApplicationName(QStringLiteral("Korobo"));
  // Message boxes and dialogs too. The windows' own size: a line edit lays out its text in the
  // application's font before its window's, and a second size is a second font to load.
  QApplication::setFont(korobo::japaneseFont());

  korobo::DesktopPlatform backEnds(korobo::programFolder());
  korobo::Main main(backEnds.platform(), [] { QCoreApplication::exit(0); });
  if (!main.start()) return 1;
  return QApplication::exec();
}
