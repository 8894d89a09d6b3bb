// Preloaded into korobo by the save-kill test: stops the process (SIGSTOP) at a chosen step of a
// save, so that the test's kill lands there and nowhere else. KOROBO_HOLD_SAVE says where:
//   before-rename:<name>  just before the new file is renamed over <name>
//   after-rename:<name>   when the folder is synced after that rename (the save's last step)
// Only while the file KOROBO_HOLD_SAVE_ARMED names exists: the test's own save, not one Korobo
// makes by itself at its start. The process is held once; it is meant to be killed there.

#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

bool held = false;
bool renamedOver = false;

// The name the setting names after its prefix, when it begins with that prefix and is armed.
const char* nameAfter(const char* prefix) {
  const char* armed = std::getenv("KOROBO_HOLD_SAVE_ARMED");
  if (!armed || ::access(armed, F_OK) != 0) return nullptr;
  const char* setting = std::getenv("KOROBO_HOLD_SAVE");
  const std::size_t length = std::strlen(prefix);
  return setting && std::strncmp(setting, prefix, length) == 0 ? setting + length : nullptr;
}

bool isNamed(const char* path, const char* name) {
  const char* slash = std::strrchr(path, '/');
  return std::strcmp(slash ? slash + 1 : path, name) == 0;
}

void hold() {
  if (held) return;
  held = true;
  ::raise(SIGSTOP);
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
  using Rename = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
  if (const char* name = nameAfter("before-rename:"); name && isNamed(to, name)) hold();
  const int result = real(from, to);
  if (const char* name = nameAfter("after-rename:"); name && result == 0 && isNamed(to, name))
    renamedOver = true;
  return result;
}

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  struct stat st;
  if (renamedOver && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) hold();
  return real(fd);
}
