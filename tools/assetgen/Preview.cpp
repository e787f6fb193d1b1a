// A composed play frame for looking at the art together: a small office drawn
// in the game's order (cells row by row, then items, then characters, each
// followed by the upper half of the cell below it).
#include <string>
#include <vector>

#include "Assets.h"

namespace art {
namespace {

// Picture n of a list starting at `band`, drawn with transparency; `upper`
// draws only its upper half.
void DrawPic(Bitmap& dst, const Bitmap& sheet, int band, int n, int x, int y, bool upper = false) {
  int b = band + n / 16, c = n % 16;
  for (int j = 0; j < (upper ? 24 : 48); ++j)
    for (int i = 0; i < 32; ++i) {
      Colour col = sheet.Pixel(c * 32 + i, b * 48 + j);
      if (col != kKey) dst.SetPixel(x + i, y + j, col);
    }
}

}  // namespace

Bitmap PreviewFrame(const Sources& src) {
  Bitmap s1 = MakeChips1(src), s2 = MakeChips2(src);
  // W wall (joins worked out), . carpet, , tiles, D desk+pc, d desk, P plant,
  // C copier, S shelf, L lockers, p partition, w window, c cooler
  const std::vector<std::string> map = {"WWWWwWWWWWWwWWWW", "W..............W", "W.DD..S..pppp..W", "W.........p....W",
                                        "W..d..P..,,,,..W", "W.......,,,,,..W", "W..C.....,,....W", "WWWWWW..WWWWWWWW",
                                        "W..............W", "W.DD.c...L..D..W", "W..............W", "W..............W",
                                        "W..............W", "W..............W", "W..............W", "WWWWWWWWWWWWWWWW"};
  auto isWall = [&](int c, int r) {
    if (c < 0 || r < 0 || c > 15 || r > 15) return false;
    char ch = map[size_t(r)][size_t(c)];
    return ch == 'W' || ch == 'w';
  };
  auto isPart = [&](int c, int r) { return c >= 0 && r >= 0 && c < 16 && r < 16 && map[size_t(r)][size_t(c)] == 'p'; };
  auto cellPic = [&](int c, int r, bool& floor) {
    char ch = map[size_t(r)][size_t(c)];
    floor = false;
    switch (ch) {
      case 'W':
        return (isWall(c, r - 1) ? 1 : 0) | (isWall(c + 1, r) ? 2 : 0) | (isWall(c, r + 1) ? 4 : 0) |
               (isWall(c - 1, r) ? 8 : 0);
      case 'w': return 42;
      case 'p':
        return 16 + ((isPart(c, r - 1) ? 1 : 0) | (isPart(c + 1, r) ? 2 : 0) | (isPart(c, r + 1) ? 4 : 0) |
                     (isPart(c - 1, r) ? 8 : 0));
      case 'D': return c % 2 ? 35 : 34;
      case 'd': return 33;
      case 'P': return 39;
      case 'C': return 38;
      case 'S': return 36;
      case 'L': return 41;
      case 'c': return 40;
      case ',': floor = true; return 1;
      default: floor = true; return 0;
    }
  };
  Bitmap frame(512, 432, 0);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      bool floor;
      int n = cellPic(c, r, floor);
      // The game draws the room's floor under every obstacle; here it is the carpet.
      if (!floor) DrawPic(frame, s2, 0, 0, c * 32, r * 24);
      DrawPic(frame, s2, floor ? 0 : 1, n, c * 32, r * 24);
    }
  frame.FillRect({0, 388, 512, 432}, 0x633F0C);
  auto coverBelow = [&](int c, int r) {
    if (r + 1 > 15) return;
    bool floor;
    int n = cellPic(c, r + 1, floor);
    if (!floor) DrawPic(frame, s2, 1, n, c * 32, (r + 1) * 24, true);
  };
  struct Thing {
    int band, n, c, r;
    bool sheet1;
  };
  const Thing things[] = {
      {13, 0, 4, 3, false},  {6, 8, 11, 5, false}, {8, 0, 6, 10, false},  {4, 4, 2, 12, false}, {5, 0, 13, 12, false},
      {7, 1, 9, 13, false},  {6, 13, 3, 5, false}, {0, 4, 7, 5, true},    {0, 17, 3, 1, true},  {14, 8, 2, 3, true},
      {4, 12, 10, 3, true},  {5, 20, 8, 10, true}, {8, 24, 5, 11, true},  {10, 4, 12, 8, true}, {13, 4, 2, 10, true},
      {15, 0, 13, 11, true}, {0, 52, 9, 1, true},  {0, 46, 12, 13, true},
  };
  for (const Thing& t : things) {
    DrawPic(frame, t.sheet1 ? s1 : s2, t.band, t.n, t.c * 32, t.r * 24);
    coverBelow(t.c, t.r);
  }
  return frame;
}

}  // namespace art
