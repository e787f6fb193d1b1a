// The demo reader: demos come from other players, so any bytes must either be
// refused with a reason or read into a demo that writes back to text the
// reader gives the same demo for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "OneLine.h"
#include "shell/Demo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Demo demo;
  std::string error;
  if (!ParseDemo(text, demo, error)) {
    RequireOneLine(error);  // a refusal always says why, printably
    return 0;
  }
  Demo again;
  if (!ParseDemo(FormatDemo(demo), again, error) || !(again == demo)) std::abort();
  return 0;
}
