/* A stranger's client of the running window's hand-over socket, of the same
 * user, for the reliability stage: what a slow, stalled or flooding program
 * does to it.
 *   hand_over_client SOCKET trickle INTERVAL_MS COUNT   one byte each interval;
 *       prints "dropped after N" when the window closed it, "answered C" when
 *       it answered, "held N" when all COUNT bytes went and it was still open
 *   hand_over_client SOCKET stall N SECONDS     N connections held open, silent
 *   hand_over_client SOCKET flood BYTES         BYTES of one path; prints the answer
 */
#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

static int connect_to(const char* path) {
  struct sockaddr_un at;
  memset(&at, 0, sizeof at);
  at.sun_family = AF_UNIX;
  if (strlen(path) >= sizeof at.sun_path) return -1;
  strcpy(at.sun_path, path);
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  if (s < 0 || connect(s, (struct sockaddr*)&at, sizeof at) != 0) {
    if (s >= 0) close(s);
    return -1;
  }
  return s;
}

/* The window's answer, or 0 when it closed without one. */
static char answer_of(int s) {
  char c = 0;
  return recv(s, &c, 1, 0) == 1 ? c : 0;
}

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const char* path = argv[1];
  const char* mode = argv[2];
  if (strcmp(mode, "trickle") == 0 && argc == 5) {
    int s = connect_to(path);
    if (s < 0) return 1;
    int interval = atoi(argv[3]), count = atoi(argv[4]);
    for (int i = 0; i < count; ++i) {
      struct pollfd closed = {s, POLLIN, 0};
      if (poll(&closed, 1, interval) > 0) {
        char c = answer_of(s);
        if (c != 0)
          printf("answered %c\n", c);
        else
          printf("dropped after %d\n", i);
        return 0;
      }
      if (send(s, "x", 1, MSG_NOSIGNAL) != 1) {
        printf("dropped after %d\n", i);
        return 0;
      }
    }
    printf("held %d\n", count);
    return 0;
  }
  if (strcmp(mode, "stall") == 0 && argc == 5) {
    int n = atoi(argv[3]), opened = 0;
    for (int i = 0; i < n; ++i) opened += connect_to(path) >= 0;
    printf("stalled %d\n", opened);
    fflush(stdout);
    sleep((unsigned)atoi(argv[4]));
    return 0;
  }
  if (strcmp(mode, "flood") == 0 && argc == 4) {
    int s = connect_to(path);
    if (s < 0) return 1;
    long total = atol(argv[3]);
    static char block[1 << 16];
    memset(block, 'a', sizeof block);
    long sent = 0;
    while (sent < total) {
      long part = total - sent < (long)sizeof block ? total - sent : (long)sizeof block;
      ssize_t written = send(s, block, (size_t)part, MSG_NOSIGNAL);
      if (written <= 0) break;
      sent += written;
    }
    send(s, "", 1, MSG_NOSIGNAL);
    shutdown(s, SHUT_WR);
    char c = answer_of(s);
    printf("answer %c after %ld bytes\n", c ? c : '-', sent);
    return 0;
  }
  return 2;
}
