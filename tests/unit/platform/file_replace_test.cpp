/*
 * Tests the layer that replaces files as a whole, mainly replaceFiles and writeFileAtomically, by
 * running each call under a FileFaultPlan that records every file step (Open, Read, Sync, Link,
 * Rename and so on) and can fail a chosen one. The parameterised suite runs each case with and
 * without unnamed O_TMPFILE files. It checks that an existing file's mode and owner are kept, that
 * every Sync comes before the first Rename, and that a failure at any recorded step leaves each
 * target either old or new with no temporary files left. Other tests check the error messages and
 * effects of writeFileAtomically, checkCanReplace, createIfMissing and readWholeFile, and which
 * leftover temporaries removeStaleTemporaryFiles deletes.
 */
#include "platform/file_replace.h"
#include "platform/files.h"

#include "support/file_fault_plan.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

using namespace korobo;
using namespace korobo::test;

namespace fs = std::filesystem;

namespace {

// The names in folder that carry the temporary prefix.
std::vector<std::string> temporaryFiles(const fs::path& folder) {
  std::vector<std::string> out;
  // Only the folder's own entries are scanned, not subfolders, and an entry of any kind with the
  // prefix counts.
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(kTemporaryPrefix)) out.push_back(name);
  }
  return out;
}

mode_t modeOf(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, so
  // a regular file with mode 0100640 reads as 0640; if stat fails, the zeroed struct yields 0.
  return st.st_mode & 07777;
}

// Two files, one there before with its own mode, one new: the layer with and without O_TMPFILE.
class ReplaceFiles : public ::testing::TestWithParam<bool> {
 protected:
  // Target a already exists with mode 0640, which differs from the mode a new file gets, so
  // keeping the old mode can be seen; b does not exist yet.
  void SetUp() override {
    folder.write(QStringLiteral("a"), "old a");
    ::chmod(folder.file(QStringLiteral("a")).c_str(), 0640);
  }
  // a comes before b, and the failure test relies on this order: after one rename only a is new.
  std::vector<FileReplacement> files() const {
    return {{folder.file(QStringLiteral("a")), "new a"},
            {folder.file(QStringLiteral("b")), "new b"}};
  }
  // True runs the layer as if O_TMPFILE were unavailable, which matches the "WithoutOTmpfile" name
  // given at instantiation.
  bool withoutUnnamedFiles() const { return GetParam(); }

  TempFolder folder;
};

}  // namespace

TEST_P(ReplaceFiles, WritesEveryFileKeepingTheOldMode) {
  FileFaultPlan plan(FileFaultOptions().withoutUnnamed(withoutUnnamedFiles()));
  ASSERT_TRUE(replaceFiles(files()));
  EXPECT_EQ(folder.read(QStringLiteral("a")), "new a");
  EXPECT_EQ(folder.read(QStringLiteral("b")), "new b");
  EXPECT_EQ(modeOf(folder.file(QStringLiteral("a"))), 0640u);
  // b had no earlier mode, so it gets the layer's default for new files.
  EXPECT_EQ(modeOf(folder.file(QStringLiteral("b"))), 0644u);
  EXPECT_TRUE(temporaryFiles(folder.path()).empty());
  // Both new files are on disk before either target is replaced.
  const auto& steps = plan.steps();
  // Example: for Open a, Write a, Sync a, Open b, Write b, Sync b, Rename a, Rename b, lastSync is
  // 5 and firstRename is 6; if no Rename were recorded, firstRename would stay at size().
  std::size_t lastSync = 0, firstRename = steps.size();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].step == FileStep::Sync) lastSync = i;
    if (steps[i].step == FileStep::Rename) firstRename = std::min(firstRename, i);
  }
  EXPECT_LT(lastSync, firstRename);
  // With unnamed files, each of the two targets gets exactly one Link step to give its file a name
  // before the rename; without them there are none.
  EXPECT_EQ(std::count_if(steps.begin(), steps.end(),
                          [](const StepOn& s) { return s.step == FileStep::Link; }),
            withoutUnnamedFiles() ? 0 : 2);
}

