/* Times a later start handing one file to the running window, exec to exit,
   against the floor: a bare client that connects to the window's socket,
   sends the same request and reads the answer (this program itself, started
   anew with --bare, so that it pays an exec as well).
     hand_over_timer ROUNDS SOCKET FILE -- PROGRAM ARGS...
     hand_over_timer --bare SOCKET FILE
   The two alternate in each round, the order turning each round. One line
   per round: "<program ms> <bare client ms>", "nan" for a start that did not
   end with 0 (a bare client: that was not answered "taken"). */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* The request as the program sends it: the path and a NUL. */
static int bare_client(const char* socket_path, const char* file) {
  struct sockaddr_un at;
  memset(&at, 0, sizeof at);
  at.sun_family = AF_UNIX;
  if (strlen(socket_path) >= sizeof at.sun_path) return 2;
  strcpy(at.sun_path, socket_path);
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  if (s < 0 || connect(s, (struct sockaddr*)&at, sizeof at) != 0) return 1;
  if (send(s, file, strlen(file) + 1, MSG_NOSIGNAL) != (ssize_t)(strlen(file) + 1)) return 1;
  shutdown(s, SHUT_WR);
  char answer = 0;
  return recv(s, &answer, 1, 0) == 1 && answer == 'T' ? 0 : 1;
}

static double run(char** command) {
  double start = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    /* What a start prints is no part of the line. */
    int nothing = open("/dev/null", O_WRONLY);
    if (nothing >= 0) dup2(nothing, 1);
    execv(command[0], command);
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  double ms = now_ms() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

static void print_ms(double ms, const char* end) {
  if (ms < 0)
    printf("nan%s", end);
  else
    printf("%.3f%s", ms, end);
}

int main(int argc, char** argv) {
  if (argc == 4 && strcmp(argv[1], "--bare") == 0) return bare_client(argv[2], argv[3]);
  if (argc < 6 || strcmp(argv[4], "--") != 0) {
    fprintf(stderr, "usage: hand_over_timer ROUNDS SOCKET FILE -- PROGRAM ARGS...\n");
    return 2;
  }
  int rounds = atoi(argv[1]);
  char self[4096];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return 2;
  self[length] = '\0';
  char* bare[] = {self, "--bare", argv[2], argv[3], NULL};
  char** program = argv + 5;
  for (int round = 0; round < rounds; ++round) {
    double a, b;
    if (round % 2 == 0) {
      a = run(program);
      b = run(bare);
    } else {
      b = run(bare);
      a = run(program);
    }
    print_ms(a, " ");
    print_ms(b, "\n");
    fflush(stdout);
  }
  return 0;
}
