#include "platform/ImageList.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// Not in the Windows build: GCC for Windows keeps the stack aligned to 16
// bytes only, and a 64-byte register it spills there would be stored with an
// aligned move.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#include <immintrin.h>
#define YZ_WIDE_STORES 1
#endif

namespace plat {

namespace {

// A run of n opaque pixels (of an image cut by the target's edge) copied
// with plain stores: groups of eight (or four), the last group ending exactly
// at the run's end, overlapping the one before it, which writes the same
// pixels twice and nothing outside the run.
inline void CopyRun(uint32_t* d, const uint32_t* s, int n) {
  if (n >= 8) {
    int i = 0;
    for (; i + 8 <= n; i += 8) std::memcpy(d + i, s + i, 32);
    if (i < n) std::memcpy(d + n - 8, s + n - 8, 32);
  } else if (n >= 4) {
    std::memcpy(d, s, 16);
    std::memcpy(d + n - 4, s + n - 4, 16);
  } else {
    for (int i = 0; i < n; ++i) d[i] = s[i];
  }
}

// An image wholly inside the target, as its fixed-width copies. Built twice
// where the compiler can, for AVX2 (a copy of eight is one move) and for
// plain x86-64; the loader picks one for the machine once, so nothing is
// chosen per sprite or per row. The pick is an ELF indirect function: the
// Windows build has the plain one only.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(_WIN32)
__attribute__((target_clones("avx2", "default")))
#endif
void DrawCopies(uint32_t* base, ptrdiff_t stride, const uint32_t* px, const PixelCopy* c, const PixelCopy* fours,
                const PixelCopy* ones, const PixelCopy* end) {
  for (; c != fours; ++c) std::memcpy(base + stride * c->Row + c->Column, px + c->Source, 32);
  for (; c != ones; ++c) std::memcpy(base + stride * c->Row + c->Column, px + c->Source, 16);
  for (; c != end; ++c) base[stride * c->Row + c->Column] = px[c->Source];
}

#if YZ_WIDE_STORES
// Each row of the box as stores of sixteen pixels, each writing only the
// opaque ones: the mask is the top bit of the image's flagged pixels, so a
// row of up to 32 pixels is two loads, two tests and two stores, with
// nothing decided per run. The last store of a row may reach past the box;
// its pixels there are transparent, so nothing is written (and a masked-off
// lane never touches memory).
__attribute__((target("avx512f"))) void DrawWide(uint32_t* firstRow, ptrdiff_t stride, const uint32_t* src,
                                                 ptrdiff_t srcStride, int width, int rows) {
  const __m512i flag = _mm512_set1_epi32(int(0x80000000u));
  const __m512i colour = _mm512_set1_epi32(0x00FFFFFF);
  for (int r = 0; r < rows; ++r) {
    uint32_t* d = firstRow + stride * r;
    const uint32_t* s = src + srcStride * r;
    for (int done = 0; done < width; done += 16) {
      const __m512i v = _mm512_loadu_si512(s + done);
      _mm512_mask_storeu_epi32(d + done, _mm512_test_epi32_mask(v, flag), _mm512_and_si512(v, colour));
    }
  }
}

// The same with AVX2, eight pixels a store. Its masked store takes the top
// bit of each lane as the mask, which is the flag itself.
__attribute__((target("avx2"))) void DrawMasked(uint32_t* firstRow, ptrdiff_t stride, const uint32_t* src,
                                                ptrdiff_t srcStride, int width, int rows) {
  const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
  for (int r = 0; r < rows; ++r) {
    uint32_t* d = firstRow + stride * r;
    const uint32_t* s = src + srcStride * r;
    for (int done = 0; done < width; done += 8) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + done));
      _mm256_maskstore_epi32(reinterpret_cast<int*>(d + done), v, _mm256_and_si256(v, colour));
    }
  }
}
#endif

bool Supports(ImageList::Kernel kernel) {
  if (kernel == ImageList::Kernel::Copies) return true;
#if YZ_WIDE_STORES
  __builtin_cpu_init();
  if (kernel == ImageList::Kernel::WideMaskedStores) return __builtin_cpu_supports("avx512f");
  if (kernel == ImageList::Kernel::MaskedStores) return __builtin_cpu_supports("avx2");
#endif
  return false;
}

// AVX2's masked store is cheap on Intel's cores and was measured cheaper
// than the copies on AMD's AVX-512 one, but earlier AMD cores run it as a
// long microcoded sequence: there, and on AMD cores generally (the newer
// ones take the AVX-512 kernel anyway), the copies stay.
ImageList::Kernel BestKernel() {
  if (Supports(ImageList::Kernel::WideMaskedStores)) return ImageList::Kernel::WideMaskedStores;
#if YZ_WIDE_STORES
  if (Supports(ImageList::Kernel::MaskedStores) && __builtin_cpu_is("intel")) return ImageList::Kernel::MaskedStores;
#endif
  return ImageList::Kernel::Copies;
}

ImageList::Kernel& TheKernel() {
  static ImageList::Kernel kernel = BestKernel();
  return kernel;
}

}  // namespace

ImageList::Kernel ImageList::CurrentKernel() { return TheKernel(); }

bool ImageList::HasKernel(Kernel kernel) { return Supports(kernel); }

bool ImageList::SetKernel(Kernel kernel) {
  if (!HasKernel(kernel)) return false;
  TheKernel() = kernel;
  return true;
}