TEST_P(ReplaceFiles, EachFailedStepLeavesEveryFileOldOrNewAndNoLitter) {
  // A clean dry run under the same options records the full step sequence, so that index i below
  // picks the i-th step of a real run.
  std::vector<StepOn> steps;
  {
    TempFolder dry;
    FileFaultPlan plan(FileFaultOptions().withoutUnnamed(withoutUnnamedFiles()));
    ASSERT_TRUE(replaceFiles(std::vector<FileReplacement>{{dry.file(QStringLiteral("a")), "x"},
                                                          {dry.file(QStringLiteral("b")), "y"}}));
    steps = plan.steps();
  }
  // This guards against an empty or short recording, which would let the loop pass without failing
  // anything.
  ASSERT_GE(steps.size(), 8u);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Each iteration gets a fresh folder, so a failed earlier step cannot affect the next one.
    TempFolder f;
    f.write(QStringLiteral("a"), "old a");
    const std::vector<FileReplacement> two = {{f.file(QStringLiteral("a")), "new a"},
                                              {f.file(QStringLiteral("b")), "new b"}};
    FileFaultPlan plan(
        FileFaultOptions().failAt(i).withError(ENOSPC).withoutUnnamed(withoutUnnamedFiles()));
    const auto replaced = replaceFiles(two);
    // plan.fired() shows the run really reached step i, so the checks below test that failure and
    // not a run that ended early.
    ASSERT_TRUE(plan.fired()) << steps[i];
    ASSERT_FALSE(replaced) << steps[i];
    const auto& error = replaced.error();
    EXPECT_EQ(toQString(error.failedTarget.filename()), steps[i].fileName);
    EXPECT_TRUE(
        error.message.contains(QStringLiteral("書き込みできませんでした: ") + steps[i].fileName))
        << error.message.toStdString();
    // Only the renames that came before the failed one took effect.
    const std::size_t renamedBefore = static_cast<std::size_t>(
        std::count_if(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(i),
                      [](const StepOn& s) { return s.step == FileStep::Rename; }));
    // Example: if step i is the second Rename, one Rename came before it, so replaced is 1, a
    // holds "new a" and b does not exist yet.
    EXPECT_EQ(error.replaced, renamedBefore) << steps[i];
    EXPECT_EQ(f.read(QStringLiteral("a")), error.replaced >= 1 ? "new a" : "old a") << steps[i];
    EXPECT_EQ(f.exists(QStringLiteral("b")), error.replaced >= 2) << steps[i];
    // No temporary file may remain, whether the failure came before or after the temporaries were
    // created or linked.
    EXPECT_TRUE(temporaryFiles(f.path()).empty()) << steps[i];
  }
}

// Test names get "WithOTmpfile" or "WithoutOTmpfile" in place of the plain bool, and the
// parameterised test defined below is included too.
INSTANTIATE_TEST_SUITE_P(FileSystems, ReplaceFiles, ::testing::Bool(), [](const auto& info) {
  return info.param ? "WithoutOTmpfile" : "WithOTmpfile";
});

// Another user's file (here: made so by root) keeps its owner and group when replaced.
TEST_P(ReplaceFiles, KeepsTheOwnerOfAnotherUsersFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can hand a file to another user";
  // The file is given a different owner and group, which only root can do; the replacement must
  // give the new file the same owner and group.
  ASSERT_EQ(::chown(folder.file(QStringLiteral("a")).c_str(), 4242, 4343), 0);
  FileFaultPlan plan(FileFaultOptions().withoutUnnamed(withoutUnnamedFiles()));
  ASSERT_TRUE(replaceFiles(files()));
  struct stat st {};
  ASSERT_EQ(::stat(folder.file(QStringLiteral("a")).c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4242u);
  EXPECT_EQ(st.st_gid, 4343u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.read(QStringLiteral("a")), "new a");
}

// A user who may write another user's file may not give a new file to that user: the file is
// left as it was instead of changing hands.
TEST(WriteFileAtomically, RefusesWhenTheOwnerCannotBeKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to set up another user's file";
  TempFolder folder;
  ::chmod(folder.path().c_str(), 0777);
  folder.write(QStringLiteral("f"), "old");
  const fs::path file = folder.file(QStringLiteral("f"));
  ASSERT_EQ(::chown(file.c_str(), 4242, 4343), 0);
  // The file is world-writable, so the child may write it but could not make a new file owned by
  // its real owner.
  ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
  // In a child that has become a third user (nobody), so this process keeps its rights.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // setgid has to come first, because once setuid drops root the process can no longer change
    // its group; exit code 2 marks a failed drop.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const auto r = writeFileAtomically(file, "new");
    ::_exit(r ? 0 : (r.error().message.contains(QStringLiteral("f")) ? 1 : 3));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(folder.read(QStringLiteral("f")), "old");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4242u);
  EXPECT_TRUE(temporaryFiles(folder.path()).empty());
}

