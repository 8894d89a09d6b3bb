#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

namespace korobo::e2e {

using namespace std::chrono_literals;

class WinePrefix;

// A line of the stand-in host's log with the clock it was written by: the host's own, and (the
// Win32 one only) the time Wine's server publishes to every program of the prefix.
struct HostLogLine {
  QString line;
  QDateTime clock;
  std::optional<QDateTime> server;
};

// Where the built programs are: KOROBO_EXE, KOROBO_HOSTSIM_EXE and KOROBO_WIN32_HOST_EXE from the
// environment (set by CTest), else the paths compiled in. Empty when not known.
std::filesystem::path koroboExecutable();
std::filesystem::path hostsimExecutable();
std::filesystem::path win32HostExecutable();

// A host folder for one test: a temporary folder into which the test copies the stand-in host,
// korobo and files. The destructor ends every process running from it and removes it.
class HostFolder {
 public:
  HostFolder();
  // A host folder inside the prefix's drive_c, for a Windows host. The prefix must outlive the
  // folder: the destructor ends the prefix's Wine processes first.
  explicit HostFolder(WinePrefix& prefix);
  ~HostFolder();
  HostFolder(const HostFolder&) = delete;
  HostFolder& operator=(const HostFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(const QString& name) const;

  // Copies the padded stand-in host in as Mimitto20.EXE; false when it is not built.
  bool addHost(const QString& name = QStringLiteral("Mimitto20.EXE"));
  // Copies the padded Win32 stand-in host in as Mimitto20.EXE; false when it is not built.
  bool addWin32Host(const QString& name = QStringLiteral("Mimitto20.EXE"));
  // Copies korobo in; false when it is not built.
  bool addKorobo();
  void write(const QString& name, const QByteArray& bytes) const;
  QByteArray read(const QString& name) const;

  // The lines of the stand-in host's log so far, without their clocks.
  QStringList hostLog() const;
  // The same lines with their clocks.
  std::vector<HostLogLine> hostClockLog() const;
  // Waits until the log holds line at least `count` times.
  bool waitForHostLog(const QString& line, int count = 1,
                      std::chrono::milliseconds timeout = 10s) const;

 private:
  std::filesystem::path path_;
  WinePrefix* prefix_ = nullptr;
};

}  // namespace korobo::e2e
