#include "shell/program_folder.h"

#include <sys/auxv.h>

namespace korobo {

namespace fs = std::filesystem;

fs::path programFolder() {
  std::error_code ec;
  const auto exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path();
  // As a Windows program's module path, the path Korobo was started by counts, not a link's
  // target: a host folder may hold a link to the packaged program. The kernel keeps that path
  // (relative to the folder of the start, which is still the current one here).
  const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started && *started && fs::equivalent(started, exe, ec) && !ec) {
    const auto folder = fs::weakly_canonical(fs::absolute(started).parent_path(), ec);
    if (!ec) return folder;
  }
  return exe.parent_path();
}

}  // namespace korobo
