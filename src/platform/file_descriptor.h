#pragma once

#include <sys/types.h>

#include <cstddef>

namespace korobo {

// Closes the descriptor on every path out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // Closes now: 0, or the error a delayed write surfaces here.
  int close();

 private:
  int fd_;
};

// Writes all of data at offset, going on after short writes and interruptions. False with errno
// set when it could not.
bool pwriteAll(int fd, const char* data, std::size_t size, off_t offset);

}  // namespace korobo
