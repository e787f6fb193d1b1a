// What SDL's disk audio driver (SDL_AUDIODRIVER=disk, SDL_DISKAUDIOFILE)
// wrote: the device's 16-bit samples, left and right in turn, as the game
// opens it. Empty when the file cannot be read.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace yztest {

inline std::vector<int16_t> ReadDiskRecording(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!plat::ReadWholeFile(path, bytes)) return {};
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

}  // namespace yztest
