/*
 * Decodes Windows bitmap files from memory into a Bitmap, and writes a Bitmap back as a 24-bit
 * file. DecodeBmp checks header fields, masks, colour table and rows against the buffer size
 * before reading, then runs one inner loop per bit depth. LoadBmp reads the file under a size cap
 * and puts the path into the message.
 */
#include "platform/Bmp.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Files.h"

namespace plat {
namespace {

uint32_t U16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }
int32_t S32(const uint8_t* p) { return int32_t(U32(p)); }

// Position and width of a channel mask, for BI_BITFIELDS.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  // shift is the mask's lowest set bit and bits the run of set bits from there; a zero mask reads
  // as 0.
  explicit Channel(uint32_t m) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
  }
  int Get(uint32_t v) const {
    if (!mask || !bits) return 0;
    uint32_t x = (v & mask) >> shift;
    uint32_t max = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
    // Scales to 0..255 with rounding: a 5-bit channel value of 16 gives (16*255+15)/31 = 132, and
    // 31 gives 255.
    return int((uint64_t(x) * 255 + max / 2) / max);
  }
};

bool Fail(std::string& error, const char* what) {
  error = what;
  return false;
}

}  // namespace

bool DecodeBmp(const uint8_t* d, size_t size, Bitmap& out, std::string& error) {
  // 14 bytes of file header plus the 12-byte core header, the smallest header accepted.
  if (size < 14 + 12) return Fail(error, "file too short for a bitmap header");
  if (d[0] != 'B' || d[1] != 'M') return Fail(error, "not a Windows bitmap (no BM signature)");
  uint32_t offBits = U32(d + 10);
  uint32_t hdrSize = U32(d + 14);
  // 12 is the core header with 16-bit sizes; 40 and more are the info header and its longer forms.
  if (hdrSize != 12 && hdrSize < 40) return Fail(error, "unsupported bitmap header size");
  if (size_t(14) + hdrSize > size || hdrSize > size) return Fail(error, "bitmap header runs past the end of the file");
  const uint8_t* h = d + 14;
  int32_t width, height;
  uint32_t planes, bits, compression = 0, clrUsed = 0;
  bool core = hdrSize == 12;
  if (core) {
    width = int32_t(U16(h + 4));
    // Read as signed, so a negative core height is caught as top-down and refused further down.
    height = int16_t(U16(h + 6));
    planes = U16(h + 8);
    bits = U16(h + 10);
  } else {
    width = S32(h + 4);
    height = S32(h + 8);
    planes = U16(h + 12);
    bits = U16(h + 14);
    compression = U32(h + 16);
    clrUsed = U32(h + 32);
  }
  if (planes != 1) return Fail(error, "bitmap has more than one plane");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    return Fail(error, "unsupported bit depth (1, 4, 8, 24 and 32 bits are read)");
  bool topDown = height < 0;
  // INT32_MIN has no positive counterpart, so it is refused before negating.
  if (height == INT32_MIN) return Fail(error, "absurd bitmap height");
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxBmpSide || height > kMaxBmpSide)
    return Fail(error, "absurd bitmap size");
  if (compression != 0 && !(compression == 3 && bits == 32))
    return Fail(error, "unsupported compression (only uncompressed and 32-bit BI_BITFIELDS are read)");
  if (topDown && core) return Fail(error, "top-down core bitmap");

  uint32_t maskR = 0x00FF0000, maskG = 0x0000FF00, maskB = 0x000000FF;
  size_t tableAt = 14 + size_t(hdrSize);
  if (compression == 3) {
    const uint8_t* m;
    // Headers of 52 bytes or more carry the masks at offset 40. With a shorter header the masks
    // follow it, and the colour table starts after them.
    if (hdrSize >= 52) {
      m = h + 40;
    } else {
      if (tableAt + 12 > size) return Fail(error, "bit masks run past the end of the file");
      m = d + tableAt;
      tableAt += 12;
    }
    maskR = U32(m);
    maskG = U32(m + 4);
    maskB = U32(m + 8);
  }

  std::vector<Colour> palette;
  if (bits <= 8) {
    size_t maxColours = size_t(1) << bits;
    // A count of 0 means the full table for the depth.
    size_t n = clrUsed ? clrUsed : maxColours;
    if (n > maxColours) return Fail(error, "colour table larger than the bit depth allows");
    size_t entry = core ? 3 : 4;
    if (tableAt + n * entry > size) return Fail(error, "colour table runs past the end of the file");
    // Sized to the full depth, so every index in the pixel data is in range; entries the file
    // leaves out stay black.
    palette.resize(maxColours, 0);
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* e = d + tableAt + i * entry;
      palette[i] = RGBColour(e[2], e[1], e[0]);
    }
  }

  // Rows are padded to 4 bytes: 10 pixels at 24 bits give (240+31)/32*4 = 32 bytes.
  uint64_t stride = ((uint64_t(width) * bits + 31) / 32) * 4;
  uint64_t need = uint64_t(offBits) + stride * uint64_t(height);
  // Computed in 64 bits, so a large offset or height cannot wrap past the check.
  if (offBits < 14 + hdrSize || need > size) return Fail(error, "pixel data runs past the end of the file");

  Channel cr(maskR), cg(maskG), cb(maskB);
  out.SetSize(width, height);
  // One loop per depth, so the sheets (24 bits, a megabyte each) decode
  // without a decision per pixel.
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = d + offBits + stride * uint64_t(topDown ? y : height - 1 - y);
    uint32_t* dst = out.Row(y);
    switch (bits) {
      case 1:
        // The high bit of each byte is the leftmost pixel; at 4 bits, the high nibble is.
        for (int x = 0; x < width; ++x) dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        for (int x = 0; x < width; ++x) dst[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
        break;
      case 8:
        for (int x = 0; x < width; ++x) dst[x] = palette[src[x]];
        break;
      case 24:
        for (int x = 0; x < width; ++x, src += 3) dst[x] = RGBColour(src[2], src[1], src[0]);
        break;
      case 32:
        for (int x = 0; x < width; ++x) {
          uint32_t v = U32(src + x * 4);
          dst[x] = RGBColour(cr.Get(v), cg.Get(v), cb.Get(v));
        }
        break;
    }
  }
  return true;
}

