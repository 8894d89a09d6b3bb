#pragma once

#include "common/result.h"
#include "platform/process/process_watch.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korobo {

// How a program is started: the absolute program, its arguments (argv[0] included), the
// environment variables to set on top of our own and those of ours to leave out.
struct LaunchPlan {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> environment;
  std::filesystem::path workingFolder;
  std::vector<std::string> unset;
  // A 32-bit Windows executable: its Wine processes are 32-bit and load 32-bit libraries.
  bool windows32 = false;
  // Run through wine: the host's processes are Wine's loader.
  bool wine = false;
};

using EnvironmentLookup = std::function<std::optional<std::string>(const std::string&)>;

// Where wine is looked for; never a PATH search.
std::vector<std::filesystem::path> defaultWineLocations();

// Files of which any one shows that a 32-bit Wine is installed.
std::vector<std::filesystem::path> defaultWine32Markers();

// Whether the C library has the locale (generated on the machine, or where LOCPATH points).
bool localeAvailable(const char* name);

// The locale a Windows host runs in, whatever the desktop's: Wine gives an ANSI program the code
// page of its locale, and the host's texts are CP932.
inline constexpr char kHostLocale[] = "ja_JP.UTF-8";

// The plan for starting an executable given by absolute path: run directly, or through wine
// when the file is a Windows executable ("MZ"), with WINEDEBUG=-all, the host's Japanese locale
// (kHostLocale in LANG, LC_ALL and LC_CTYPE, LANGUAGE=ja) and WINEPREFIX kept from the
// environment, else the ancestor folder that holds drive_c. A 32-bit Windows executable
// fails with what to install when no 32-bit Wine is there, and a Windows executable with how to
// generate the locale when hasLocale says kHostLocale is missing.
Result<LaunchPlan> planLaunch(
    const std::filesystem::path& executable, const EnvironmentLookup& environment,
    const std::vector<std::filesystem::path>& wineLocations,
    const std::vector<std::filesystem::path>& wine32Markers = defaultWine32Markers(),
    const std::function<bool(const char*)>& hasLocale = localeAvailable);

// Whether the file is a 32-bit Windows executable (its PE header names the i386 machine).
bool isWindows32Executable(const std::filesystem::path& file);

// Starts the plan as our child in a new session, stdin and stdout on /dev/null, its error output
// kept in memory, and hands back a watch on the started process (which reaps it once it has
// ended, and tells how it ended). Fails when the program cannot be executed.
Result<ProcessWatch> launchDetached(const LaunchPlan& plan);

}  // namespace korobo
