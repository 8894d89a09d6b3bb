/*
 * Appends each line in a single write call, with a tab and the local clock after it, then hands
 * the unstamped line to onLine.
 */
#include "host_log.h"

#include <QDateTime>

#include <fcntl.h>
#include <unistd.h>

namespace hostsim {

HostLog::HostLog(const std::filesystem::path& file)
    : fd_(::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {}

HostLog::~HostLog() {
  if (fd_ >= 0) ::close(fd_);
}

void HostLog::write(const QString& line) {
  // A failed open leaves fd_ negative, but onLine still runs.
  if (fd_ >= 0) {
    const QString clock = QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss");
    const QByteArray bytes = (line + QStringLiteral("\tclock ") + clock).toUtf8() + '\n';
    [[maybe_unused]] const ssize_t n = ::write(fd_, bytes.constData(), bytes.size());
  }
  if (onLine) onLine(line);
}

}  // namespace hostsim
