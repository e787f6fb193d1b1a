// The pack.ini reader: a downloaded pack's own words. The first byte gives
// the pack 1 to 99 stages, the rest is pack.ini. Any bytes are refused with
// one printable line, or read into names that are printable and short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "OneLine.h"
#include "shell/StagePack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  StagePack pack;
  const size_t stages = 1 + data[0] % 99;
  pack.Files.assign(stages, "01.txt");
  pack.Titles.assign(stages, "");
  pack.Name = "pack";
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string error;
  if (!ParsePackIni(text, "pack.ini", pack, error)) {
    RequireOneLine(error);
    if (error.rfind("pack.ini:", 0) != 0) std::abort();
    return 0;
  }
  if (pack.Titles.size() != stages) std::abort();
  for (const std::string* value : {&pack.Name, &pack.Author}) {
    if (value->size() > 67) std::abort();
    if (!value->empty()) RequireOneLine(*value);
  }
  for (const std::string& title : pack.Titles) {
    if (title.size() > 67) std::abort();
    if (!title.empty()) RequireOneLine(title);
  }
  return 0;
}
