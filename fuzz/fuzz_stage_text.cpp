// The stage text reader: stage texts come in downloaded packs. Any bytes are
// refused with printable lines that name a line, or read into a stage whose
// text reads back to the same stage; the notes above [cells] survive the
// editor's save (WithNotes) unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "OneLine.h"
#include "stage/StageSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  stagetool::Stage stage;
  std::vector<std::string> errors;
  if (!stagetool::ParseText(text, stage, errors)) {
    if (errors.empty()) std::abort();  // a refusal always says why
    for (const std::string& e : errors) {
      RequireOneLine(e);
      if (e.rfind("line ", 0) != 0) std::abort();
    }
    return 0;
  }
  std::string formatted, why;
  if (!stagetool::FormatText(stage, formatted, &why)) {
    RequireOneLine(why);
    return 0;
  }
  const std::string notes = stagetool::TextNotes(text);
  const std::string saved = stagetool::WithNotes(formatted, notes);
  stagetool::Stage again;
  if (!stagetool::ParseText(saved, again, errors) || stagetool::Encode(again) != stagetool::Encode(stage)) std::abort();
  if (stagetool::TextNotes(saved) != notes) std::abort();
  return 0;
}