TEST(WriteFileAtomically, ReplacesAWholeFileAndSaysWhyItCouldNot) {
  TempFolder folder;
  folder.write(QStringLiteral("f"), "old");
  ASSERT_TRUE(writeFileAtomically(folder.file(QStringLiteral("f")), "new"));
  EXPECT_EQ(folder.read(QStringLiteral("f")), "new");

  FileFaultPlan plan(
      FileFaultOptions().failAlways(FileStep::Open, QStringLiteral("f")).withError(EROFS));
  const auto refused = writeFileAtomically(folder.file(QStringLiteral("f")), "newer");
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().message.startsWith(QStringLiteral("書き込みできませんでした: f")));
  EXPECT_TRUE(refused.error().message.contains(QString::fromLocal8Bit(std::strerror(EROFS))));
  // The contents from the first successful write are still there after the refused one.
  EXPECT_EQ(folder.read(QStringLiteral("f")), "new");
}

TEST(CheckCanReplace, NamesTheFileAndTheReason) {
  TempFolder folder;
  EXPECT_TRUE(checkCanReplace(folder.file(QStringLiteral("missing"))));
  // A target whose folder does not exist cannot be replaced, even though a missing file in an
  // existing folder can.
  EXPECT_FALSE(checkCanReplace(folder.path() / "no-such-folder" / "x"));
  FileFaultPlan plan(
      FileFaultOptions().failAlways(FileStep::Open, QStringLiteral("x")).withError(EACCES));
  const auto refused = checkCanReplace(folder.file(QStringLiteral("x")));
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().message.startsWith(QStringLiteral("書き込みできませんでした: x")));
  // The check leaves no file behind, even though it had to try opening the target.
  EXPECT_FALSE(folder.exists(QStringLiteral("x")));
}

TEST(CreateIfMissing, NeverOpensAFileThatIsThere) {
  TempFolder folder;
  folder.write(QStringLiteral("there"), "kept");
  // Creating is refused for both: only the missing one needs it.
  FileFaultPlan plan(FileFaultOptions().failAlways(FileStep::Open, QStringLiteral("there")));
  // The plan would fail any Open of "there", so success here with an unfired plan shows that an
  // existing file is never opened.
  EXPECT_TRUE(createIfMissing(folder.file(QStringLiteral("there"))));
  EXPECT_FALSE(plan.fired());
  EXPECT_EQ(folder.read(QStringLiteral("there")), "kept");

  FileFaultPlan refusing(FileFaultOptions().failAlways(FileStep::Open, QStringLiteral("new")));
  const auto created = createIfMissing(folder.file(QStringLiteral("new")));
  ASSERT_FALSE(created);
  EXPECT_TRUE(created.error().message.startsWith(QStringLiteral("書き込みできませんでした: new")));
  // "other" is named by neither plan, so it is created as usual.
  EXPECT_TRUE(createIfMissing(folder.file(QStringLiteral("other"))));
  EXPECT_TRUE(folder.exists(QStringLiteral("other")));
}

TEST(ReadWholeFile, InjectedReadFailureSaysRead) {
  TempFolder folder;
  folder.write(QStringLiteral("r"), "bytes");
  FileFaultPlan plan(
      FileFaultOptions().failAlways(FileStep::Read, QStringLiteral("r")).withError(EIO));
  const auto read = readWholeFile(folder.file(QStringLiteral("r")));
  ASSERT_FALSE(read);
  // A read failure uses a different message prefix from write failures.
  EXPECT_TRUE(read.error().message.startsWith(QStringLiteral("読み込みできませんでした: r")));
}

TEST(RemoveStaleTemporaryFiles, OnlyOwnOldRegularFiles) {
  TempFolder folder;
  const std::string prefix(kTemporaryPrefix);
  const auto name = [&](const std::string& rest) { return QString::fromStdString(prefix + rest); };
  folder.write(name("old"), "x");
  folder.write(name("new"), "x");
  folder.write(QStringLiteral("old-user-file"), "x");
  fs::create_directory(folder.path() / (prefix + "folder"));
  // The link points to an old regular file. If removal followed the link, it would see that file's
  // age and type, so keeping the link shows it judges the link itself.
  fs::create_symlink(folder.file(QStringLiteral("old-user-file")),
                     folder.path() / (prefix + "link"));

  const auto now = fs::file_time_type::clock::now();
  for (const char* old : {"old", "folder"})
    fs::last_write_time(folder.path() / (prefix + old), now - std::chrono::hours(1));
  fs::last_write_time(folder.file(QStringLiteral("old-user-file")), now - std::chrono::hours(1));
  fs::last_write_time(folder.file(name("new")), now + std::chrono::hours(1));

  // The explicit instant fixes what counts as old. An hour in the past is stale, while a time an
  // hour ahead is not.
  removeStaleTemporaryFiles(folder.path(), now);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder.path()))
    left.push_back(e.path().filename().string());
  // Directory order is unspecified, so both lists are sorted before they are compared.
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = {prefix + "folder", prefix + "link", prefix + "new",
                                       "old-user-file"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}
