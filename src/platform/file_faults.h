#pragma once

#include <filesystem>
#include <functional>

namespace korobo {

// Fault injection into the file layer (files.h), for tests.
//
// Every read and every replacement of a file in files.h goes through these steps, in this order
// for each new file; a multi-file replace runs Open to Sync for every file, then Link for every
// file, then Rename for every file:
//   Open    creating the new content's file, after checking that the target may be replaced
//   Write   writing the new bytes
//   Sync    fsync of the new file
//   Link    naming an unnamed (O_TMPFILE) file with the temporary prefix; absent on the fallback
//   Rename  renaming the new file over the target
//   Read    readWholeFile: opening and reading the target
// Before running a step the layer asks the installed hook. The hook gets the step and the target
// path (the file being written or read, never the temporary name) and returns 0 to let the step
// run, or an errno value with which the step then fails exactly as if the system had returned it
// (clean-up and messages included).
enum class FileStep { Open, Write, Sync, Link, Rename, Read };

using FileFaultHook = std::function<int(FileStep step, const std::filesystem::path& target)>;

// Installs a hook for its lifetime. withoutUnnamedFiles makes the layer behave as on a file
// system without O_TMPFILE (named temporary files from the start, no Link step). One scope at a
// time; the file layer is used from one thread.
class FileFaultScope {
 public:
  explicit FileFaultScope(FileFaultHook hook, bool withoutUnnamedFiles = false);
  ~FileFaultScope();
  FileFaultScope(const FileFaultScope&) = delete;
  FileFaultScope& operator=(const FileFaultScope&) = delete;
};

// For the file layer: 0, or the errno the installed hook asks this step to fail with.
int injectedFault(FileStep step, const std::filesystem::path& target);
// For the file layer: false while a scope asks for the fallback without O_TMPFILE.
bool unnamedFilesAllowed();

// "Open", "Write", ... for test messages.
const char* fileStepName(FileStep step);

}  // namespace korobo
