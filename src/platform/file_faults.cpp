/*
 * Keeps the installed fault hook in one function-local static, which FileFaultScope fills when
 * built and resets when destroyed; the file layer reads it through injectedFault and
 * unnamedFilesAllowed.
 */
#include "platform/file_faults.h"

#include <utility>

namespace korobo {

namespace {

struct Installed {
  FileFaultHook hook;
  bool withoutUnnamedFiles = false;
};

Installed& installed() {
  static Installed state;
  return state;
}

}  // namespace

FileFaultScope::FileFaultScope(FileFaultHook hook, bool withoutUnnamedFiles) {
  installed() = Installed{std::move(hook), withoutUnnamedFiles};
}

// A default Installed drops the hook and allows O_TMPFILE again.
FileFaultScope::~FileFaultScope() { installed() = Installed{}; }

int injectedFault(FileStep step, const std::filesystem::path& target) {
  const auto& hook = installed().hook;
  // No hook installed: every step runs.
  return hook ? hook(step, target) : 0;
}

bool unnamedFilesAllowed() { return !installed().withoutUnnamedFiles; }

const char* fileStepName(FileStep step) {
  switch (step) {
    case FileStep::Open:
      return "Open";
    case FileStep::Write:
      return "Write";
    case FileStep::Sync:
      return "Sync";
    case FileStep::Link:
      return "Link";
    case FileStep::Rename:
      return "Rename";
    case FileStep::Read:
      return "Read";
  }
  // Only reached for a value outside the enumerators.
  return "?";
}

}  // namespace korobo
