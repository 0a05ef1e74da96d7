/* Times programs' start-up to their first mapped top-level window, and reads
   each one's peak memory a while after. Each start is a fresh process; it is
   ended once measured.
     map_timer ROUNDS SETTLE_MS -- PROGRAM ARGS... [-- PROGRAM ARGS...]...
   Every round starts each program once, so that all of them meet the
   machine in the same state; the order turns by one each round, so that no
   program always goes first. One line per round, for each program in the
   order given: "<milliseconds> <peak resident KiB>", or "nan nan" when no
   window appeared within 60 seconds (callgrind is slow). */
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
  FILE* status = fopen(path, "r");
  long kib = -1;
  if (status == NULL) return -1;
  while (fgets(line, sizeof line, status) != NULL) {
    if (strncmp(line, "VmHWM:", 6) == 0) kib = strtol(line + 6, NULL, 10);
  }
  fclose(status);
  return kib;
}

/* Waits for a MapNotify of a top-level (root child, not override-redirect). */
static int wait_for_map(Display* x, double deadline) {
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

static void pause_ms(int ms) {
  struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&pause, NULL);
}

struct result {
  double ms;
  long kib;
};

static struct result measure(Display* x, char** command, int settle) {
  struct result result = {-1, -1};
  XSync(x, True);
  double start = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    execvp(command[0], command);
    _exit(127);
  }
  if (wait_for_map(x, start + 60000)) {
    result.ms = now_ms() - start;
    pause_ms(settle);
    result.kib = peak_kib(pid);
  }
  kill(pid, SIGTERM);
  waitpid(pid, NULL, 0);
  pause_ms(150);
  return result;
}

int main(int argc, char** argv) {
  if (argc < 5 || strcmp(argv[3], "--") != 0) {
    fprintf(stderr, "usage: map_timer ROUNDS SETTLE_MS -- PROGRAM ARGS... [-- PROGRAM ARGS...]...\n");
    return 2;
  }
  int rounds = atoi(argv[1]);
  int settle = atoi(argv[2]);
  /* Each "--" ends the command before it, so argv holds every command in place. */
  char** commands[16];
  int count = 0;
  for (int i = 3; i < argc; ++i) {
    if (strcmp(argv[i], "--") != 0) continue;
    argv[i] = NULL;
    if (i + 1 < argc && count < 16) commands[count++] = argv + i + 1;
  }
  Display* x = XOpenDisplay(NULL);
  if (x == NULL) {
    fprintf(stderr, "map_timer: no display\n");
    return 2;
  }
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  XSync(x, True);
  struct result results[16];
  for (int round = 0; round < rounds; ++round) {
    for (int k = 0; k < count; ++k) {
      int which = (round + k) % count;
      results[which] = measure(x, commands[which], settle);
    }
    for (int k = 0; k < count; ++k) {
      if (results[k].ms < 0) {
        printf("%snan nan", k ? " " : "");
      } else {
        printf("%s%.1f %ld", k ? " " : "", results[k].ms, results[k].kib);
      }
    }
    printf("\n");
    fflush(stdout);
  }
  XCloseDisplay(x);
  return 0;
}
