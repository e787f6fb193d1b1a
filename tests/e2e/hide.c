/* Puts a window inside a new window that is never shown: the window stays
 * mapped but can no longer be seen, as it is for a moment while a window
 * manager takes it into its frame or lets it go. An X request that needs a
 * viewable window (the keyboard focus) then fails. Usage: hide WINDOW-ID */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: hide WINDOW-ID\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "hide: no display\n");
    return 1;
  }
  Window w = (Window)strtoul(argv[1], NULL, 0);
  Window box = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 600, 500, 0, 0, 0);
  XReparentWindow(d, w, box, 0, 0);
  XSync(d, False);
  /* The new parent must outlive this program: the server keeps it while
   * the connection is kept, so the window stays hidden until the game ends. */
  XSetCloseDownMode(d, RetainPermanent);
  XCloseDisplay(d);
  return 0;
}
