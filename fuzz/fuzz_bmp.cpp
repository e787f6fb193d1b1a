// Feeds arbitrary bytes to the BMP decoder. Every input must either decode
// into a picture of the size its header claims or be refused with a reason;
// nothing may be read outside the input.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::Bitmap picture;
  std::string error;
  bool ok = plat::DecodeBmp(data, size, picture, error);
  if (ok) {
    // A decoded picture is whole: sized within the limit, every row present.
    if (picture.Width() <= 0 || picture.Height() <= 0 || picture.Width() > plat::kMaxBmpSide ||
        picture.Height() > plat::kMaxBmpSide ||
        picture.Pixels().size() != size_t(picture.Width()) * size_t(picture.Height()))
      std::abort();
    // Colours are kept as 0x00BBGGRR: the top byte stays clear.
    for (uint32_t p : picture.Pixels())
      if (p >> 24) std::abort();
  } else if (error.empty()) {
    std::abort();  // a refusal always says why
  }
  return 0;
}
