// The world as one line of JSON: what yuzumaru-sim prints, and what tests
// compare a replay with.
#pragma once
#include <cstdint>
#include <string>

// `tick` is the run's tick count; `end`, when given, says why the run stopped;
// `stage`, when not 0, the stage number (demos play several).
std::string WorldJson(int64_t tick, const char* end, int32_t stage = 0);
