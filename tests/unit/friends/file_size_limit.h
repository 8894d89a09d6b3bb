#pragma once

#include <sys/resource.h>
#include <csignal>

namespace korobo::test {

// While it lives, writing a file beyond maxBytes fails with EFBIG (also for root, unlike a
// read-only folder), so that a failed write can be provoked at a chosen size.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t maxBytes) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limited = old_;
    limited.rlim_cur = maxBytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

}  // namespace korobo::test
