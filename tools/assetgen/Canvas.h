// Small drawing kit for the generated pictures: plain colour maths, filled
// shapes, a sprite outline pass and a 5 x 7 pixel font. Everything is integer
// arithmetic so that every build writes the same bytes.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/Bitmap.h"

namespace art {

using plat::Bitmap;
using plat::Colour;

constexpr Colour kKey = 0xFF00FF;

// "#RRGGBB" style value into the game's 0xBBGGRR colour.
inline Colour Rgb(uint32_t rrggbb) {
  return plat::RGBColour(int((rrggbb >> 16) & 255), int((rrggbb >> 8) & 255), int(rrggbb & 255));
}

// Scales a colour's brightness by num/256 (above 256 brightens), kept off magenta.
inline Colour Shade(Colour c, int num) {
  auto ch = [&](int v) { return std::clamp(v * num / 256, 0, 255); };
  Colour out = plat::RGBColour(ch(plat::RedOf(c)), ch(plat::GreenOf(c)), ch(plat::BlueOf(c)));
  return out == kKey ? Colour(0xFE00FE) : out;
}

// a + (b - a) * t / 256
inline Colour Mix(Colour a, Colour b, int t) {
  auto ch = [&](int x, int y) { return std::clamp(x + (y - x) * t / 256, 0, 255); };
  Colour out = plat::RGBColour(ch(plat::RedOf(a), plat::RedOf(b)), ch(plat::GreenOf(a), plat::GreenOf(b)),
                               ch(plat::BlueOf(a), plat::BlueOf(b)));
  return out == kKey ? Colour(0xFE00FE) : out;
}

// A drawing surface: a bitmap with an origin, optionally mirrored left-right
// inside a box of width `mirrorW` (used to draw west-facing poses from the
// east-facing drawing code).
struct Pen {
  Bitmap& b;
  int ox = 0, oy = 0;
  int mirrorW = 0;  // 0 = not mirrored

  void Px(int x, int y, Colour c) const {
    if (mirrorW) x = mirrorW - 1 - x;
    b.SetPixel(ox + x, oy + y, c);
  }
  Colour Get(int x, int y) const {
    if (mirrorW) x = mirrorW - 1 - x;
    return b.Pixel(ox + x, oy + y);
  }
  void Rect(int x, int y, int w, int h, Colour c) const {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) Px(x + i, y + j, c);
  }
  void HLine(int x0, int x1, int y, Colour c) const {
    if (x0 > x1) std::swap(x0, x1);
    for (int x = x0; x <= x1; ++x) Px(x, y, c);
  }
  void VLine(int x, int y0, int y1, Colour c) const {
    if (y0 > y1) std::swap(y0, y1);
    for (int y = y0; y <= y1; ++y) Px(x, y, c);
  }
  void Frame(int x, int y, int w, int h, Colour c) const {
    HLine(x, x + w - 1, y, c);
    HLine(x, x + w - 1, y + h - 1, c);
    VLine(x, y, y + h - 1, c);
    VLine(x + w - 1, y, y + h - 1, c);
  }
  // Filled ellipse by its bounding box (inclusive corners, any size).
  void Oval(int x, int y, int w, int h, Colour c) const {
    if (w <= 0 || h <= 0) return;
    // Work in doubled coordinates so even sizes stay symmetric.
    int cx2 = 2 * x + w - 1, cy2 = 2 * y + h - 1;
    long rx = w, ry = h;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) {
        long dx = 2 * i - cx2, dy = 2 * j - cy2;
        if (dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry) Px(i, j, c);
      }
  }
  void Line(int x0, int y0, int x1, int y1, Colour c) const {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      Px(x0, y0, c);
      if (x0 == x1 && y0 == y1) break;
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
};

// Gives every opaque region of the box a one-pixel dark rim on the
// transparent side, so sprites read against any floor.
inline void Outline(Bitmap& b, int x0, int y0, int w, int h, Colour rim) {
  Bitmap copy = b;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      if (copy.Pixel(x, y) != kKey) continue;
      bool near = false;
      const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
      for (int k = 0; k < 4; ++k) {
        int nx = x + dx[k], ny = y + dy[k];
        if (nx < x0 || ny < y0 || nx >= x0 + w || ny >= y0 + h) continue;
        Colour n = copy.Pixel(nx, ny);
        if (n != kKey && n != rim) near = true;
      }
      if (near) b.SetPixel(x, y, rim);
    }
}

// Copies src onto dst at x,y, leaving dst where src is magenta.
inline void Blit(Bitmap& dst, int x, int y, const Bitmap& src) {
  for (int j = 0; j < src.Height(); ++j)
    for (int i = 0; i < src.Width(); ++i) {
      Colour c = src.Pixel(i, j);
      if (c != kKey) dst.SetPixel(x + i, y + j, c);
    }
}

// --- pixel font -------------------------------------------------------------

// Glyph of a character in a 5 x 7 grid: seven rows, bit 4 is the left pixel.
const uint8_t* Glyph(char ch);

// Width in pixels of text at the given scale (6 columns per character).
inline int TextWidth(const std::string& s, int scale) { return int(s.size()) * 6 * scale - scale; }

// Draws text with its top-left at x, y; `shadow` (if not magenta) is drawn one
// scaled pixel down and right first.
void DrawText(Bitmap& b, int x, int y, const std::string& s, int scale, Colour c, Colour shadow = kKey);

}  // namespace art
