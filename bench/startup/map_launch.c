// The yardstick of the start-up rows: the least a launcher can do. Starts each program in turn
// (posix_spawn, nothing else between), waits on an X connection of its own for the MapNotify of
// a top-level window with the program's title, ends the program and waits for it; runs the
// programs alternately and prints each one's median in milliseconds, one a line.
//   map_launch RUNS TITLE PROGRAM [TITLE PROGRAM]...
// Meant for a display without a window manager (a top-level window is a child of the root).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { kMaxPrograms = 8, kMaxRuns = 1000 };

static double nowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static int titleIs(Display* d, Window w, const char* title) {
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* value = NULL;
  int same = 0;
  if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &n, &after, &value) ==
          Success &&
      value) {
    same = strlen(title) == n && memcmp(value, title, n) == 0;
    XFree(value);
    return same;
  }
  char* name = NULL;
  if (XFetchName(d, w, &name) && name) {
    same = strcmp(name, title) == 0;
    XFree(name);
  }
  return same;
}

// User + system clock ticks of every process this one can see, but itself (not /proc/stat: on a
// virtual machine it also counts work outside ours).
static long long visibleProcessTicks(void) {
  long long sum = 0;
  DIR* proc = opendir("/proc");
  if (!proc) return -1;
  struct dirent* e;
  while ((e = readdir(proc)) != NULL) {
    char* end;
    const long pid = strtol(e->d_name, &end, 10);
    if (*end != '\0' || pid <= 0 || pid == getpid()) continue;
    char path[64], stat[1024];
    snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE* f = fopen(path, "r");
    if (!f) continue;
    const size_t n = fread(stat, 1, sizeof stat - 1, f);
    fclose(f);
    stat[n] = '\0';
    // The fields after the command name, which may hold blanks: utime and stime are the 12th
    // and 13th of them.
    const char* p = strrchr(stat, ')');
    unsigned long long utime = 0, stime = 0;
    if (p &&
        sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) == 2)
      sum += (long long)(utime + stime);
  }
  closedir(proc);
  return sum;
}

// A start is timed with everything at rest (at most one tick of work in 100 ms, 10 s at most):
// a host the last start launched may still be starting.
static void waitUntilAllAtRest(void) {
  const double deadline = nowMs() + 10000;
  long long start = visibleProcessTicks();
  double since = nowMs();
  while (start >= 0 && nowMs() < deadline) {
    usleep(10000);
    const long long now = visibleProcessTicks();
    if (now - start > 1 || now < start) {
      start = now;
      since = nowMs();
    } else if (nowMs() - since >= 100) {
      return;
    }
  }
}

// Milliseconds from the spawn to the map, or a negative number when no window came in 20 s.
static double launchOnce(Display* d, const char* program, const char* title) {
  waitUntilAllAtRest();
  XSync(d, False);
  while (XPending(d) > 0) {
    XEvent e;
    XNextEvent(d, &e);
  }
  char* argv[] = {(char*)program, NULL};
  pid_t pid;
  const double start = nowMs();
  if (posix_spawn(&pid, program, NULL, NULL, argv, environ) != 0) return -1;
  double took = -1;
  while (took < 0 && nowMs() - start < 20000) {
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && e.xmap.event == DefaultRootWindow(d)) {
        const double at = nowMs();  // before the title is asked for
        if (titleIs(d, e.xmap.window, title)) {
          took = at - start;
          break;
        }
      }
    }
    if (took >= 0) break;
    struct pollfd fd = {ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, 100);
  }
  kill(pid, SIGTERM);
  waitpid(pid, NULL, 0);
  return took;
}

static int byValue(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

int main(int argc, char** argv) {
  if (argc < 4 || (argc - 2) % 2 != 0 || (argc - 2) / 2 > kMaxPrograms) {
    fprintf(stderr, "usage: map_launch RUNS TITLE PROGRAM [TITLE PROGRAM]...\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  const int programs = (argc - 2) / 2;
  if (runs < 1 || runs > kMaxRuns) return 2;
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "map_launch: no display\n");
    return 1;
  }
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  static double times[kMaxPrograms][kMaxRuns];
  for (int r = 0; r < runs; ++r) {
    for (int p = 0; p < programs; ++p) {
      times[p][r] = launchOnce(d, argv[3 + 2 * p], argv[2 + 2 * p]);
      if (times[p][r] < 0) {
        fprintf(stderr, "map_launch: no window \"%s\" from %s\n", argv[2 + 2 * p], argv[3 + 2 * p]);
        return 1;
      }
    }
  }
  for (int p = 0; p < programs; ++p) {
    qsort(times[p], (size_t)runs, sizeof(double), byValue);
    const double median =
        runs % 2 ? times[p][runs / 2] : (times[p][runs / 2 - 1] + times[p][runs / 2]) / 2;
    printf("%.2f\n", median);
  }
  XCloseDisplay(d);
  return 0;
}