bool LoadBmp(const std::string& path, Bitmap& out, std::string& error) {
  std::vector<uint8_t> data;
  // Sheets are well under a few megabytes; the limit refuses absurd files
  // before they are read into memory.
  if (!ReadWholeFile(path, data, size_t(kMaxBmpSide) * kMaxBmpSide * 4 + 4096)) {
    error = "cannot read the picture " + path;
    return false;
  }
  std::string why;
  if (!DecodeBmp(data.data(), data.size(), out, why)) {
    error = "cannot load the picture " + path + ": " + why;
    return false;
  }
  return true;
}

bool SaveBmp(const std::string& path, const Bitmap& b) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // Rows are padded to 4 bytes: a width of 10 gives 30 bytes, rounded up to 32, and the padding
  // stays zero.
  uint32_t stride = (uint32_t(b.Width()) * 3 + 3) & ~3u;
  uint32_t dataSize = stride * uint32_t(b.Height());
  uint8_t hdr[54] = {};
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) hdr[at + i] = uint8_t(v >> (8 * i));
  };
  hdr[0] = 'B';
  hdr[1] = 'M';
  put32(2, 54 + dataSize);
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(b.Width()));
  put32(22, uint32_t(b.Height()));
  // One plane and 24 bits; offsets 38 and 42 hold the resolution in pixels per metre.
  hdr[26] = 1;
  hdr[28] = 24;
  put32(34, dataSize);
  put32(38, 2835);
  put32(42, 2835);
  bool ok = std::fwrite(hdr, 1, 54, f) == 54;
  std::vector<uint8_t> row(stride, 0);
  // Last row first, as a positive height requires; the loop stops at the first failed write.
  for (int y = b.Height() - 1; ok && y >= 0; --y) {
    const uint32_t* s = b.Row(y);
    for (int x = 0; x < b.Width(); ++x) {
      row[x * 3] = uint8_t(BlueOf(s[x]));
      row[x * 3 + 1] = uint8_t(GreenOf(s[x]));
      row[x * 3 + 2] = uint8_t(RedOf(s[x]));
    }
    ok = std::fwrite(row.data(), 1, stride, f) == stride;
  }
  // A failed close fails the save even when every write succeeded.
  return std::fclose(f) == 0 && ok;
}

}  // namespace plat
