// Finding libfaketime where the loader would on the layouts of several distributions, and the
// preload that gives every process a library of its own kind, on small fake systems.

#include "platform/host_clock/library_search.h"
#include "platform/host_clock/faketime_host_clock.h"
#include "platform/process/process_launch.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace korobo {
namespace {

namespace fs = std::filesystem;

// The head of an ELF file of that kind, all the search reads.
void writeElf(const fs::path& file, std::optional<LibraryKind> kind) {
  // Writes only the first 64 bytes, the rest zero. The class byte is 1 only for I386, so an empty
  // kind gets class 2 with machine 183. Traced: k32 gives class 1 and machine 3 (EM_386); k64
  // gives class 2 and machine 62 (EM_X86_64).
  fs::create_directories(file.parent_path());
  unsigned char head[64] = {0x7f, 'E', 'L', 'F'};
  head[4] = kind == LibraryKind::I386 ? 1 : 2;
  head[5] = 1;
  head[18] = !kind ? 183 /* aarch64 */ : kind == LibraryKind::I386 ? 3 : 62;
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(head), sizeof head);
}

// One fake system: files become ELF heads of their kind, texts become loader config files, and the
// expected results are given for both kinds.
struct Layout {
  const char* what;
  std::map<std::string, std::optional<LibraryKind>> files;  // path under the root, kind
  std::map<std::string, std::string> texts;                 // path under the root, text
  // An empty string means findLibrary must return nothing for that kind, and prepare must fail for
  // a host of it.
  const char* faketime64;                                   // found; "" none
  const char* faketime32;
  // The expected result of libValueKinds: each folder name the loader's $LIB can take, with the
  // kind whose C library lives there. It is compared as a whole vector, so the order counts; Arch
  // lists lib32 before lib.
  std::vector<std::pair<std::string, LibraryKind>> libValues;
};

// Shorthands that keep the layout rows short.
constexpr auto k64 = LibraryKind::X86_64;
constexpr auto k32 = LibraryKind::I386;

// A function-local static, built once on first use and shared by both layout tests.
const std::vector<Layout>& layouts() {
  // In the last row, the libfaketime in lib64 is built for another machine and must be passed
  // over. The search must then follow the include into the conf folder and read past its comment
  // line and the blanks around the path.
  static const std::vector<Layout> all = {
      {"Debian, both kinds",
       {{"usr/lib/x86_64-linux-gnu/libc.so.6", k64},
        {"usr/lib/i386-linux-gnu/libc.so.6", k32},
        {"usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1", k64},
        {"usr/lib/i386-linux-gnu/faketime/libfaketime.so.1", k32}},
       {},
       "usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
       "usr/lib/i386-linux-gnu/faketime/libfaketime.so.1",
       {{"lib/x86_64-linux-gnu", k64}, {"lib/i386-linux-gnu", k32}}},
      {"Debian, only libfaketime:i386, and the biarch C library in lib32",
       {{"usr/lib/x86_64-linux-gnu/libc.so.6", k64},
        {"usr/lib/i386-linux-gnu/libc.so.6", k32},
        {"usr/lib32/libc.so.6", k32},
        {"usr/lib/i386-linux-gnu/faketime/libfaketime.so.1", k32}},
       {},
       "",
       "usr/lib/i386-linux-gnu/faketime/libfaketime.so.1",
       {{"lib/x86_64-linux-gnu", k64}, {"lib/i386-linux-gnu", k32}, {"lib32", k32}}},
      {"Fedora: 64-bit in lib64, 32-bit in lib",
       {{"usr/lib64/libc.so.6", k64},
        {"usr/lib/libc.so.6", k32},
        {"usr/lib64/faketime/libfaketime.so.1", k64},
        {"usr/lib/faketime/libfaketime.so.1", k32}},
       {},
       "usr/lib64/faketime/libfaketime.so.1",
       "usr/lib/faketime/libfaketime.so.1",
       {{"lib64", k64}, {"lib", k32}}},
      {"Arch: 64-bit in lib, 32-bit in lib32",
       {{"usr/lib/libc.so.6", k64},
        {"usr/lib32/libc.so.6", k32},
        {"usr/lib/faketime/libfaketime.so.1", k64},
        {"usr/lib32/faketime/libfaketime.so.1", k32}},
       {},
       "usr/lib/faketime/libfaketime.so.1",
       "usr/lib32/faketime/libfaketime.so.1",
       {{"lib32", k32}, {"lib", k64}}},
      {"built from source into /usr/local, a 32-bit build in lib",
       {{"usr/lib64/libc.so.6", k64},
        {"usr/local/lib/faketime/libfaketime.so.1", k32},
        {"usr/local/lib64/faketime/libfaketime.so.1", k64}},
       {},
       "usr/local/lib64/faketime/libfaketime.so.1",
       "usr/local/lib/faketime/libfaketime.so.1",
       {{"lib64", k64}}},
      {"a folder of ld.so.conf's, through an include; a library of another machine is none",
       {{"usr/lib64/libc.so.6", k64},
        {"usr/lib64/faketime/libfaketime.so.1", std::nullopt},
        {"opt/faketime/lib/libfaketime.so.1", k64}},
       {{"etc/ld.so.conf", "include ld.so.conf.d/*.conf\n"},
        {"etc/ld.so.conf.d/faketime.conf", "# libfaketime\n  /opt/faketime/lib  \n"}},
       "opt/faketime/lib/libfaketime.so.1",
       "",
       {{"lib64", k64}}},
  };
  // Returned by reference, so each test walks the same rows without copying them.
  return all;
}

