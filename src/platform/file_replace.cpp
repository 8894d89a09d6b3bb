#include "platform/file_replace.h"

#include "platform/file_faults.h"
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace korobo {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kNewFileMode = 0644;

fs::path folderOf(const fs::path& target) {
  const fs::path parent = target.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

std::string randomSuffix() {
  static std::mt19937 generator{std::random_device{}()};
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  std::string out(8, ' ');
  for (char& c : out) c = kChars[pick(generator)];
  return out;
}

bool writeAll(int fd, const char* data, qsizetype size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

// errno of a step: the injected fault, or what the call left in errno when it failed.
template <class Call>
int runStep(FileStep step, const fs::path& target, Call call) {
  if (const int injected = injectedFault(step, target)) return injected;
  return call() ? 0 : errno;
}

// What the new file takes over from the file it replaces.
struct Keep {
  mode_t mode = kNewFileMode;
  std::optional<uid_t> owner;  // set when the target exists
  gid_t group = 0;
};

// The target may be replaced: its folder takes new names and, when it exists, the file itself
// may be written (a read-only file is the user's word that it stays as it is). Its mode and
// owner, or the mode of a new file, come back in keep.
int checkTarget(const fs::path& target, Keep& keep) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    keep.mode = st.st_mode & 07777;
    keep.owner = st.st_uid;
    keep.group = st.st_gid;
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  } else if (errno != ENOENT) {
    return errno;
  } else {
    keep = Keep{};
  }
  if (::faccessat(AT_FDCWD, folderOf(target).c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno;
  return 0;
}

// One new file on its way to its target.
class NewFile {
 public:
  explicit NewFile(const FileReplacement& wanted) : wanted_(wanted) {}
  ~NewFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  const fs::path& target() const { return wanted_.target; }

  // Open, Write, Sync.
  int prepare() {
    Keep keep;
    if (const int err = runStep(FileStep::Open, target(), [&] {
          errno = checkTarget(target(), keep);
          return errno == 0 && open(keep);
        }))
      return err;
    if (const int err = runStep(FileStep::Write, target(), [&] {
          return writeAll(fd_, wanted_.bytes.constData(), wanted_.bytes.size());
        }))
      return err;
    return runStep(FileStep::Sync, target(), [&] { return ::fsync(fd_) == 0; });
  }

  // Link (unnamed files only), then the descriptor is closed: afterwards only renames remain.
  int finish() {
    if (tempPath_.empty()) {
      if (const int err = runStep(FileStep::Link, target(), [&] { return link(); })) return err;
    }
    const int r = ::close(fd_);
    fd_ = -1;
    return r == 0 ? 0 : errno;
  }

  int rename() {
    if (const int err = runStep(FileStep::Rename, target(),
                                [&] { return ::rename(tempPath_.c_str(), target().c_str()) == 0; }))
      return err;
    tempPath_.clear();
    return 0;
  }

 private:
  bool open(const Keep& keep) {
    const fs::path folder = folderOf(target());
    if (unnamedFilesAllowed()) {
      fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
      // Kernels or file systems without O_TMPFILE: a named file instead.
      if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    }
    if (fd_ < 0) {
      std::string name = (folder / kTemporaryPrefix).string() + "XXXXXX";
      fd_ = ::mkostemp(name.data(), O_CLOEXEC);
      if (fd_ < 0) return false;
      tempPath_ = name;
    }
    return keepOwner(keep) && ::fchmod(fd_, keep.mode) == 0;
  }

  // The new file belongs to whoever owned the old one. When this process may not give it to
  // them (another user's file it may write), the replacement is refused rather than change the
  // owner behind the user's back.
  bool keepOwner(const Keep& keep) {
    if (!keep.owner) return true;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return false;
    if (st.st_uid == *keep.owner && st.st_gid == keep.group) return true;
    return ::fchown(fd_, *keep.owner, keep.group) == 0;
  }

  // Gives the unnamed file a fresh prefixed name beside its target.
  bool link() {
    const fs::path folder = folderOf(target());
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const fs::path name = folder / (std::string(kTemporaryPrefix) + randomSuffix());
      // AT_EMPTY_PATH needs CAP_DAC_READ_SEARCH; the /proc link works for everybody.
      if (::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ||
          (errno != EEXIST &&
           ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)) {
        tempPath_ = name;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  const FileReplacement& wanted_;
  int fd_ = -1;
  fs::path tempPath_;  // empty while the file is unnamed, and once it has been renamed
};

ReplaceError replaceError(const fs::path& target, int err, std::size_t replaced) {
  return ReplaceError{fileErrorText(QStringLiteral("書き込み"), target, err), replaced, target};
}

void syncFolders(std::span<const FileReplacement> files) {
  // The renames reach the disk with their folder. The files are in place whatever this says, so
  // a failure here is not reported as a failed save.
  std::set<fs::path> folders;
  for (const auto& f : files) folders.insert(folderOf(f.target));
  for (const auto& folder : folders) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    (void)::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

Result<void, ReplaceError> replaceFiles(std::span<const FileReplacement> files) {
  std::vector<std::unique_ptr<NewFile>> newFiles;
  newFiles.reserve(files.size());
  for (const auto& wanted : files) {
    newFiles.push_back(std::make_unique<NewFile>(wanted));
    if (const int err = newFiles.back()->prepare())
      return failWith(replaceError(wanted.target, err, 0));
  }
  for (auto& f : newFiles)
    if (const int err = f->finish()) return failWith(replaceError(f->target(), err, 0));
  for (std::size_t i = 0; i < newFiles.size(); ++i)
    if (const int err = newFiles[i]->rename())
      return failWith(replaceError(newFiles[i]->target(), err, i));
  syncFolders(files);
  return {};
}

Result<> writeFileAtomically(const fs::path& path, const QByteArray& bytes) {
  const FileReplacement one{path, bytes};
  if (auto replaced = replaceFiles(std::span(&one, 1)); !replaced)
    return passUpMessage(std::move(replaced));
  return {};
}

Result<> checkCanReplace(const fs::path& target) {
  Keep keep;
  if (const int err = runStep(FileStep::Open, target, [&] {
        errno = checkTarget(target, keep);
        return errno == 0;
      }))
    return fail(fileErrorText(QStringLiteral("書き込み"), target, err));
  return {};
}

void removeStaleTemporaryFiles(const fs::path& folder, fs::file_time_type startedAt) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.path().filename().string().starts_with(kTemporaryPrefix)) continue;
    std::error_code entryError;
    if (!entry.is_regular_file(entryError) || entry.is_symlink(entryError)) continue;
    const auto written = entry.last_write_time(entryError);
    if (entryError || written >= startedAt) continue;
    fs::remove(entry.path(), entryError);
  }
}

}  // namespace korobo
