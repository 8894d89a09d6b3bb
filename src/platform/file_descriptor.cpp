/*
 * Owns a POSIX descriptor for its scope and writes whole buffers with pwrite, retrying short and
 * interrupted writes.
 */
#include "platform/file_descriptor.h"

#include <unistd.h>
#include <cerrno>

namespace korobo {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::close() {
  const int r = ::close(fd_);
  fd_ = -1;
  return r == 0 ? 0 : errno;
}

bool pwriteAll(int fd, const char* data, std::size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes is reported as EIO, so the caller still finds errno set.
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

}  // namespace korobo
