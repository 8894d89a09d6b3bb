// Preloaded beside libfaketime into a 32-bit host. Debian's 32-bit Wine is built with a 64-bit
// time_t: it reads the clock through glibc's __clock_gettime64, __gettimeofday64 and __time64,
// which libfaketime 0.9.10 does not wrap, so the host would never see its clock moved. These
// hand the wall clock's readings to the 32-bit calls libfaketime does wrap. Other clocks, and a
// time that 32 bits no longer hold (after January 2038), go to glibc's own calls.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdint.h>
#include <sys/time.h>
#include <time.h>

// glibc's own layouts on i386 (struct __timespec64, struct __timeval64).
struct timespec64 {
  int64_t tv_sec;
  int32_t tv_nsec;
  int32_t padding;
};
struct timeval64 {
  int64_t tv_sec;
  int64_t tv_usec;
};

typedef int (*clock_gettime64_call)(clockid_t, struct timespec64*);
typedef int (*gettimeofday64_call)(struct timeval64*, void*);
typedef int64_t (*time64_call)(int64_t*);

static void* glibcs(const char* name) { return dlsym(RTLD_NEXT, name); }

static int isWallClock(clockid_t clock) {
  return clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE;
}

int __clock_gettime64(clockid_t clock, struct timespec64* ts) {
  struct timespec moved;
  if (ts && isWallClock(clock) && clock_gettime(clock, &moved) == 0 && moved.tv_sec >= 0) {
    ts->tv_sec = moved.tv_sec;
    ts->tv_nsec = (int32_t)moved.tv_nsec;
    ts->padding = 0;
    return 0;
  }
  clock_gettime64_call own = (clock_gettime64_call)glibcs("__clock_gettime64");
  if (!own) {
    errno = ENOSYS;
    return -1;
  }
  return own(clock, ts);
}

int __gettimeofday64(struct timeval64* tv, void* zone) {
  struct timeval moved;
  if (tv && gettimeofday(&moved, zone) == 0 && moved.tv_sec >= 0) {
    tv->tv_sec = moved.tv_sec;
    tv->tv_usec = moved.tv_usec;
    return 0;
  }
  gettimeofday64_call own = (gettimeofday64_call)glibcs("__gettimeofday64");
  if (!own) {
    errno = ENOSYS;
    return -1;
  }
  return own(tv, zone);
}

int64_t __time64(int64_t* result) {
  const time_t moved = time(NULL);
  int64_t now = moved;
  if (moved < 0) {
    time64_call own = (time64_call)glibcs("__time64");
    if (!own) {
      errno = ENOSYS;
      return -1;
    }
    now = own(NULL);
  }
  if (result) *result = now;
  return now;
}