void ImageList::AddMasked(const Bitmap& image, Colour key) {
  const size_t per = size_t(width_) * size_t(height_);
  const size_t flaggedStride = size_t(width_) + kPad;
  pixels_.resize(pixels_.size() + per, 0);
  flagged_.resize(flagged_.size() + flaggedStride * size_t(height_), 0);
  uint32_t* px = pixels_.data() + per * count_;
  uint32_t* fl = flagged_.data() + flaggedStride * size_t(height_) * count_;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      if (x >= image.Width() || y >= image.Height()) continue;
      const Colour c = image.Row(y)[x] & 0xFFFFFF;
      if (c == (key & 0xFFFFFF)) continue;
      px[size_t(y) * width_ + x] = c;
      fl[flaggedStride * y + x] = c | 0x80000000u;
    }
  auto opaque = [&](int x, int y) { return fl[flaggedStride * y + x] != 0; };
  // The box around the opaque pixels, then their runs, row by row, left to
  // right, placed from the box's top-left corner.
  Rect box{width_, height_, 0, 0};
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (opaque(x, y)) {
        box.Left = std::min(box.Left, x);
        box.Right = std::max(box.Right, x + 1);
        box.Top = std::min(box.Top, y);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  if (box.Left >= box.Right) box = Rect{};
  opaqueBoxes_.push_back(box);
  firstSpan_.push_back(uint32_t(spans_.size()));
  for (int y = box.Top; y < box.Bottom; ++y) {
    for (int x = box.Left; x < box.Right;) {
      if (!opaque(x, y)) {
        ++x;
        continue;
      }
      int end = x;
      while (end < width_ && opaque(end, y)) ++end;
      spans_.push_back(OpaqueRun{uint16_t(y - box.Top), uint16_t(x - box.Left), uint16_t(end - x),
                                 uint32_t(size_t(y) * width_ + x)});
      x = end;
    }
  }
  std::vector<PixelCopy> eights, fours, ones;
  for (size_t k = firstSpan_.back(); k < spans_.size(); ++k) {
    const OpaqueRun& r = spans_[k];
    auto at = [&](int offset) { return PixelCopy{r.Row, uint16_t(r.Start + offset), r.Source + uint32_t(offset)}; };
    if (r.Length >= 8) {
      int i = 0;
      for (; i + 8 <= r.Length; i += 8) eights.push_back(at(i));
      if (i < r.Length) eights.push_back(at(r.Length - 8));
    } else if (r.Length >= 4) {
      fours.push_back(at(0));
      fours.push_back(at(r.Length - 4));
    } else {
      for (int i = 0; i < r.Length; ++i) ones.push_back(at(i));
    }
  }
  Copies range;
  range.First8 = uint32_t(copies_.size());
  copies_.insert(copies_.end(), eights.begin(), eights.end());
  range.First4 = uint32_t(copies_.size());
  copies_.insert(copies_.end(), fours.begin(), fours.end());
  range.First1 = uint32_t(copies_.size());
  copies_.insert(copies_.end(), ones.begin(), ones.end());
  range.End = uint32_t(copies_.size());
  copyRanges_.push_back(range);
  ++count_;
}

void ImageList::Draw(Bitmap& target, int x, int y, int index) const {
  if (index < 0 || index >= count_) return;
  // Only the box around the opaque pixels can change.
  const Rect& box = opaqueBoxes_[size_t(index)];
  const int left = std::max(x + box.Left, 0), top = std::max(y + box.Top, 0);
  const int right = std::min(x + box.Right, target.Width()), bottom = std::min(y + box.Bottom, target.Height());
  if (left >= right || top >= bottom) return;
  target.Damaged(Rect{left, top, right, bottom});

  const size_t per = size_t(width_) * size_t(height_);
  const uint32_t* px = pixels_.data() + per * size_t(index);
  const OpaqueRun* run = spans_.data() + firstSpan_[size_t(index)];
  const OpaqueRun* end =
      spans_.data() + (size_t(index) + 1 < firstSpan_.size() ? firstSpan_[size_t(index) + 1] : spans_.size());
  const ptrdiff_t stride = target.Stride();
  // The clip is decided once: a sprite wholly inside copies its runs as they are.
  const int boxX = x + box.Left, boxY = y + box.Top;
  if (left == boxX && top == boxY && right == x + box.Right && bottom == y + box.Bottom) {
#if YZ_WIDE_STORES
    if (TheKernel() != Kernel::Copies) {
      const ptrdiff_t flaggedStride = width_ + kPad;
      const uint32_t* first = flagged_.data() + flaggedStride * (ptrdiff_t(height_) * index + box.Top) + box.Left;
      const auto draw = TheKernel() == Kernel::WideMaskedStores ? DrawWide : DrawMasked;
      draw(target.Row(boxY) + boxX, stride, first, flaggedStride, box.Right - box.Left, box.Bottom - box.Top);
      return;
    }
#endif
    const Copies& c = copyRanges_[size_t(index)];
    const PixelCopy* all = copies_.data();
    DrawCopies(target.Row(boxY) + boxX, stride, px, all + c.First8, all + c.First4, all + c.First1, all + c.End);
    return;
  }
  for (; run != end; ++run) {
    const int row = boxY + run->Row;
    if (row < top || row >= bottom) continue;
    const int from = std::max(boxX + run->Start, left), to = std::min(boxX + run->Start + run->Length, right);
    if (from >= to) continue;
    CopyRun(target.Row(row) + from, px + run->Source + (from - boxX - run->Start), to - from);
  }
}

Colour ImageList::ImagePixel(int index, int x, int y) const {
  if (index < 0 || index >= count_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[size_t(width_) * height_ * index + size_t(y) * width_ + x];
}

bool ImageList::ImageOpaque(int index, int x, int y) const {
  if (index < 0 || index >= count_ || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return flagged_[(size_t(width_) + kPad) * (size_t(height_) * index + y) + x] != 0;
}

}  // namespace plat
