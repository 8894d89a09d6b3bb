// Preloaded beside libfaketime into a 32-bit host. Debian's 32-bit Wine is built with a 64-bit
// time_t: it reads the clock through glibc's __clock_gettime64, __gettimeofday64 and __time64,
// and waits until a time of the wall clock through the 64-bit forms of clock_nanosleep,
// pthread_cond_timedwait, sem_timedwait and timerfd_settime, none of which libfaketime 0.9.10
// wraps, so the host would never see its clock moved, and a wait until a moved time would last
// days. These hand the wall clock's readings and deadlines to the 32-bit calls libfaketime does
// wrap. Other clocks, relative waits, and a time that 32 bits no longer hold (after January
// 2038), go to glibc's own calls.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdint.h>
#include <sys/time.h>
#include <sys/timerfd.h>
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

struct itimerspec64 {
  struct timespec64 it_interval;
  struct timespec64 it_value;
};

typedef int (*clock_gettime64_call)(clockid_t, struct timespec64*);
typedef int (*timespec_get64_call)(struct timespec64*, int);
typedef int (*clock_nanosleep64_call)(clockid_t, int, const struct timespec64*, struct timespec64*);
typedef int (*cond_timedwait64_call)(pthread_cond_t*, pthread_mutex_t*, const struct timespec64*);
typedef int (*sem_timedwait64_call)(sem_t*, const struct timespec64*);
typedef int (*timerfd_settime64_call)(int, int, const struct itimerspec64*, struct itimerspec64*);
typedef int (*gettimeofday64_call)(struct timeval64*, void*);
typedef int64_t (*time64_call)(int64_t*);

static void* glibcs(const char* name) { return dlsym(RTLD_NEXT, name); }

static int isWallClock(clockid_t clock) {
  return clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE;
}

// A time the 32-bit calls hold; 0 when they cannot.
static int narrowed(const struct timespec64* in, struct timespec* out) {
  if (!in || in->tv_sec < 0 || (int64_t)(time_t)in->tv_sec != in->tv_sec) return 0;
  out->tv_sec = (time_t)in->tv_sec;
  out->tv_nsec = in->tv_nsec;
  return 1;
}

static void widened(const struct timespec* in, struct timespec64* out) {
  out->tv_sec = in->tv_sec;
  out->tv_nsec = (int32_t)in->tv_nsec;
  out->padding = 0;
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

int __timespec_get64(struct timespec64* ts, int base) {
  struct timespec moved;
  if (ts && base == TIME_UTC && timespec_get(&moved, TIME_UTC) == TIME_UTC && moved.tv_sec >= 0) {
    widened(&moved, ts);
    return base;
  }
  timespec_get64_call own = (timespec_get64_call)glibcs("__timespec_get64");
  return own ? own(ts, base) : 0;
}

// Only a deadline of the wall clock moves; a relative sleep lasts as long either way.
int __clock_nanosleep_time64(clockid_t clock, int flags, const struct timespec64* request,
                             struct timespec64* remaining) {
  struct timespec until;
  if ((flags & TIMER_ABSTIME) && isWallClock(clock) && narrowed(request, &until))
    return clock_nanosleep(clock, flags, &until, NULL);
  clock_nanosleep64_call own = (clock_nanosleep64_call)glibcs("__clock_nanosleep_time64");
  return own ? own(clock, flags, request, remaining) : ENOSYS;
}

// The condition's own clock is known to libfaketime (it wraps pthread_cond_init), as for a
// 64-bit host.
int __pthread_cond_timedwait64(pthread_cond_t* cond, pthread_mutex_t* mutex,
                               const struct timespec64* deadline) {
  struct timespec until;
  if (narrowed(deadline, &until)) return pthread_cond_timedwait(cond, mutex, &until);
  cond_timedwait64_call own = (cond_timedwait64_call)glibcs("__pthread_cond_timedwait64");
  return own ? own(cond, mutex, deadline) : ENOSYS;
}

int __sem_timedwait64(sem_t* semaphore, const struct timespec64* deadline) {
  struct timespec until;
  if (narrowed(deadline, &until)) return sem_timedwait(semaphore, &until);
  sem_timedwait64_call own = (sem_timedwait64_call)glibcs("__sem_timedwait64");
  if (!own) {
    errno = ENOSYS;
    return -1;
  }
  return own(semaphore, deadline);
}

int __timerfd_settime64(int fd, int flags, const struct itimerspec64* value,
                        struct itimerspec64* old) {
  struct itimerspec narrow, before;
  if (value && narrowed(&value->it_interval, &narrow.it_interval) &&
      narrowed(&value->it_value, &narrow.it_value)) {
    const int result = timerfd_settime(fd, flags, &narrow, old ? &before : NULL);
    if (result == 0 && old) {
      widened(&before.it_interval, &old->it_interval);
      widened(&before.it_value, &old->it_value);
    }
    return result;
  }
  timerfd_settime64_call own = (timerfd_settime64_call)glibcs("__timerfd_settime64");
  if (!own) {
    errno = ENOSYS;
    return -1;
  }
  return own(fd, flags, value, old);
}
