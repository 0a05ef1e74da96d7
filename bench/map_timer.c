/* Times a program's start-up to its first mapped top-level window, and reads
   its peak memory then. Each start is a fresh process; it is ended once
   measured.
     map_timer RUNS SETTLE_MS -- PROGRAM ARGS...
   Prints one line per start: "<milliseconds> <peak resident KiB>", or
   "failed" when no window appeared within 10 seconds. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static long peak_kib(pid_t pid) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE *status = fopen(path, "r");
  long kib = -1;
  if (status == NULL) return -1;
  while (fgets(line, sizeof line, status) != NULL) {
    if (strncmp(line, "VmHWM:", 6) == 0) kib = strtol(line + 6, NULL, 10);
  }
  fclose(status);
  return kib;
}

/* Waits for a MapNotify of a top-level (root child, not override-redirect). */
static int wait_for_map(Display *x, double deadline) {
  int fd = ConnectionNumber(x);
  for (;;) {
    while (XPending(x) > 0) {
      XEvent event;
      XNextEvent(x, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect) return 1;
    }
    double left = deadline - now_ms();
    if (left <= 0) return 0;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    struct timeval wait = {(long)(left / 1000), (long)((long)left % 1000) * 1000};
    select(fd + 1, &readable, NULL, NULL, &wait);
  }
}

int main(int argc, char **argv) {
  if (argc < 5 || strcmp(argv[3], "--") != 0) {
    fprintf(stderr, "usage: map_timer RUNS SETTLE_MS -- PROGRAM ARGS...\n");
    return 2;
  }
  int runs = atoi(argv[1]);
  int settle = atoi(argv[2]);
  Display *x = XOpenDisplay(NULL);
  if (x == NULL) {
    fprintf(stderr, "map_timer: no display\n");
    return 2;
  }
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  XSync(x, True);
  for (int run = 0; run < runs; ++run) {
    XSync(x, True);
    double start = now_ms();
    pid_t pid = fork();
    if (pid == 0) {
      execvp(argv[4], argv + 4);
      _exit(127);
    }
    int mapped = wait_for_map(x, start + 10000);
    double took = now_ms() - start;
    if (mapped) {
      struct timespec pause = {settle / 1000, (settle % 1000) * 1000000L};
      nanosleep(&pause, NULL);
      printf("%.1f %ld\n", took, peak_kib(pid));
    } else {
      printf("failed\n");
    }
    fflush(stdout);
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    struct timespec gap = {0, 150 * 1000000L};
    nanosleep(&gap, NULL);
  }
  XCloseDisplay(x);
  return 0;
}
