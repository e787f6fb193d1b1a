// yuzumaru-tune MIDI WAV [SOUNDFONT]: the piece rendered as the game renders
// it (the same synthesiser, soundfont, rate and gain) into a 16-bit stereo
// WAVE file, voices faded out at its end. The browser page plays the tune
// from it (made OGG), having no synthesiser of its own.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/sdl/TuneRender.h"

namespace {

constexpr int kRate = 44100;  // the game's mixer rate
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& out, uint16_t v) {
  out += char(v & 0xFF);
  out += char(v >> 8);
}

std::string Wave(const std::vector<int16_t>& samples) {
  const uint32_t bytes = uint32_t(samples.size() * 2);
  std::string out = "RIFF";
  Put32(out, 36 + bytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 2);
  Put32(out, kRate);
  Put32(out, kRate * 4);
  Put16(out, 4);
  Put16(out, 16);
  out += "data";
  Put32(out, bytes);
  for (int16_t s : samples) Put16(out, uint16_t(s));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: yuzumaru-tune MIDI WAV [SOUNDFONT]\n");
    return 64;
  }
  std::vector<uint8_t> midi;
  if (!plat::ReadWholeFile(argv[1], midi, 16u << 20)) {
    std::fprintf(stderr, "yuzumaru-tune: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<int16_t> samples;
  std::string error;
  if (!plat::sdl::RenderWholeTune(midi, kRate, argc > 3 ? argv[3] : kSoundFont, samples, error)) {
    std::fprintf(stderr, "yuzumaru-tune: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!plat::WriteFileAtomic(argv[2], Wave(samples), error, true)) {
    std::fprintf(stderr, "yuzumaru-tune: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
