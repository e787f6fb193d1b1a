// Off-screen true-colour bitmaps with a small canvas: fill, copy, masked
// image-list draws (ImageList.h), lines and text on an opaque ground.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Colours are kept the way the game writes them: 0x00BBGGRR.
using Colour = uint32_t;

constexpr Colour RGBColour(int r, int g, int b) {
  return (Colour(b & 255) << 16) | (Colour(g & 255) << 8) | Colour(r & 255);
}
constexpr int RedOf(Colour c) { return int(c & 255); }
constexpr int GreenOf(Colour c) { return int((c >> 8) & 255); }
constexpr int BlueOf(Colour c) { return int((c >> 16) & 255); }

constexpr Colour clBlack = 0x000000;
constexpr Colour clWhite = 0xFFFFFF;
constexpr Colour clSilver = 0xC0C0C0;
constexpr Colour clYellow = 0x00FFFF;
constexpr Colour clFuchsia = 0xFF00FF;

// Left, top inclusive; right, bottom exclusive.
struct Rect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

struct FontSpec {
  std::string Name = "ＭＳ ゴシック";
  int Height = 20;  // character height in pixels
  Colour Color = clWhite;
};

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, Colour fill = clBlack);
  // A copy starts with no damage log of its own; a logged bitmap given new
  // pixels by assignment logs the whole of itself.
  Bitmap(const Bitmap& o)
      : BrushColor(o.BrushColor),
        PenColor(o.PenColor),
        Font(o.Font),
        width_(o.width_),
        height_(o.height_),
        stride_(o.stride_),
        pixels_(o.pixels_) {}
  Bitmap(Bitmap&& o) noexcept
      : BrushColor(o.BrushColor),
        PenColor(o.PenColor),
        Font(std::move(o.Font)),
        width_(o.width_),
        height_(o.height_),
        stride_(o.stride_),
        pixels_(std::move(o.pixels_)) {}
  Bitmap& operator=(const Bitmap& o);
  Bitmap& operator=(Bitmap&& o) noexcept;

  void SetSize(int width, int height, Colour fill = clBlack);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  // Rows lie Stride() pixels apart. A width that is a multiple of 64 pixels
  // gets one cache line more per row: rows a power of two bytes apart (the
  // 512-pixel frame's are 2 KiB) fall into a handful of cache sets, and
  // drawing a sprite down such rows was measured three to seven times
  // slower than down padded ones. The padding is never drawn on.
  int Stride() const { return stride_; }
  uint32_t* Row(int y) { return pixels_.data() + size_t(y) * size_t(stride_); }
  const uint32_t* Row(int y) const { return pixels_.data() + size_t(y) * size_t(stride_); }
  // All the rows, Stride() apart, padding included.
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

  // While set, every change of the pixels made through this class or an
  // image list appends the rectangle it touched, clipped to the bitmap, so
  // that a frame can be put back to its ground rectangle by rectangle.
  // Whoever writes through Row() or Pixels() logs with Damaged().
  std::vector<Rect>* DamageLog = nullptr;
  void Damaged(const Rect& r) {
    if (DamageLog) DamageLog->push_back(r);
  }

  // Out-of-range reads answer 0, writes are ignored.
  Colour Pixel(int x, int y) const;
  void SetPixel(int x, int y, Colour c);

  // Canvas state, as the game's drawing code sets it before it draws.
  Colour BrushColor = clWhite;
  Colour PenColor = clBlack;
  FontSpec Font;

  void FillRect(const Rect& r);  // with BrushColor
  void FillRect(const Rect& r, Colour c);
  // Copies src rectangle onto dst rectangle; the game only copies equal
  // sizes, so a size mismatch copies the overlap. Clipped on both sides.
  void CopyRect(const Rect& dst, const Bitmap& src, const Rect& srcRect);
  // Opaque copy of the whole of src with its top-left corner at x, y.
  void Draw(int x, int y, const Bitmap& src);
  // Pen line from (x0, y0) towards (x1, y1), end point excluded.
  void Line(int x0, int y0, int x1, int y1);
  // Text in Font on an opaque ground of BrushColor, top-left at x, y.
  void TextOut(int x, int y, const std::string& utf8);

  bool operator==(const Bitmap& o) const;

 private:
  void LinePixels(int x0, int y0, int x1, int y1);

  int width_ = 0, height_ = 0, stride_ = 0;
  std::vector<uint32_t> pixels_;
};

}  // namespace plat
