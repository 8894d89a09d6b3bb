// The bridge a 32-bit host preloads beside libfaketime, built here for this machine's own kind:
// its calls for a 64-bit time_t give the wall clock that libfaketime moved. The 32-bit build
// itself is checked by make check-32bit (these machines cannot run 32-bit programs).
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* kLibfaketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// The probe's readings, started with that environment.
std::vector<long long> readings(const std::string& environment) {
  const std::string command = "env -u FAKETIME " + environment + " " KOROBO_TIME64_PROBE;
  std::vector<long long> seconds;
  if (FILE* out = ::popen(command.c_str(), "r")) {
    long long value = 0;
    while (std::fscanf(out, "%lld", &value) == 1) seconds.push_back(value);
    EXPECT_EQ(::pclose(out), 0) << command;
  }
  return seconds;
}

TEST(Time64Bridge, TheWallClockComesThroughLibfaketime) {
  if (!std::filesystem::exists(kLibfaketime)) GTEST_SKIP() << "libfaketime is not installed";
  const std::string bridge = KOROBO_TIME64_BRIDGE_NATIVE;
  const struct {
    const char* what;
    std::string environment;
    long long ahead;
  } cases[] = {
      {"the bridge alone", "LD_PRELOAD=" + bridge, 0},
      {"libfaketime two days ahead",
       "FAKETIME=+2d FAKETIME_DONT_FAKE_MONOTONIC=1 LD_PRELOAD='" + std::string(kLibfaketime) +
           " " + bridge + "'",
       2 * 86400},
  };
  for (const auto& c : cases) {
    const long long now = std::time(nullptr);
    const auto lines = readings(c.environment);
    // Four clock reads in seconds, then four waits until 0.3 s past the clock, in milliseconds:
    // a wait that went by another clock than the reads would end at once or last days.
    ASSERT_EQ(lines.size(), 8u) << c.what;
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(lines[i] - now, c.ahead, 30) << c.what << i;
    for (std::size_t i = 4; i < 8; ++i) {
      EXPECT_GE(lines[i], 200) << c.what << " wait " << i - 4;
      EXPECT_LE(lines[i], 10000) << c.what << " wait " << i - 4;
    }
  }
}

}  // namespace
