/*
 * Supports end-to-end tests with a per-test temporary folder holding built programs and files.
 * Program paths come from environment variables if they are set and non-empty, otherwise from
 * compiled-in defaults. The folder is made with mkdtemp, either under /tmp or inside a Wine
 * prefix's drive_c. The destructor first ends the prefix's Wine processes, then ends processes
 * running from the folder, then deletes it. The host log is parsed into lines, each with optional
 * clock stamps after a final tab.
 */
#include "host_folder.h"

#include "process_control.h"
#include "wait.h"
#include "wine_prefix.h"

#include <QFile>

#include <cstdlib>

namespace korobo::e2e {

namespace fs = std::filesystem;

namespace {

// An empty value counts as unset, so the compiled-in path is used.
fs::path fromEnvironment(const char* name, const char* compiledIn) {
  if (const char* v = std::getenv(name); v && *v) return v;
  return compiledIn;
}

// False when the source is not a regular file, for example not built; an existing target is
// overwritten.
bool copyExecutable(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (from.empty() || !fs::is_regular_file(from, ec)) return false;
  return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) && !ec;
}

}  // namespace

fs::path koroboExecutable() { return fromEnvironment("KOROBO_EXE", KOROBO_EXE_DEFAULT); }

fs::path hostsimExecutable() {
  return fromEnvironment("KOROBO_HOSTSIM_EXE", KOROBO_HOSTSIM_EXE_DEFAULT);
}

fs::path win32HostExecutable() {
  return fromEnvironment("KOROBO_WIN32_HOST_EXE", KOROBO_WIN32_HOST_EXE_DEFAULT);
}

HostFolder::HostFolder() {
  // mkdtemp fills in the X's in place; if it fails, path_ stays empty and the destructor deletes
  // nothing.
  char pattern[] = "/tmp/korobo-e2e-host-XXXXXX";
  if (const char* made = ::mkdtemp(pattern)) path_ = fs::canonical(made);
}

HostFolder::HostFolder(WinePrefix& prefix) : prefix_(&prefix) {
  // A std::string is used because mkdtemp needs a writable buffer.
  std::string pattern = (prefix.drive_c() / "Mimitto2001-XXXXXX").string();
  if (const char* made = ::mkdtemp(pattern.data())) path_ = fs::canonical(made);
}

HostFolder::~HostFolder() {
  // Wine processes run as the Wine loader, not from this folder: they end with their prefix.
  if (prefix_) prefix_->endProcesses();
  // Whatever runs from here (the host, korobo) ends with the test; by pid, nothing else.
  for (int round = 0; round < 3; ++round) {
    const auto pids = processesIn(path_);
    if (pids.empty()) break;
    for (pid_t pid : pids) endProcess(pid);
  }
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!path_.empty()) fs::remove_all(path_, ec);
}

fs::path HostFolder::file(const QString& name) const { return path_ / name.toStdString(); }

bool HostFolder::addHost(const QString& name) {
  return copyExecutable(hostsimExecutable(), file(name));
}

bool HostFolder::addWin32Host(const QString& name) {
  return copyExecutable(win32HostExecutable(), file(name));
}

bool HostFolder::addKorobo() {
  return copyExecutable(koroboExecutable(), file(QStringLiteral("korobo")));
}

void HostFolder::write(const QString& name, const QByteArray& bytes) const {
  QFile f(QString::fromStdString(file(name).string()));
  // If the file cannot be opened, nothing is written and no error is reported.
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QByteArray HostFolder::read(const QString& name) const {
  QFile f(QString::fromStdString(file(name).string()));
  // A file that cannot be opened reads as empty, so a missing log gives no lines.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList HostFolder::hostLog() const {
  QStringList lines;
  for (const HostLogLine& l : hostClockLog()) lines.append(l.line);
  return lines;
}

std::vector<HostLogLine> HostFolder::hostClockLog() const {
  const QString text = QString::fromUtf8(read(QStringLiteral("hostsim.log")));
  QStringList lines = text.split(u'\n');
  // A final newline leaves an empty last piece after the split; it is dropped so it does not count
  // as a line.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  std::vector<HostLogLine> parsed;
  for (const QString& line : lines) {
    // "<line>\tclock yyyy-MM-dd hh:mm:ss[ server yyyy-MM-dd hh:mm:ss]"
    const qsizetype tab = line.lastIndexOf(u'\t');
    // The text before the last tab is the line, so tabs inside the line itself are kept; a line
    // with no tab keeps its whole text and an invalid clock.
    HostLogLine l{tab < 0 ? line : line.left(tab), {}, std::nullopt};
    const QStringList clocks = tab < 0 ? QStringList() : line.mid(tab + 1).split(u' ');
    const auto at = [&](qsizetype i) {
      // The stamps split on spaces into ["clock", date, time, "server", date, time]; at(i) joins
      // pieces i and i+1, and text that does not parse gives an invalid QDateTime.
      return QDateTime::fromString(clocks[i] + u' ' + clocks[i + 1], u"yyyy-MM-dd hh:mm:ss");
    };
    if (clocks.size() >= 3 && clocks[0] == u"clock") l.clock = at(1);
    if (clocks.size() >= 6 && clocks[3] == u"server") l.server = at(4);
    parsed.push_back(std::move(l));
  }
  return parsed;
}

bool HostFolder::waitForHostLog(const QString& line, int count,
                                std::chrono::milliseconds timeout) const {
  // The log is read again on each poll, and only whole lines that match exactly are counted.
  return waitUntil([&] { return hostLog().count(line) >= count; }, timeout);
}

}  // namespace korobo::e2e
