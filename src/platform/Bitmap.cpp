/*
 * Implements the bitmap's pixel store and its drawing calls. Pixels sit in one vector with rows
 * Stride() apart, and every call clips to the bitmap before it writes. Each call that changes
 * pixels reports its clipped rectangle once through Damaged(). Line switches the log off while it
 * plots, so that only its bounding box is logged.
 */
#include "platform/Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace plat {

Bitmap::Bitmap(int width, int height, Colour fill) { SetSize(width, height, fill); }

Bitmap& Bitmap::operator=(const Bitmap& o) {
  if (this == &o) return *this;
  BrushColor = o.BrushColor;
  PenColor = o.PenColor;
  Font = o.Font;
  width_ = o.width_;
  height_ = o.height_;
  stride_ = o.stride_;
  pixels_ = o.pixels_;
  // DamageLog is not taken from o, so this bitmap keeps its own log and records its new full size.
  Damaged(Rect{0, 0, width_, height_});
  return *this;
}

Bitmap& Bitmap::operator=(Bitmap&& o) noexcept {
  if (this == &o) return *this;
  BrushColor = o.BrushColor;
  PenColor = o.PenColor;
  Font = std::move(o.Font);
  width_ = o.width_;
  height_ = o.height_;
  stride_ = o.stride_;
  pixels_ = std::move(o.pixels_);
  Damaged(Rect{0, 0, width_, height_});
  return *this;
}

void Bitmap::SetSize(int width, int height, Colour fill) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  // A 512-pixel width gets a 528-pixel stride (16 pixels, 64 bytes more); a width of 100 keeps a
  // stride of 100.
  stride_ = width_ > 0 && width_ % 64 == 0 ? width_ + 16 : width_;
  pixels_.assign(size_t(stride_) * size_t(height_), fill);
  Damaged(Rect{0, 0, width_, height_});
}

Colour Bitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return Row(y)[x];
}

void Bitmap::SetPixel(int x, int y, Colour c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Row(y)[x] = c;
  Damaged(Rect{x, y, x + 1, y + 1});
}

bool Bitmap::operator==(const Bitmap& o) const {
  if (width_ != o.width_ || height_ != o.height_) return false;
  // Compared row by row, width pixels each, so the padding, which keeps SetSize's fill colour,
  // never takes part.
  for (int y = 0; y < height_; ++y)
    if (std::memcmp(Row(y), o.Row(y), size_t(width_) * sizeof(uint32_t)) != 0) return false;
  return true;
}

void Bitmap::FillRect(const Rect& r) { FillRect(r, BrushColor); }

void Bitmap::FillRect(const Rect& r, Colour c) {
  int l = std::max(0, r.Left), t = std::max(0, r.Top);
  int rr = std::min(width_, r.Right), b = std::min(height_, r.Bottom);
  // Example: r {-5, 0, 120, 2} on a 100-wide bitmap fills x 0 to 99. A rectangle wholly outside
  // the bitmap returns here without logging.
  if (l >= rr || t >= b) return;
  for (int y = t; y < b; ++y) std::fill(Row(y) + l, Row(y) + rr, c);
  Damaged(Rect{l, t, rr, b});
}

void Bitmap::CopyRect(const Rect& dst, const Bitmap& src, const Rect& srcRect) {
  int w = std::min(dst.Width(), srcRect.Width());
  int h = std::min(dst.Height(), srcRect.Height());
  int dx = dst.Left, dy = dst.Top, sx = srcRect.Left, sy = srcRect.Top;
  // Clip against the source, then the target, moving both origins together.
  if (sx < 0) {
    dx -= sx;
    w += sx;
    sx = 0;
  }
  if (sy < 0) {
    dy -= sy;
    h += sy;
    sy = 0;
  }
  // E.g. dst {-3, 0, 7, 4} from srcRect {0, 0, 10, 4}: w starts at 10, and this clip makes sx 3, w
  // 7 and dx 0.
  if (dx < 0) {
    sx -= dx;
    w += dx;
    dx = 0;
  }
  if (dy < 0) {
    sy -= dy;
    h += dy;
    dy = 0;
  }
  w = std::min({w, src.width_ - sx, width_ - dx});
  h = std::min({h, src.height_ - sy, height_ - dy});
  if (w <= 0 || h <= 0) return;
  Damaged(Rect{dx, dy, dx + w, dy + h});
  if (&src == this) {
    // Overlapping copies within one bitmap: go in the safe direction.
    if (dy > sy) {
      for (int y = h - 1; y >= 0; --y) std::memmove(Row(dy + y) + dx, src.Row(sy + y) + sx, size_t(w) * 4);
    } else {
      for (int y = 0; y < h; ++y) std::memmove(Row(dy + y) + dx, src.Row(sy + y) + sx, size_t(w) * 4);
    }
    return;
  }
  for (int y = 0; y < h; ++y) std::memcpy(Row(dy + y) + dx, src.Row(sy + y) + sx, size_t(w) * 4);
}

void Bitmap::Draw(int x, int y, const Bitmap& src) {
  CopyRect(Rect{x, y, x + src.Width(), y + src.Height()}, src, Rect{0, 0, src.Width(), src.Height()});
}

void Bitmap::Line(int x0, int y0, int x1, int y1) {
  // One entry for the whole line, not one per pixel.
  const Rect box{std::max(0, std::min(x0, x1)), std::max(0, std::min(y0, y1)), std::min(width_, std::max(x0, x1) + 1),
                 std::min(height_, std::max(y0, y1) + 1)};
  // The box counts the end point too, though that point is not drawn.
  std::vector<Rect>* log = DamageLog;
  DamageLog = nullptr;
  LinePixels(x0, y0, x1, y1);
  DamageLog = log;
  if (box.Left < box.Right && box.Top < box.Bottom) Damaged(box);
}

void Bitmap::LinePixels(int x0, int y0, int x1, int y1) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // With err starting at dx + dy (dy negative), tracing (0,0) to (3,1) gives dx 3, dy -1, err 2.
  // It plots (0,0), (1,0) and (2,1), then stops at (3,1). Equal end points plot nothing.
  int err = dx + dy;
  for (;;) {
    if (x0 == x1 && y0 == y1) break;  // the end point is not drawn
    SetPixel(x0, y0, PenColor);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace plat
