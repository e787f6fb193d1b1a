// The BMP loader: every depth we promise, both row orders, bit fields, and
// refusals of files that are short, lying or absurd.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Bmp.h"

namespace {

// Writes x as two bytes, low byte first (the order BMP fields use). The vector must already reach
// at + 1, since operator[] does no bounds checking.
void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  v[at] = uint8_t(x);
  v[at + 1] = uint8_t(x >> 8);
}
// Writes the low 16 bits first and then the high 16, which gives four little-endian bytes; for
// example, 0x000000FF lands as FF 00 00 00.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  Put16(v, at, x);
  Put16(v, at + 2, x >> 16);
}

// A 3 x 2 picture whose pixel (x, y) is kColours[y * 3 + x].
const plat::Colour kColours[6] = {plat::RGBColour(255, 0, 0), plat::RGBColour(0, 255, 0),
                                  plat::RGBColour(0, 0, 255), plat::RGBColour(255, 255, 255),
                                  plat::RGBColour(0, 0, 0),   plat::RGBColour(255, 0, 255)};

// Builds a BMP of kColours in the given depth; bitfields only for 32 bits.
std::vector<uint8_t> MakeBmp(int bits, bool topDown, bool bitfields = false) {
  const int w = 3, h = 2;
  // Depths of 8 bits or fewer carry a full palette of 2^bits entries: 2 for 1 bit, 16 for 4 bits
  // and 256 for 8 bits. The 24 and 32 bit depths carry none.
  int paletteSize = bits <= 8 ? (1 << bits) : 0;
  // Each row is padded up to a multiple of 4 bytes. Three pixels at 24 bits are 72 bits, so (72 +
  // 31) / 32 = 3 words, or 12 bytes. At 1 bit, (3 + 31) / 32 = 1 word, or 4 bytes.
  size_t stride = ((w * bits + 31) / 32) * 4;
  // The pixels start after a 14-byte file header, a 40-byte info header, 12 bytes of channel masks
  // when present, and 4 bytes per palette entry. For 8 bits that is 14 + 40 + 1024 = 1078.
  size_t hdr = 14 + 40 + (bitfields ? 12 : 0) + paletteSize * 4;
  std::vector<uint8_t> v(hdr + stride * h, 0);
  v[0] = 'B';
  v[1] = 'M';
  // Field offsets are: 2 file size, 10 pixel offset, 14 info header size, 18 width, 22 height, 26
  // planes, 28 bits per pixel and 30 compression, where 3 means bit fields and 0 means none.
  Put32(v, 2, uint32_t(v.size()));
  Put32(v, 10, uint32_t(hdr));
  Put32(v, 14, 40);
  Put32(v, 18, w);
  // A negative height marks rows stored top first. The value -2 is written as 0xFFFFFFFE, and the
  // decoder is expected to read it back as signed.
  Put32(v, 22, uint32_t(topDown ? -h : h));
  Put16(v, 26, 1);
  Put16(v, 28, bits);
  Put32(v, 30, bitfields ? 3 : 0);
  // The masks, and after them the palette, follow directly after the 14 + 40 header bytes.
  size_t at = 54;
  if (bitfields) {
    // Swapped channel order, to see that the masks are honoured.
    Put32(v, at, 0x000000FF);
    Put32(v, at + 4, 0x0000FF00);
    Put32(v, at + 8, 0x00FF0000);
    at += 12;
  }
  // Palette: entry i is kColours[i] for the colours used, black beyond.
  for (int i = 0; i < paletteSize && i < 6; ++i) {
    v[at + i * 4] = uint8_t(plat::BlueOf(kColours[i]));
    v[at + i * 4 + 1] = uint8_t(plat::GreenOf(kColours[i]));
    v[at + i * 4 + 2] = uint8_t(plat::RedOf(kColours[i]));
  }
  for (int y = 0; y < h; ++y) {
    // A bottom-up file stores the last picture row first, so picture row y of a 2-row image goes
    // to file row 1 - y.
    uint8_t* row = v.data() + hdr + stride * (topDown ? y : h - 1 - y);
    for (int x = 0; x < w; ++x) {
      int idx = y * 3 + x;
      plat::Colour c = kColours[idx];
      switch (bits) {
        case 1:
          // Only odd indices set their bit, so even pixels show palette entry 0 (red) and odd ones
          // entry 1 (green). The leftmost pixel takes the top bit, 0x80.
          if (idx & 1) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
          break;
        // The even x goes in the high nibble and the odd x in the low one. Indices reach only 5,
        // so each fits in four bits.
        case 4: row[x >> 1] |= uint8_t(idx << ((x & 1) ? 0 : 4)); break;
        case 8: row[x] = uint8_t(idx); break;
        case 24:
          row[x * 3] = uint8_t(plat::BlueOf(c));
          row[x * 3 + 1] = uint8_t(plat::GreenOf(c));
          row[x * 3 + 2] = uint8_t(plat::RedOf(c));
          break;
        case 32:
          if (bitfields) {
            row[x * 4] = uint8_t(plat::RedOf(c));
            row[x * 4 + 1] = uint8_t(plat::GreenOf(c));
            row[x * 4 + 2] = uint8_t(plat::BlueOf(c));
          } else {
            row[x * 4] = uint8_t(plat::BlueOf(c));
            row[x * 4 + 1] = uint8_t(plat::GreenOf(c));
            row[x * 4 + 2] = uint8_t(plat::RedOf(c));
          }
          break;
      }
    }
  }
  return v;
}

