// How far the real back-end's 50 ms play timer drifts from the wall clock:
// opens the SDL back-end (run it under a virtual X server), counts the ticks
// of a 50 ms timer for the given number of seconds, and prints the ticks
// that fired against the ticks that were due, and the worst lateness of any
// single tick.
//
//   yuzumaru-tickclock [SECONDS]     (default 600)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Platform.h"
#include "platform/sdl/SdlBackend.h"

int main(int argc, char** argv) {
  const int64_t seconds = argc > 1 ? std::atoll(argv[1]) : 600;
  std::string error;
  auto backend = plat::MakeSdlBackend(plat::SdlOptions{}, error);
  if (!backend) {
    std::fprintf(stderr, "cannot open the back-end: %s\n", error.c_str());
    return 1;
  }
  plat::SetPlatform(backend.get());
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  plat::Timer tick(backend->Timers(), 50), stop(backend->Timers(), int(seconds * 1000));
  int64_t ticks = 0;
  double worstLate = 0;
  Clock::time_point start = Clock::now();
  tick.OnTimer = [&] {
    ++ticks;
    double late = ms(start, Clock::now()) - 50.0 * double(ticks);
    if (late > worstLate) worstLate = late;
  };
  stop.OnTimer = [&] { backend->Main().Close(); };
  start = Clock::now();
  tick.SetEnabled(true);
  stop.SetEnabled(true);
  backend->RunMessageLoop();
  double elapsed = ms(start, Clock::now());
  int64_t due = int64_t(elapsed / 50.0);
  std::printf("elapsed %.1f ms, ticks fired %lld, ticks due %lld, drift %lld ticks (%.1f ms), worst lateness %.1f ms\n",
              elapsed, (long long)ticks, (long long)due, (long long)(ticks - due), double(ticks - due) * 50.0,
              worstLate);
  plat::SetPlatform(nullptr);
  return 0;
}
