#include "platform/host_clock/control_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace korobo {

bool replaceControlFile(const char* temporary, const char* path, const char* text) {
  const int fd = ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const char* at = text;
  std::size_t left = std::strlen(text);
  bool written = true;
  while (left > 0) {
    const ssize_t n = ::write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = false;
      break;
    }
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  // Korobo's own runtime file, not the user's data: no fsync; a crash leaves it to the next
  // start, which puts it back in step anyway.
  if (::close(fd) != 0) written = false;
  if (!written || ::rename(temporary, path) != 0) {
    ::unlink(temporary);
    return false;
  }
  return true;
}

}  // namespace korobo
