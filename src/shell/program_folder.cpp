#include "shell/program_folder.h"

#include "platform/files.h"
#include "remote/host_commands.h"

#include <sys/auxv.h>

namespace korobo {

namespace fs = std::filesystem;

namespace {

bool holdsTheHost(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(resolveInFolder(folder, kHostExecutable), ec);
}

// The folder of the path it was started by when that holds the host; otherwise the first folder
// along the chain of links, one link at a time, that does; otherwise the first one still.
fs::path hostFolderAlong(const fs::path& started) {
  std::error_code ec;
  fs::path link = fs::absolute(started, ec);
  if (ec) return {};
  const fs::path first = fs::weakly_canonical(link.parent_path(), ec);
  if (ec) return {};
  fs::path folder = first;
  // The kernel follows at most 40 links; a longer chain did not start this program.
  for (int step = 0; step < 40; ++step) {
    if (holdsTheHost(folder)) return folder;
    if (!fs::is_symlink(link, ec)) break;
    const fs::path target = fs::read_symlink(link, ec);
    if (ec) break;
    // A relative target is relative to the folder the link is in.
    link = target.is_absolute() ? target : folder / target;
    folder = fs::weakly_canonical(link.parent_path(), ec);
    if (ec) break;
  }
  return first;
}

}  // namespace

fs::path programFolder() {
  std::error_code ec;
  const auto exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path();
  // As a Windows program's module path, the path Korobo was started by counts, not a link's
  // target: a host folder may hold a link to the packaged program. The kernel keeps that path
  // (relative to the folder of the start, which is still the current one here).
  const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started && *started && fs::equivalent(started, exe, ec) && !ec) {
    if (auto folder = hostFolderAlong(started); !folder.empty()) return folder;
  }
  return exe.parent_path();
}

}  // namespace korobo
