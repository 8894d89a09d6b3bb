// Prints the seconds that the bridge's three clock calls give, as a 32-bit host would call them,
// one a line: __clock_gettime64, __gettimeofday64, __time64.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

struct Timespec64 {
  std::int64_t seconds;
  std::int32_t nanoseconds;
  std::int32_t padding;
};
struct Timeval64 {
  std::int64_t seconds;
  std::int64_t microseconds;
};

int main() {
  auto clockGettime =
      reinterpret_cast<int (*)(int, Timespec64*)>(dlsym(RTLD_DEFAULT, "__clock_gettime64"));
  auto gettimeofday =
      reinterpret_cast<int (*)(Timeval64*, void*)>(dlsym(RTLD_DEFAULT, "__gettimeofday64"));
  auto time = reinterpret_cast<std::int64_t (*)(std::int64_t*)>(dlsym(RTLD_DEFAULT, "__time64"));
  if (!clockGettime || !gettimeofday || !time) return 2;
  Timespec64 ts{};
  Timeval64 tv{};
  if (clockGettime(0 /* CLOCK_REALTIME */, &ts) != 0 || gettimeofday(&tv, nullptr) != 0) return 1;
  std::printf("%lld\n%lld\n%lld\n", static_cast<long long>(ts.seconds),
              static_cast<long long>(tv.seconds), static_cast<long long>(time(nullptr)));
  return 0;
}
