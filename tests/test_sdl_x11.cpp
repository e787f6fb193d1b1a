// The real back-end on an X display: an X request that fails is lived
// through for as long as the game talks to the display, including while
// SDL_Quit tears the windows down and closes it, when the errors of the last
// requests arrive. Xlib's own handler would end the game with status 1 then.
// It needs an X server: tests/e2e_close.test.sh runs it under Xvfb with
// SDL_VIDEODRIVER=x11; elsewhere (the dummy driver of the test run) it is
// skipped.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/SdlTestBackend.h"

#ifdef YZ_X11_ERRORS
#include <X11/Xlib.h>
#endif

namespace {

TEST(SdlX11, XErrorsAreLivedThroughUntilTheDisplayIsClosed) {
#ifndef YZ_X11_ERRORS
  GTEST_SKIP() << "built without X11";
#else
  const char* driver = SDL_getenv("SDL_VIDEODRIVER");
  if (!driver || std::string(driver) != "x11") GTEST_SKIP() << "needs SDL_VIDEODRIVER=x11 and an X display";
  // Xlib's own handler, in force before the game starts.
  const XErrorHandler xlibs = XSetErrorHandler(nullptr);
  {
    std::string error;
    std::unique_ptr<plat::Backend> backend = yztest::StartSdlBackend(error);
    ASSERT_TRUE(backend) << error;
  }
  // SDL_Quit is over: what it put back was in force as it closed the
  // display.
  const XErrorHandler atTheClose = XSetErrorHandler(nullptr);
  EXPECT_NE(atTheClose, xlibs) << "Xlib's own handler was back while SDL closed the display";
  // And that one lives through a failed request: an event sent to a window
  // that does not exist.
  XSetErrorHandler(atTheClose);
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = 0x7ffff0;
  event.xclient.format = 32;
  XSendEvent(display, 0x7ffff0, False, NoEventMask, &event);
  XSync(display, False);  // Xlib's handler would end the program here
  XCloseDisplay(display);
  XSetErrorHandler(xlibs);
#endif
}

}  // namespace
