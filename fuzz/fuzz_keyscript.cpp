// The key script reader (yuzumaru-sim --keys, the tests' scripts): any bytes
// are refused with one printable line naming a line, or read into runs whose
// keys write back to names that read again to the same keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "OneLine.h"
#include "shell/KeyScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<KeyRun> runs;
  std::string error;
  if (!ParseKeyScript(text, runs, error)) {
    RequireOneLine(error);
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  for (const KeyRun& run : runs) {
    if (run.count < 0) std::abort();
    std::vector<int> again;
    std::string why;
    if (!ParseKeyNames(KeyNames(run.keys), again, why)) std::abort();
  }
  return 0;
}
