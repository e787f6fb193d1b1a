// Where the start-up time goes. With YUZUMARU_STARTUP_TRACE in the
// environment, each mark prints one line to standard error:
//   "startup: 123.4 ms fonts"
// counted from the launch: the value of the variable when it holds the launch
// time in nanoseconds since the epoch (`date +%s%N` just before the start, as
// scripts/measure.sh does), else the process's start as the kernel recorded
// it (10 ms steps). Without the variable a mark costs one branch.
#pragma once

namespace plat {

void StartupMark(const char* what);

}  // namespace plat
