/* Small X11 actions the end-to-end tests need and xdotool lacks.
   x_tool close WINDOW   asks the window to close (WM_DELETE_WINDOW), as a close box does
   x_tool stale-wm-check  leaves a _NET_SUPPORTING_WM_CHECK on the root naming a window that
                          no longer exists, as a window manager that ended does */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int close_window(Display* x, Window window) {
  XEvent close;
  memset(&close, 0, sizeof close);
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = (long)XInternAtom(x, "WM_DELETE_WINDOW", False);
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, window, False, NoEventMask, &close);
  XSync(x, False);
  return 0;
}

static int stale_wm_check(Display* x) {
  Window gone = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
  long value = (long)gone;
  Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
  XChangeProperty(x, DefaultRootWindow(x), check, XA_WINDOW, 32, PropModeReplace, (unsigned char*)&value, 1);
  XDestroyWindow(x, gone);
  XSync(x, False);
  return 0;
}

int main(int argc, char** argv) {
  Display* x = XOpenDisplay(NULL);
  if (x == NULL) {
    fprintf(stderr, "x_tool: no display\n");
    return 2;
  }
  int result = 2;
  if (argc == 3 && strcmp(argv[1], "close") == 0) {
    result = close_window(x, (Window)strtoul(argv[2], NULL, 0));
  } else if (argc == 2 && strcmp(argv[1], "stale-wm-check") == 0) {
    result = stale_wm_check(x);
  } else {
    fprintf(stderr, "usage: x_tool close WINDOW | stale-wm-check\n");
  }
  XCloseDisplay(x);
  return result;
}
