// The stand-in host "Mimitto2001": a window to drive, a log of what it received.

#include "host_app.h"
#include "host_log.h"
#include "single_instance.h"

#include "platform/files.h"

#include <QApplication>
#include <QFont>

#include <filesystem>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);

  std::error_code ec;
  const std::filesystem::path folder =
      std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  hostsim::HostLog log(folder / "hostsim.log");
  log.write(QStringLiteral("started"));

  hostsim::SingleInstance instance(korobo::toQString(folder));
  if (!instance.claim()) {
    log.write(QStringLiteral("already-running"));
    return 0;
  }

  // Japanese glyph shapes for kanji (the default may pick the Chinese ones).
  app.setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 10));
  hostsim::HostApp host(folder, log);
  host.onClosing = [&instance] { instance.release(); };
  QObject::connect(&instance, &hostsim::SingleInstance::raiseRequested, &host,
                   &hostsim::HostApp::bringForward);
  host.show();
  const int result = app.exec();
  log.write(QStringLiteral("exit"));
  return result;
}
