// Feeds arbitrary bytes to the high-score reader: it accepts a whole number
// in range or refuses with a reason, and what it accepts is written back as
// the same number.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/HighScoreFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  int32_t score = -1;
  std::string why;
  if (!ParseHighScore(text, score, why)) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (score < 0) std::abort();
  int32_t back = -1;
  if (!ParseHighScore(HighScoreText(score), back, why) || back != score) std::abort();
  return 0;
}
