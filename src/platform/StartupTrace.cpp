#include "platform/StartupTrace.h"

#include <time.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {
namespace {

// Nanoseconds on `clock` at the launch, or -1 when nobody asked.
struct Origin {
  clockid_t clock = CLOCK_REALTIME;
  long long ns = -1;
};

long long NowNs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

#ifdef CLOCK_BOOTTIME
// The process's start in CLOCK_BOOTTIME nanoseconds, from /proc/self/stat
// (field 22, in clock ticks since boot), or -1.
long long ProcessStartNs() {
  std::FILE* f = std::fopen("/proc/self/stat", "r");
  if (!f) return -1;
  char line[1024];
  const bool got = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  if (!got) return -1;
  // The name in parentheses may hold blanks: count fields after its end.
  const char* p = std::strrchr(line, ')');
  if (!p) return -1;
  int field = 2;
  unsigned long long start = 0;
  for (const char* q = p + 1; *q; ++q) {
    if (*q != ' ') continue;
    ++field;
    if (field == 22) {
      start = std::strtoull(q + 1, nullptr, 10);
      break;
    }
  }
  const long hz = sysconf(_SC_CLK_TCK);
  if (field != 22 || hz <= 0) return -1;
  return (long long)(start * (1000000000ULL / (unsigned long long)hz));
}
#endif

Origin FindOrigin() {
  Origin o;
  const char* v = std::getenv("YUZUMARU_STARTUP_TRACE");
  if (!v) return o;
  const long long given = std::strtoll(v, nullptr, 10);
  if (given > 1000000000000000000LL) {  // a launch time in ns since the epoch
    o.ns = given;
    return o;
  }
#ifdef CLOCK_BOOTTIME
  o.clock = CLOCK_BOOTTIME;
  o.ns = ProcessStartNs();
#endif
  if (o.ns < 0) {  // no kernel record: count from the first mark
    o.clock = CLOCK_MONOTONIC;
    o.ns = NowNs(o.clock);
  }
  return o;
}

}  // namespace

void StartupMark(const char* what) {
  static const Origin origin = FindOrigin();
  if (origin.ns < 0) return;
  const double ms = double(NowNs(origin.clock) - origin.ns) / 1e6;
  std::fprintf(stderr, "startup: %.1f ms %s\n", ms, what);
}

}  // namespace plat