TEST(LibrarySearch, FindsLibfaketimeWhereTheLoaderWouldOnEachLayout) {
  for (const Layout& layout : layouts()) {
    // A fresh root for each layout keeps files from one row out of the next.
    test::TempFolder root;
    for (const auto& [path, kind] : layout.files) writeElf(root.path() / path, kind);
    for (const auto& [path, text] : layout.texts) {
      fs::create_directories((root.path() / path).parent_path());
      std::ofstream(root.path() / path) << text;
    }
    // Pairs each kind with its expected path, so one loop checks both kinds against the same
    // files.
    for (const auto& [kind, expected] :
         {std::pair{k64, layout.faketime64}, std::pair{k32, layout.faketime32}}) {
      // The search is rooted at the fake system, not at this machine's own folders.
      const auto found = findLibrary(root.path(), "libfaketime.so.1", kind);
      if (*expected == '\0') {
        EXPECT_FALSE(found) << layout.what << ": " << found->string();
      } else {
        ASSERT_TRUE(found) << layout.what;
        // Expected paths are relative to the root, so they are joined to it before comparing.
        EXPECT_EQ(*found, root.path() / expected) << layout.what;
      }
    }
    // Checks exact equality, so a correct set in a different order still fails.
    EXPECT_EQ(libValueKinds(root.path()), layout.libValues) << layout.what;
  }
}

// Anything that is not an x86 ELF of a known kind gives no kind: another machine's ELF, a script,
// or a file that does not exist.
TEST(LibrarySearch, KindsAreReadFromTheElfHeader) {
  test::TempFolder folder;
  writeElf(folder.path() / "a64", k64);
  writeElf(folder.path() / "a32", k32);
  writeElf(folder.path() / "arm", std::nullopt);
  std::ofstream(folder.path() / "script") << "#!/bin/sh\n";
  EXPECT_EQ(libraryKind(folder.path() / "a64"), k64);
  EXPECT_EQ(libraryKind(folder.path() / "a32"), k32);
  EXPECT_EQ(libraryKind(folder.path() / "arm"), std::nullopt);
  EXPECT_EQ(libraryKind(folder.path() / "script"), std::nullopt);
  EXPECT_EQ(libraryKind(folder.path() / "missing"), std::nullopt);
  EXPECT_EQ(libraryKind("/bin/sh"), k64);  // this machine's own
}

