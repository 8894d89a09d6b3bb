#pragma once

// Small helpers shared by the fuzz targets.

#include <QByteArray>
#include <QByteArrayView>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// A property of the code under test that must hold: when it does not, says which and crashes,
// so that libFuzzer keeps the input.
#define KOROBO_FUZZ_CHECK(condition)                                                     \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

namespace korobo::fuzz {

// A folder of this process for the files a target writes, on /dev/shm where there is one (so
// that a sync costs nothing), removed at exit.
inline const std::filesystem::path& scratchFolder() {
  static const std::filesystem::path folder = [] {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string name = (base / "korobo-fuzz-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    static const std::filesystem::path made(name);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return made;
  }();
  return folder;
}

// Writes the bytes as the whole file, or aborts: the target cannot go on without it.
inline void putFile(const std::filesystem::path& path, QByteArrayView bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
    if (n <= 0) std::abort();
    done += n;
  }
  ::close(fd);
}

inline QByteArray getFile(const std::filesystem::path& path) {
  QByteArray out;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  char buf[65536];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, n);
  ::close(fd);
  return out;
}

// The input up to the first zero byte (or all of it) and what follows that byte.
struct Split {
  QByteArrayView head;
  QByteArrayView tail;
};

inline Split splitAtZero(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  for (std::size_t i = 0; i < size; ++i)
    if (bytes[i] == '\0')
      return {QByteArrayView(bytes, static_cast<qsizetype>(i)),
              QByteArrayView(bytes + i + 1, static_cast<qsizetype>(size - i - 1))};
  return {QByteArrayView(bytes, static_cast<qsizetype>(size)), QByteArrayView()};
}

}  // namespace korobo::fuzz
