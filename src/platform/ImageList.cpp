#include "platform/ImageList.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define YZ_X86_DISPATCH 1
#endif

namespace plat {

namespace {

enum RowKind : uint8_t { RowClear = 0, RowSolid = 1, RowMixed = 2 };

// A masked row: opaque source pixels replace the target's, the rest stay.
void BlendRowPlain(uint32_t* d, const uint32_t* s, const uint32_t* m, int n) {
  // Branch-free select so the compiler can vectorise the row.
  for (int i = 0; i < n; ++i) d[i] = (s[i] & m[i]) | (d[i] & ~m[i]);
}

#ifdef YZ_X86_DISPATCH
// With AVX-512 a masked store writes exactly the opaque pixels, sixteen at a
// time, and never reads the target.
__attribute__((target("avx512f"))) void BlendRowAvx512(uint32_t* d, const uint32_t* s, const uint32_t* m, int n) {
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    __m512i mv = _mm512_loadu_si512(m + i);
    __mmask16 k = _mm512_test_epi32_mask(mv, mv);
    _mm512_mask_storeu_epi32(d + i, k, _mm512_loadu_si512(s + i));
  }
  for (; i < n; ++i) d[i] = (s[i] & m[i]) | (d[i] & ~m[i]);
}

__attribute__((target("avx2"))) void BlendRowAvx2(uint32_t* d, const uint32_t* s, const uint32_t* m, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i mv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m + i));
    __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_blendv_epi8(dv, sv, mv));
  }
  for (; i < n; ++i) d[i] = (s[i] & m[i]) | (d[i] & ~m[i]);
}

// A whole 32-pixel-wide image, unclipped across: one call per image, two
// masked stores per row, rows without an opaque pixel skipped.
__attribute__((target("avx512f"))) void DrawRows32Avx512(uint32_t* dst, size_t stride, const uint32_t* src,
                                                         const uint32_t* bits, int rows) {
  for (int row = 0; row < rows; ++row) {
    uint32_t b = bits[row];
    if (!b) continue;
    const uint32_t* s = src + size_t(row) * 32;
    uint32_t* d = dst + size_t(row) * stride;
    _mm512_mask_storeu_epi32(d, __mmask16(b & 0xFFFF), _mm512_loadu_si512(s));
    _mm512_mask_storeu_epi32(d + 16, __mmask16(b >> 16), _mm512_loadu_si512(s + 16));
  }
}

const bool HasAvx512 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") != 0;
}();

using BlendRowFn = void (*)(uint32_t*, const uint32_t*, const uint32_t*, int);

BlendRowFn PickBlendRow() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return BlendRowAvx512;
  if (__builtin_cpu_supports("avx2")) return BlendRowAvx2;
  return BlendRowPlain;
}

const BlendRowFn BlendRow = PickBlendRow();
#else
constexpr auto BlendRow = BlendRowPlain;
#endif

}  // namespace

void ImageList::AddMasked(const Bitmap& image, Colour key) {
  size_t per = size_t(width_) * size_t(height_);
  pixels_.resize(pixels_.size() + per, 0);
  masks_.resize(masks_.size() + per, 0);
  rowKinds_.resize(rowKinds_.size() + size_t(height_), RowClear);
  rowBits_.resize(rowBits_.size() + size_t(height_), 0);
  uint32_t* px = pixels_.data() + per * count_;
  uint32_t* mk = masks_.data() + per * count_;
  uint8_t* kinds = rowKinds_.data() + size_t(height_) * count_;
  uint32_t* bits = rowBits_.data() + size_t(height_) * count_;
  for (int y = 0; y < height_; ++y) {
    int opaque = 0;
    for (int x = 0; x < width_; ++x) {
      size_t i = size_t(y) * width_ + x;
      if (x < image.Width() && y < image.Height()) {
        Colour c = image.Row(y)[x] & 0xFFFFFF;
        if (c != (key & 0xFFFFFF)) {
          px[i] = c;
          mk[i] = 0xFFFFFFFFu;
          if (x < 32) bits[y] |= 1u << x;
          ++opaque;
        }
      }
    }
    kinds[y] = opaque == 0 ? RowClear : opaque == width_ ? RowSolid : RowMixed;
  }
  ++count_;
}

void ImageList::Draw(Bitmap& target, int x, int y, int index) const {
  if (index < 0 || index >= count_) return;
  int x0 = std::max(0, -x), y0 = std::max(0, -y);
  int x1 = std::min(width_, target.Width() - x), y1 = std::min(height_, target.Height() - y);
  if (x0 >= x1 || y0 >= y1) return;
  size_t per = size_t(width_) * size_t(height_);
  const uint32_t* px = pixels_.data() + per * index;
  const uint32_t* mk = masks_.data() + per * index;
  const uint8_t* kinds = rowKinds_.data() + size_t(height_) * index;
  const int n = x1 - x0;
  target.Damaged(Rect{x + x0, y + y0, x + x1, y + y1});
#ifdef YZ_X86_DISPATCH
  if (HasAvx512 && width_ == 32 && n == 32) {
    DrawRows32Avx512(target.Row(y + y0) + x, size_t(target.Width()), px + size_t(y0) * 32,
                     rowBits_.data() + size_t(height_) * index + y0, y1 - y0);
    return;
  }
#endif
  for (int row = y0; row < y1; ++row) {
    if (kinds[row] == RowClear) continue;
    const uint32_t* s = px + size_t(row) * width_ + x0;
    uint32_t* d = target.Row(y + row) + x + x0;
    if (kinds[row] == RowSolid) {
      std::memcpy(d, s, size_t(n) * 4);
    } else {
      BlendRow(d, s, mk + size_t(row) * width_ + x0, n);
    }
  }
}

Colour ImageList::ImagePixel(int index, int x, int y) const {
  if (index < 0 || index >= count_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[size_t(width_) * height_ * index + size_t(y) * width_ + x];
}

bool ImageList::ImageOpaque(int index, int x, int y) const {
  if (index < 0 || index >= count_ || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return masks_[size_t(width_) * height_ * index + size_t(y) * width_ + x] != 0;
}

}  // namespace plat