// The preload names "$LIB", which the loader of each process replaces with its own library
// folder: in the folder for the host's kind, that kind's leads to libfaketime, and every other
// kind (or the host's, where there is no libfaketime of it) to its C library, which every process
// of it has loaded anyway.
TEST(LibrarySearch, ThePreloadGivesEveryKindOfProcessALibraryOfItsOwn) {
  for (const Layout& layout : layouts()) {
    test::TempFolder root, runtime;
    for (const auto& [path, kind] : layout.files) writeElf(root.path() / path, kind);
    for (const auto& [path, text] : layout.texts) {
      fs::create_directories((root.path() / path).parent_path());
      std::ofstream(root.path() / path) << text;
    }
    FaketimeSetup setup;
    // The preload folders and their links are made under this folder.
    setup.runtimeFolder = runtime.path() / "korobo";
    // Points the library search at the fake system.
    setup.systemRoot = root.path();
    // The bridge a 32-bit host preloads: a 32-bit ELF file of its own.
    std::vector<unsigned char> bridge(64);
    const unsigned char head[] = {0x7f, 'E', 'L', 'F', 1, 1};
    std::ranges::copy(head, bridge.begin());
    bridge[18] = 3;
    bridge[63] = 0x42;
    setup.time64Bridge = bridge;
    test::TempFolder hostFolder;
    // One clock is prepared twice, first for a 64-bit host and then for a 32-bit one, in the same
    // runtime folder.
    FaketimeHostClock clock(hostFolder.path(), setup);
    for (const bool windows32 : {false, true}) {
      LaunchPlan plan{"/bin/true", {"/bin/true"}, {}, hostFolder.path(), {}};
      plan.windows32 = windows32;
      const char* wanted = windows32 ? layout.faketime32 : layout.faketime64;
      // Prepare fails when there is no libfaketime of the host's kind, and the plan is then left
      // unchecked.
      const bool prepared = clock.prepare(plan);
      EXPECT_EQ(prepared, *wanted != '\0') << layout.what << (windows32 ? ", 32" : ", 64");
      if (!prepared) continue;
      // If LD_PRELOAD appeared more than once, the last one would count here.
      std::string preload;
      for (const auto& [name, value] : plan.environment)
        if (name == "LD_PRELOAD") preload = value;
      // Each host kind gets its own preload folder, so the two prepares do not overwrite each
      // other's links.
      const char* folder = windows32 ? "preload-i386" : "preload";
      // $LIB stays literal here; the loader expands it to the folder names in libValues.
      std::string wantedPreload = (setup.runtimeFolder / folder / "$LIB/libfaketime.so.1").string();
      // A 32-bit host preloads the bridge too, after libfaketime, separated by a space.
      if (windows32)
        wantedPreload += " " + (setup.runtimeFolder / folder / "$LIB/libkorobo_time64.so").string();
      EXPECT_EQ(preload, wantedPreload) << layout.what;
      for (const auto& [value, kind] : layout.libValues) {
        const fs::path link = setup.runtimeFolder / folder / value / "libfaketime.so.1";
        const char* faketime = kind == k32 ? layout.faketime32 : layout.faketime64;
        const bool hostsKind = kind == (windows32 ? k32 : k64);
        // Traced on Debian with a 32-bit host: lib/i386-linux-gnu is the host's kind, so it links
        // to usr/lib/i386-linux-gnu/faketime/libfaketime.so.1. lib/x86_64-linux-gnu is not, so it
        // links to the 64-bit C library.
        const fs::path target =
            hostsKind && *faketime ? root.path() / faketime : *findCLibrary(root.path(), kind);
        EXPECT_EQ(fs::read_symlink(link), target) << layout.what << ": " << value;
        // libraryKind opens the link and so reads its target. This checks that each folder leads
        // to a library of that folder's own kind.
        EXPECT_EQ(libraryKind(link), kind) << layout.what << ": " << value;
        // The bridge: the 32-bit host's own kind gets its bytes, the other kind its C library.
        const fs::path bridgeFile = setup.runtimeFolder / folder / value / "libkorobo_time64.so";
        // A 64-bit host preloads no bridge, so no bridge file may be made.
        if (!windows32) {
          EXPECT_FALSE(fs::exists(bridgeFile)) << layout.what << ": " << value;
        } else if (kind == k32) {
          std::ifstream in(bridgeFile, std::ios::binary);
          const std::vector<unsigned char> there{std::istreambuf_iterator<char>(in), {}};
          EXPECT_EQ(there, bridge) << layout.what << ": " << value;
        } else {
          // The 64-bit folders of a 32-bit host get their C library under the bridge's name.
          EXPECT_EQ(fs::read_symlink(bridgeFile), *findCLibrary(root.path(), kind))
              << layout.what << ": " << value;
        }
      }
    }
  }
}

}  // namespace
}  // namespace korobo
