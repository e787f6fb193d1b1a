// The tune's length reader: it measures the music file before the game
// plays it, so any bytes give a length or a reason, never a read outside
// the file nor a length that is not a number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "OneLine.h"
#include "platform/sdl/MidiLength.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const plat::MidiLength m = plat::MeasureMidi(data, size);
  if (!m.Ok) {
    RequireOneLine(m.Error);
    return 0;
  }
  if (!std::isfinite(m.Seconds) || m.Seconds < 0 || m.LastTick < 0) std::abort();
  return 0;
}