struct DepthCase {
  int bits;
  bool topDown;
  bool bitfields;
};

class BmpDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(BmpDepth, DecodesEveryPixel) {
  DepthCase c = GetParam();
  std::vector<uint8_t> file = MakeBmp(c.bits, c.topDown, c.bitfields);
  plat::Bitmap b;
  std::string err;
  ASSERT_TRUE(plat::DecodeBmp(file.data(), file.size(), b, err)) << err;
  ASSERT_EQ(b.Width(), 3);
  ASSERT_EQ(b.Height(), 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      plat::Colour want = kColours[y * 3 + x];
      // A 1-bit picture can show only palette entries 0 and 1, so the expected colour follows the
      // index's lowest bit.
      if (c.bits == 1) want = kColours[(y * 3 + x) & 1];  // two palette entries
      EXPECT_EQ(b.Pixel(x, y), want) << "pixel " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpDepth,
                         ::testing::Values(DepthCase{1, false, false}, DepthCase{4, false, false},
                                           DepthCase{8, false, false}, DepthCase{24, false, false},
                                           DepthCase{32, false, false}, DepthCase{24, true, false},
                                           DepthCase{8, true, false}, DepthCase{32, false, true},
                                           DepthCase{32, true, true}));

struct BrokenCase {
  const char* name;
  void (*spoil)(std::vector<uint8_t>&);
};

// clang-format off
const BrokenCase kBroken[] = {
    {"empty", [](std::vector<uint8_t>& v) { v.clear(); }},
    {"no signature", [](std::vector<uint8_t>& v) { v[0] = 'X'; }},
    {"cut in the header", [](std::vector<uint8_t>& v) { v.resize(30); }},
    {"cut in the pixels", [](std::vector<uint8_t>& v) { v.resize(v.size() - 1); }},
    {"offset past the end", [](std::vector<uint8_t>& v) { Put32(v, 10, 0x7FFFFFF0); }},
    {"offset inside the header", [](std::vector<uint8_t>& v) { Put32(v, 10, 20); }},
    {"huge width", [](std::vector<uint8_t>& v) { Put32(v, 18, 0x40000000); }},
    {"negative width", [](std::vector<uint8_t>& v) { Put32(v, 18, uint32_t(-5)); }},
    {"zero height", [](std::vector<uint8_t>& v) { Put32(v, 22, 0); }},
    {"height INT_MIN", [](std::vector<uint8_t>& v) { Put32(v, 22, 0x80000000u); }},
    {"16 bits", [](std::vector<uint8_t>& v) { Put16(v, 28, 16); }},
    {"RLE8", [](std::vector<uint8_t>& v) { Put32(v, 30, 1); }},
    {"two planes", [](std::vector<uint8_t>& v) { Put16(v, 26, 2); }},
    {"odd header size", [](std::vector<uint8_t>& v) { Put32(v, 14, 20); }},
    {"header larger than file", [](std::vector<uint8_t>& v) { Put32(v, 14, 100000); }},
    {"palette larger than depth", [](std::vector<uint8_t>& v) { Put32(v, 46, 300); }},
};
// clang-format on

TEST(Bmp, RefusesBrokenFilesWithoutReadingPastThem) {
  for (const BrokenCase& c : kBroken) {
    // Every case spoils a fresh, valid 8-bit bottom-up file of 1078 header bytes plus 2 rows of 4
    // bytes, 1086 bytes in all.
    std::vector<uint8_t> file = MakeBmp(8, false);
    c.spoil(file);
    // Copy into an exact-size heap block so a read past the end is caught by
    // the sanitizer build.
    std::vector<uint8_t> exact(file.begin(), file.end());
    plat::Bitmap b;
    std::string err;
    EXPECT_FALSE(plat::DecodeBmp(exact.data(), exact.size(), b, err)) << c.name;
    // A refusal must also say why; an empty message fails even when the return value is right.
    EXPECT_FALSE(err.empty()) << c.name;
  }
}

TEST(Bmp, ErrorNamesTheFile) {
  plat::Bitmap b;
  std::string err;
  // Both the open failure here and the decode failure below must mention the file's name in the
  // message.
  EXPECT_FALSE(plat::LoadBmp("/nonexistent/dir/MzChips1.bmp", b, err));
  EXPECT_NE(err.find("MzChips1.bmp"), std::string::npos) << err;

  std::string path = ::testing::TempDir() + "broken.bmp";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // The text starts with the BM signature, so it passes the first check and fails on its short
  // header.
  std::fputs("BMnot really", f);
  std::fclose(f);
  EXPECT_FALSE(plat::LoadBmp(path, b, err));
  EXPECT_NE(err.find("broken.bmp"), std::string::npos) << err;
}

TEST(Bmp, SaveThenLoadGivesThePictureBack) {
  // The 5 x 3 picture gives every pixel a distinct colour, so any transposed, flipped or shifted
  // row would break the equality.
  plat::Bitmap b(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) b.SetPixel(x, y, plat::RGBColour(x * 40, y * 80, 7));
  std::string path = ::testing::TempDir() + "roundtrip.bmp";
  ASSERT_TRUE(plat::SaveBmp(path, b));
  plat::Bitmap back;
  std::string err;
  ASSERT_TRUE(plat::LoadBmp(path, back, err)) << err;
  EXPECT_TRUE(back == b);
}

}  // namespace
