// Feeds arbitrary bytes to the settings reader. Every input gives settings
// within their ranges and warnings that each name the file and a line; and
// the file written from what was read reads back the same, without a word.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> warnings;
  Settings s = ParseSettings(text, "fuzz.ini", warnings);
  if (s.MusicVolume < 0 || s.MusicVolume > 100 || s.EffectsVolume < 0 || s.EffectsVolume > 100 || s.Scale < 0 ||
      s.Scale > 8)
    std::abort();
  for (const std::string& w : warnings) {
    if (w.rfind("fuzz.ini:", 0) != 0 || w.find('\n') != std::string::npos) std::abort();
    // A warning is one printable line, whatever bytes the file held.
    for (char c : w)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
  }
  std::vector<std::string> again;
  Settings back = ParseSettings(SettingsText(s), "back.ini", again);
  if (!again.empty() || back.MusicVolume != s.MusicVolume || back.EffectsVolume != s.EffectsVolume ||
      back.KeepHighScore != s.KeepHighScore || back.Scale != s.Scale || back.Fullscreen != s.Fullscreen)
    std::abort();
  for (int i = 0; i < BoundInputCount; ++i)
    if (back.Bindings.Of[i] != s.Bindings.Of[i]) std::abort();
  return 0;
}
