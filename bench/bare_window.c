/* The floor: a bare Xlib window, mapped and waiting for keys. */
#include <X11/Xlib.h>

int main(void) {
  Display* x = XOpenDisplay(0);
  if (x == 0) return 1;
  Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 380, 125, 0, 0, 0xf0f0f0);
  XStoreName(x, window, "bare window");
  XSelectInput(x, window, KeyPressMask | ExposureMask);
  XMapWindow(x, window);
  for (;;) {
    XEvent event;
    XNextEvent(x, &event);
  }
}
