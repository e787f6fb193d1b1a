// The two chip sheets: characters on sheet 1; floors, obstacles and items on
// sheet 2. Each picture is a 32 x 48 band cell: picture c of band b sits at
// column c % 16 of band b + c / 16. Which band holds a kind, and how many
// pictures it has, is the table of kinds' to say.
#include <cstdlib>

#include "Assets.h"
#include "graphics/Kinds.h"

namespace art {
namespace {

void Place(Bitmap& sheet, int band, int picture, const Bitmap& pic) {
  band += picture / 16;
  int col = picture % 16;
  sheet.CopyRect({col * 32, band * 48, col * 32 + 32, band * 48 + 48}, pic, {0, 0, 32, 48});
}

// A tiny deterministic hash for textures.
int Noise(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return int((h ^ (h >> 16)) & 255);
}

// --- floors -------------------------------------------------------------

Bitmap FloorTile(int n) {
  Bitmap pic(32, 48, kKey);
  Pen p{pic};
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) {
      int r = Noise(x, y, n);
      Colour c = 0;
      switch (n) {
        case 0: {  // blue-grey office carpet
          Colour base = Rgb(0x4a5a78);
          c = r < 60 ? Shade(base, 230) : r > 220 ? Shade(base, 280) : base;
          if ((x % 16 == 0) || (y % 12 == 0)) c = Shade(c, 240);
          break;
        }
        case 1: {  // grey tiles
          Colour base = Rgb(0xb8bcc4);
          c = r < 40 ? Shade(base, 245) : base;
          if (x % 16 == 15 || y % 12 == 11) c = Rgb(0x8a8e98);
          if (x % 16 == 0 || y % 12 == 0) c = Rgb(0xd4d8de);
          break;
        }
        case 2: {  // wooden planks
          int plank = y / 6;
          Colour base = (plank % 2) ? Rgb(0xa8733f) : Rgb(0x9a6836);
          c = (r % 7 == 0) ? Shade(base, 220) : base;
          if ((x + r % 3) % 11 == 0 && r < 128) c = Shade(base, 230);
          if (y % 6 == 5) c = Rgb(0x6a4322);
          if ((x + plank * 12) % 32 == 0) c = Rgb(0x6a4322);
          break;
        }
        case 3: {  // green carpet
          Colour base = Rgb(0x4f7a52);
          c = r < 70 ? Shade(base, 225) : r > 230 ? Shade(base, 275) : base;
          break;
        }
        case 4: {  // chequered lobby floor
          bool dark = ((x / 8) + (y / 6)) % 2;
          c = dark ? Rgb(0x3c3c48) : Rgb(0xe2dccd);
          if (r > 245) c = Shade(c, 270);
          break;
        }
        case 5: {  // beige linoleum
          Colour base = Rgb(0xd6c7a4);
          c = r < 24 ? Rgb(0xa89870) : r > 240 ? Rgb(0xf0e6cc) : base;
          break;
        }
        case 6: {  // red executive carpet with a gold border pattern
          Colour base = Rgb(0x8a2630);
          c = r < 50 ? Shade(base, 225) : base;
          if ((x % 16 == 8 && y % 12 == 6) || (x % 16 == 7 && y % 12 == 6) || (x % 16 == 8 && y % 12 == 5))
            c = Rgb(0xd8a840);
          break;
        }
        default: {  // raised access-floor panels
          Colour base = Rgb(0x9aa6a0);
          c = r < 30 ? Shade(base, 240) : base;
          if (x % 16 == 0 || y % 12 == 0) c = Rgb(0xc4ccc8);
          if (x % 16 == 15 || y % 12 == 11) c = Rgb(0x6e7a74);
          if ((x % 16 == 3 || x % 16 == 12) && (y % 12 == 3 || y % 12 == 8)) c = Rgb(0x5a625e);
          break;
        }
      }
      p.Px(x, y, c);
    }
  return pic;
}

// --- obstacles ------------------------------------------------------------

// Furniture leaves the floor of its cell open (the game draws the floor of
// the room under every obstacle), and casts a dithered shadow to the lower
// right through which that floor still shows.
void DropShadow(Bitmap& pic) {
  const Bitmap piece = pic;
  const Colour shade = Rgb(0x101018);
  auto solid = [&](int x, int y) { return x >= 0 && y >= 0 && piece.Pixel(x, y) != kKey; };
  for (int y = 1; y < 26; ++y)
    for (int x = 1; x < 32; ++x)
      if (!solid(x, y) && (x + y) % 2 == 0 && (solid(x - 1, y - 1) || solid(x - 2, y - 1))) pic.SetPixel(x, y, shade);
}

// Walls (0-15) and partitions (16-31) join their neighbours: bit 1 north,
// 2 east, 4 south, 8 west.
Bitmap WallPiece(int mask, bool partition) {
  Bitmap pic(32, 48, kKey);
  Pen p{pic};
  bool n = mask & 1, e = mask & 2, s = mask & 4, w = mask & 8;
  if (!partition) {
    const Colour cap = Rgb(0xd8d2c4), capLit = Rgb(0xf2ede2), capDk = Rgb(0xa8a294);
    const Colour face = Rgb(0x8c98a8), faceDk = Rgb(0x6a7686), base = Rgb(0x3a4250);
    int capBottom = s ? 23 : 9;
    p.Rect(0, 0, 32, capBottom + 1, cap);
    for (int y = 0; y <= capBottom; ++y)
      for (int x = 0; x < 32; ++x)
        if (Noise(x, y, 99) < 20) p.Px(x, y, Shade(cap, 240));
    if (!n) p.HLine(0, 31, 0, capLit);
    if (!w) p.VLine(0, 0, capBottom, capLit);
    if (!e) p.VLine(31, 0, capBottom, capDk);
    if (!s) {
      p.HLine(0, 31, capBottom, capDk);
      p.Rect(0, capBottom + 1, 32, 23 - capBottom, face);
      for (int y = capBottom + 1; y < 21; y += 4) p.HLine(0, 31, y, faceDk);
      p.Rect(0, 21, 32, 3, base);
      if (!w) p.VLine(0, capBottom + 1, 23, Shade(face, 280));
      if (!e) p.VLine(31, capBottom + 1, 23, faceDk);
      // Shadow cast on the floor of the row below (seen only at the edge).
      for (int x = 0; x < 32; ++x)
        for (int y = 24; y < 27; ++y)
          if ((x + y) % 2 == 0) p.Px(x, y, Rgb(0x101018));
    }
  } else {
    // Fabric partitions: as solid as walls, a shoulder-high run of padded
    // panels with an aluminium top rail, joined like walls.
    const Colour rail = Rgb(0xc8ccd4), railLit = Rgb(0xeef0f4), railDk = Rgb(0x8a909a);
    const Colour cloth = Rgb(0x5f7f98), clothDk = Rgb(0x4a667c), clothLit = Rgb(0x7896ae), foot = Rgb(0x2a3038);
    int capBottom = s ? 23 : 7;
    // The top, seen from above: fabric between two rails.
    p.Rect(0, 0, 32, capBottom + 1, cloth);
    for (int y = 0; y <= capBottom; ++y)
      for (int x = 0; x < 32; ++x)
        if (Noise(x, y, 77) < 36) p.Px(x, y, clothLit);
    p.HLine(0, 31, 0, n ? cloth : railLit);
    if (!n) p.HLine(0, 31, 1, rail);
    if (!w) p.VLine(0, 0, capBottom, railLit);
    if (!e) p.VLine(31, 0, capBottom, railDk);
    if (!s) {
      p.HLine(0, 31, capBottom, rail);
      p.HLine(0, 31, capBottom - 1, railLit);
      // The padded front, seams every panel, a dark kick strip at the floor.
      p.Rect(0, capBottom + 1, 32, 23 - capBottom, cloth);
      for (int y = capBottom + 1; y < 21; ++y)
        for (int x = 0; x < 32; ++x)
          if (Noise(x, y, 78) < 30) p.Px(x, y, clothDk);
      for (int x : {0, 15, 16, 31}) p.VLine(x, capBottom + 1, 20, x == 16 ? clothLit : clothDk);
      p.Rect(0, 21, 32, 3, foot);
      for (int x = 0; x < 32; ++x)
        for (int y = 24; y < 26; ++y)
          if ((x + y) % 2 == 0) p.Px(x, y, Rgb(0x101018));
    }
  }
  return pic;
}

void Monitor(const Pen& p, int x, int y, int phase) {
  p.Rect(x, y, 10, 8, Rgb(0x2a2a30));
  p.Rect(x + 1, y + 1, 8, 6, phase ? Rgb(0x58a8e8) : Rgb(0x3a78c0));
  p.HLine(x + 2, x + 6, y + 2, Rgb(0xd8f0ff));
  p.HLine(x + 2, x + 4, y + 4, Rgb(0xa8d0f0));
  p.Rect(x + 4, y + 8, 2, 2, Rgb(0x2a2a30));
  p.Rect(x + 2, y + 10, 6, 1, Rgb(0x404048));
}

void Desk(const Pen& p, int x0, int x1) {
  const Colour top = Rgb(0xc8b090), topLit = Rgb(0xe0ccac), front = Rgb(0x8a7a68), dk = Rgb(0x5a4e42);
  p.Rect(x0, 8, x1 - x0 + 1, 8, top);
  p.HLine(x0, x1, 8, topLit);
  p.Rect(x0, 16, x1 - x0 + 1, 8, front);
  p.HLine(x0, x1, 16, dk);
  p.HLine(x0, x1, 23, dk);
}

Bitmap Furniture(int n) {
  Bitmap pic(32, 48, kKey);
  Pen p{pic};
  auto shadowBelow = [&]() {
    for (int x = 1; x < 31; ++x)
      for (int y = 24; y < 26; ++y)
        if ((x + y) % 2 == 0) p.Px(x, y, Rgb(0x101018));
  };
  switch (n) {
    case 0:  // desk with a computer
      Desk(p, 1, 30);
      Monitor(p, 11, 0, 0);
      p.Rect(8, 12, 14, 2, Rgb(0xe8e8ea));  // keyboard
      p.Rect(24, 12, 3, 2, Rgb(0xe8e8ea));
      p.Rect(3, 17, 8, 6, Rgb(0x9a8a78));
      p.Px(6, 19, Rgb(0xd0d0d0));
      break;
    case 1:  // desk with papers and a phone
      Desk(p, 1, 30);
      p.Rect(4, 9, 9, 6, Rgb(0xf8f8f8));
      p.Rect(6, 8, 9, 6, Rgb(0xeeeeee));
      p.HLine(7, 12, 10, Rgb(0x8080a0));
      p.HLine(7, 11, 12, Rgb(0x8080a0));
      p.Rect(20, 9, 7, 5, Rgb(0x303034));
      p.Rect(21, 8, 5, 2, Rgb(0x505058));
      p.Rect(17, 4, 3, 6, Rgb(0xe04040));  // mug
      break;
    case 2:  // left half of a long desk, with a computer
      Desk(p, 1, 31);
      Monitor(p, 12, 0, 1);
      p.Rect(10, 12, 14, 2, Rgb(0xe8e8ea));
      break;
    case 3:  // right half of a long desk, with a lamp and files
      Desk(p, 0, 30);
      p.Line(22, 12, 22, 4, Rgb(0x303038));
      p.Line(22, 4, 17, 2, Rgb(0x303038));
      p.Rect(14, 1, 5, 3, Rgb(0xf0d040));
      p.Rect(3, 7, 4, 8, Rgb(0x3060c0));
      p.Rect(7, 7, 4, 8, Rgb(0xc03030));
      break;
    case 4: {  // bookshelf
      p.Rect(2, 0, 28, 24, Rgb(0x7a5030));
      for (int s = 0; s < 3; ++s) {
        int y = 2 + s * 7;
        p.Rect(4, y, 24, 5, Rgb(0x3a2414));
        for (int b = 0; b < 8; ++b) {
          static const uint32_t cols[6] = {0xc03030, 0x3060c0, 0x40a050, 0xe0c040, 0x8040a0, 0xe0e0e0};
          int h = 3 + Noise(b, s, 7) % 3;
          p.Rect(4 + b * 3, y + 5 - h, 2, h, Rgb(cols[(b + s * 2) % 6]));
        }
      }
      shadowBelow();
      break;
    }
    case 5:  // filing cabinet
      p.Rect(6, 0, 20, 24, Rgb(0x9aa4ae));
      p.VLine(25, 0, 23, Rgb(0x6a747e));
      for (int d = 0; d < 3; ++d) {
        p.HLine(6, 25, 1 + d * 8, Rgb(0xc8d0d8));
        p.Rect(13, 4 + d * 8, 6, 2, Rgb(0x505860));
        p.HLine(6, 25, 7 + d * 8, Rgb(0x6a747e));
      }
      shadowBelow();
      break;
    case 6:  // copier
      p.Rect(3, 4, 26, 20, Rgb(0xe0e0dc));
      p.Rect(3, 4, 26, 4, Rgb(0xb0b0ac));
      p.Rect(5, 5, 14, 2, Rgb(0x404048));
      p.Rect(21, 5, 6, 2, Rgb(0x40c060));
      p.Rect(1, 12, 4, 3, Rgb(0xf8f8f8));  // paper tray
      p.Rect(5, 12, 22, 1, Rgb(0x9a9a96));
      p.Rect(5, 17, 22, 1, Rgb(0x9a9a96));
      p.Rect(14, 9, 4, 1, Rgb(0x707070));
      shadowBelow();
      break;
    case 7:  // potted plant
      p.Oval(5, 0, 22, 16, Rgb(0x2f7a38));
      p.Oval(8, 2, 10, 7, Rgb(0x4aa050));
      p.Oval(17, 5, 7, 6, Rgb(0x3a8a44));
      p.Rect(10, 14, 12, 9, Rgb(0xb06030));
      p.HLine(9, 22, 14, Rgb(0xd08050));
      shadowBelow();
      break;
    case 8:  // water cooler
      p.Oval(10, 0, 12, 10, Rgb(0x90c8f0));
      p.Oval(12, 2, 4, 4, Rgb(0xe0f4ff));
      p.Rect(9, 9, 14, 15, Rgb(0xe8e8ec));
      p.Rect(12, 12, 3, 2, Rgb(0x3060e0));
      p.Rect(17, 12, 3, 2, Rgb(0xe03030));
      p.Rect(11, 16, 10, 1, Rgb(0xa0a0a8));
      shadowBelow();
      break;
    case 9:  // lockers
      p.Rect(1, 0, 30, 24, Rgb(0x5a7aa0));
      for (int i = 0; i < 3; ++i) {
        p.VLine(1 + i * 10, 0, 23, Rgb(0x3a5070));
        for (int y = 3; y < 9; y += 2) p.HLine(4 + i * 10, 8 + i * 10, y, Rgb(0x3a5070));
        p.Rect(8 + i * 10, 13, 1, 3, Rgb(0xd0d0d0));
      }
      p.VLine(30, 0, 23, Rgb(0x3a5070));
      shadowBelow();
      break;
    case 10: {  // window in the wall
      Bitmap w = WallPiece(10, false);
      pic = w;
      Pen q{pic};
      q.Rect(3, 2, 26, 17, Rgb(0x505a68));
      q.Rect(4, 3, 24, 15, Rgb(0x8ac8f0));
      q.Line(6, 15, 12, 5, Rgb(0xd0f0ff));
      q.Line(14, 16, 20, 6, Rgb(0xc0e8ff));
      q.VLine(16, 3, 17, Rgb(0x505a68));
      q.HLine(4, 27, 10, Rgb(0x505a68));
      return pic;
    }
    case 11:  // whiteboard
      p.Rect(2, 1, 28, 17, Rgb(0x9098a0));
      p.Rect(3, 2, 26, 15, Rgb(0xf8f8f8));
      p.Line(6, 12, 12, 6, Rgb(0x3050c0));
      p.Line(12, 6, 16, 10, Rgb(0x3050c0));
      p.Line(16, 10, 24, 4, Rgb(0xd03030));
      p.HLine(5, 11, 14, Rgb(0x40a040));
      p.VLine(5, 18, 23, Rgb(0x606068));
      p.VLine(26, 18, 23, Rgb(0x606068));
      break;
    case 12:  // vending machine
      p.Rect(4, 0, 24, 24, Rgb(0xc83838));
      p.Rect(6, 2, 14, 12, Rgb(0x203040));
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j) p.Rect(7 + i * 3, 3 + j * 6, 2, 4, Rgb(i % 2 ? 0xf0d040 : 0x40b0f0));
      p.Rect(22, 4, 4, 6, Rgb(0xe0e0e0));
      p.Rect(7, 17, 12, 4, Rgb(0x202020));
      shadowBelow();
      break;
    case 13:  // sofa
      p.Rect(1, 4, 30, 8, Rgb(0x6a3a5a));
      p.Rect(1, 12, 30, 10, Rgb(0x8a4a74));
      p.Rect(1, 6, 4, 16, Rgb(0x5a2a4a));
      p.Rect(27, 6, 4, 16, Rgb(0x5a2a4a));
      p.VLine(16, 12, 20, Rgb(0x6a3a5a));
      shadowBelow();
      break;
    case 14:  // cardboard boxes
      p.Rect(2, 8, 16, 15, Rgb(0xc09458));
      p.HLine(2, 17, 12, Rgb(0x9a7040));
      p.Rect(14, 2, 15, 13, Rgb(0xd0a468));
      p.HLine(14, 28, 6, Rgb(0xa87c48));
      p.Rect(18, 15, 12, 8, Rgb(0xb88a50));
      p.Rect(6, 16, 5, 3, Rgb(0xf0f0f0));
      shadowBelow();
      break;
    default:  // meeting table
      p.Rect(0, 6, 32, 12, Rgb(0x6a4a30));
      p.HLine(0, 31, 6, Rgb(0x8a6a48));
      p.Rect(0, 18, 32, 4, Rgb(0x4a3220));
      p.Rect(6, 9, 6, 4, Rgb(0xf0f0f0));
      p.Rect(20, 8, 3, 4, Rgb(0xf0f0f0));
      p.Rect(24, 9, 2, 3, Rgb(0x50a0e0));
      break;
  }
  DropShadow(pic);
  return pic;
}

// --- items ----------------------------------------------------------------

const Colour kItemRim = Rgb(0x201818);

// Finishes an item picture: rim, a small shadow below.
void ItemFinish(Bitmap& pic, int bob) {
  Pen p{pic};
  Outline(pic, 0, 0, 32, 48, kItemRim);
  for (int x = 10; x < 22; ++x)
    for (int y = 22; y < 25; ++y)
      if ((x + y) % 2 == 0 && pic.Pixel(x, y) == kKey && !(bob == 0 && y == 22)) p.Px(x, y, Rgb(0x101018));
}

void Sparkle(const Pen& p, int x, int y, Colour c) {
  p.Px(x, y, Rgb(0xffffff));
  p.Px(x - 1, y, c);
  p.Px(x + 1, y, c);
  p.Px(x, y - 1, c);
  p.Px(x, y + 1, c);
}

Bitmap PaperItem(int f) {
  Bitmap pic(32, 48, kKey);
  Pen p{pic};
  int bob = (f == 1 || f == 2) ? 1 : 0;
  int y = 5 - bob;
  p.Rect(9, y, 14, 16, Rgb(0xfafaf6));
  p.Rect(11, y + 2, 14, 16, Rgb(0xe4e4dc));  // the sheet beneath
  p.Rect(9, y, 14, 16, Rgb(0xffffff));
  for (int k = 0; k < 5; ++k) p.HLine(11, k == 4 ? 16 : 20, y + 4 + k * 2, Rgb(0x7080a8));
  p.Rect(11, y + 1, 5, 2, Rgb(0xd03030));  // stamp
  p.Px(20, y + 12, Rgb(0xd03030));
  p.Px(19, y + 13, Rgb(0xd03030));
  p.Px(21, y + 13, Rgb(0xd03030));
  p.Px(20, y + 14, Rgb(0xd03030));
  // corner folds back and forth
  if (f == 2 || f == 3) {
    p.Rect(19, y, 4, 3, Rgb(0xdcdcd4));
    p.Px(22, y, kKey);
  }
  ItemFinish(pic, bob);
  Sparkle(p, 6 + f * 6, 3 + (f % 2) * 2, Rgb(0xfff080));
  return pic;
}

// The order number a paper wears for a first-time player: a small blue tag
// with a white digit on the paper's lower right corner, readable at 1x.
Bitmap PaperNumber(int n) {
  Bitmap pic(32, 48, kKey);
  Pen p{pic};
  const int x = 19, y = 11, w = 11, h = 13;
  const Colour rim = Rgb(0x101830), tag = Rgb(0x2850b8), lit = Rgb(0x5a84e0);
  p.Rect(x, y, w, h, rim);
  p.Rect(x + 1, y + 1, w - 2, h - 2, tag);
  p.HLine(x + 1, x + w - 2, y + 1, lit);
  // rounded corners
  for (int cx : {x, x + w - 1})
    for (int cy : {y, y + h - 1}) p.Px(cx, cy, kKey);
  DrawText(pic, x + 3, y + 3, std::string(1, char('1' + n)), 1, Rgb(0xffffff));
  return pic;
}

// A soft warm glow under the next paper to take, breathing with the item
// frames: a dotted ring of light that grows and shrinks by a pixel.
Bitmap PaperGlow(int f) {
  Bitmap pic(32, 48, kKey);
  Pen p{pic};
  static const int grow[4] = {0, 1, 2, 1};
  int g = grow[f];
  // Doubled coordinates keep the ring symmetric about the paper's middle.
  const int cx2 = 33, cy2 = 25;
  long rx = 14 + g, ry = 11 + g;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) {
      long dx = 2 * x - cx2, dy = 2 * y - cy2;
      // d is the distance from the middle in quarters of the radius
      long d = (dx * dx * 16) / (4 * rx * rx) + (dy * dy * 16) / (4 * ry * ry);
      if (d > 16) continue;
      // A solid golden rim that reads on light and dark floors alike, and a
      // dotted light inside it.
      if (d >= 15) p.Px(x, y, Rgb(0xc88a10));
      else if (d >= 12) p.Px(x, y, Rgb(0xffe050));
      else if (d >= 9 && (x + y) % 2 == 0) p.Px(x, y, Rgb(0xfff4b0));
    }
  return pic;
}

Bitmap CakeItem(int look, int f) {
  Bitmap pic(32, 48, kKey);
  Pen p{pic};
  static const uint32_t sponge[4] = {0xf4e0a8, 0x6a3a22, 0xd8e8b0, 0xf4e0a8};
  static const uint32_t cream[4] = {0xfffaf4, 0x8a4a2a, 0x9ac878, 0xe8d8f8};
  static const uint32_t fruit[4] = {0xe82838, 0xf8f0e0, 0xe82838, 0x4a3aa0};
  int bob = (f == 1 || f == 2) ? 1 : 0;
  int y = 8 - bob;
  // plate
  p.Oval(6, y + 11, 20, 5, Rgb(0xf0f4f8));
  // wedge: top face, then front layers
  p.Rect(9, y + 2, 14, 4, Rgb(cream[look]));
  p.Rect(9, y + 6, 14, 7, Rgb(sponge[look]));
  p.HLine(9, 22, y + 9, Rgb(cream[look]));
  p.HLine(9, 22, y + 6, Shade(Rgb(cream[look]), 220));
  // fruit on top
  p.Oval(13, y - 2, 6, 6, Rgb(fruit[look]));
  p.Px(15, y - 1, Rgb(0xffffff));
  p.Rect(15, y - 3, 2, 1, Rgb(0x40a040));
  if (look == 1) {
    p.HLine(10, 21, y + 3, Rgb(0x4a2414));
  }
  ItemFinish(pic, bob);
  Sparkle(p, 8 + f * 5, 4 + (f % 2) * 3, Rgb(0xfff0a0));
  return pic;
}

// The three teapots of the cake chain: green glazed, black lacquer with gold,
// and cast iron. Each has what makes a teapot read as one at 1x (a lid with a
// knob, a spout on the right, a handle on the left) and stands on a pale
// saucer, so that even the dark ones keep their outline on the dark carpets.
Bitmap TeaWareItem(int look, int f) {
  Bitmap pic(32, 48, kKey);
  Pen p{pic};
  int bob = (f == 1 || f == 2) ? 1 : 0;
  int y = 5 - bob;
  static const uint32_t bodies[3] = {0x4a8a5a, 0x1c1418, 0x4a4c56};
  static const uint32_t lights[3] = {0x8ac89a, 0x8a7880, 0x9a9cac};
  static const uint32_t trims[3] = {0xe8e0c0, 0xe0b040, 0xc08a40};
  const Colour body = Rgb(bodies[look]), lit = Rgb(lights[look]), trim = Rgb(trims[look]);
  // saucer
  p.Oval(5, y + 15, 22, 6, Rgb(0xe8dcc0));
  p.HLine(8, 23, y + 19, Rgb(0xb8a888));
  // spout, then handle, then the body over their roots
  p.Line(21, y + 12, 27, y + 5, body);
  p.Line(22, y + 13, 28, y + 6, body);
  p.Line(21, y + 13, 27, y + 6, body);
  p.Px(28, y + 5, lit);
  if (look == 2) {
    // an iron pot carries its handle over the lid
    p.Line(9, y + 5, 12, y - 1, trim);
    p.HLine(12, 19, y - 1, trim);
    p.Line(19, y - 1, 22, y + 5, trim);
  } else {
    p.Oval(3, y + 6, 7, 8, body);
    p.Oval(5, y + 8, 3, 4, kKey);
  }
  p.Oval(7, y + 5, 17, 13, body);
  p.Oval(10, y + 7, 4, 3, lit);
  p.Px(11, y + 11, lit);
  // lid and knob
  p.Oval(11, y + 3, 10, 4, Shade(body, look == 1 ? 300 : 200));
  p.Rect(14, y + 1, 4, 2, trim);
  // a band round the shoulder: glaze, gold, or the pot's pattern of studs
  if (look == 2) {
    for (int i = 0; i < 4; ++i) p.Px(10 + i * 4, y + 10, lit);
  } else {
    p.HLine(9, 22, y + 9, trim);
  }
  ItemFinish(pic, bob);
  // steam puff rises with the frames
  int sy = y - 2 - f;
  if (sy >= 0) {
    p.Px(16 + (f & 1), sy, Rgb(0xf0f0f0));
    p.Px(17 - (f & 1), sy + 1, Rgb(0xd8d8e0));
  }
  Sparkle(p, 24 - f * 4, 3 + (f & 1) * 3, Rgb(0xa0ffa0));
  return pic;
}

Bitmap YunomiItem(int f) {
  Bitmap pic(32, 48, kKey);
  Pen p{pic};
  int y = 7;
  const Colour body = Rgb(0xd8c8a0), glaze = Rgb(0x5a7a9a);
  p.Rect(11, y + 2, 10, 12, body);
  p.Oval(11, y + 11, 10, 4, body);
  p.Oval(11, y, 10, 4, Rgb(0x4a8a3a));  // green tea
  p.HLine(11, 20, y + 6, glaze);
  p.HLine(11, 20, y + 7, glaze);
  p.Px(13, y + 9, glaze);
  p.Px(17, y + 10, glaze);
  p.VLine(12, y + 3, y + 12, Shade(body, 280));
  ItemFinish(pic, 0);
  // rising steam, three wisps cycling
  for (int k = 0; k < 3; ++k) {
    int sy = y - 2 - ((f + k) % 4) * 2;
    int sx = 13 + k * 3 + (((f + k) % 2) ? 1 : 0);
    if (sy >= 0) {
      p.Px(sx, sy, Rgb(0xf8f8f8));
      p.Px(sx, sy - 1, Rgb(0xe0e0e8));
    }
  }
  Sparkle(p, 6 + (f % 2) * 20, 4 + f * 2, Rgb(0x80e0ff));
  return pic;
}

// Four value classes, more precious as they rise: bronze, silver, gold coins
// and a jewel; the frames turn the piece.
Bitmap ScoreItemPicture(int cls, int f) {
  Bitmap pic(32, 48, kKey);
  Pen p{pic};
  static const int widths[4] = {12, 8, 2, 8};
  int w = widths[f];
  if (cls < 3) {
    const int y = 5;
    static const uint32_t base[3] = {0xb8743a, 0xc8ccd4, 0xf0c030};
    static const uint32_t lit[3] = {0xe8a468, 0xf8f8ff, 0xfff0a0};
    Colour c = Rgb(base[cls]), l = Rgb(lit[cls]), dk = Shade(Rgb(base[cls]), 170);
    int size = 12 + cls * 1;
    int x0 = 16 - w / 2 - (size - 12) / 2;
    int ww = w + (size - 12);
    if (ww < 2) ww = 2;
    p.Oval(x0, y + 1, ww, size, dk);
    p.Oval(x0, y, ww, size, c);
    if (ww > 4) {
      p.Oval(x0 + 2, y + 2, ww - 4, size - 4, l);
      p.Oval(x0 + 3, y + 3, ww - 6, size - 6, c);
      if (ww >= 10) {
        p.VLine(16, y + 4, y + size - 5, dk);
        p.HLine(15, 17, y + 4, dk);
        p.HLine(15, 17, y + size - 5, dk);
      }
    } else {
      p.VLine(x0, y, y + size - 1, l);
    }
    if (cls == 2) {
      Sparkle(p, 8 + f * 5, 4, Rgb(0xfff080));
      Sparkle(p, 24 - f * 3, 16, Rgb(0xfff080));
    }
    if (cls == 1) Sparkle(p, 10 + f * 4, 4, Rgb(0xe0e8ff));
    if (cls == 0 && f >= 2) p.Px(10 + f * 3, 4, Rgb(0xffe0c0));
  } else {
    // A five-pointed star, gold with a red heart, turning: warm colours and a
    // pointed outline that no flame or hazard has.
    const Colour c = Rgb(0xffd030), l = Rgb(0xfff4a0), dk = Rgb(0xc07810), core = Rgb(0xe83850);
    static const int squash[4] = {256, 160, 64, 160};
    int k = squash[f];
    const int cx = 16, cy = 12;
    // Point-in-star by the five outer and inner corners, scaled sideways.
    static const int ox[10] = {0, 3, 9, 4, 6, 0, -6, -4, -9, -3};
    static const int oy[10] = {-9, -3, -3, 2, 9, 5, 9, 2, -3, -3};
    auto inside = [&](int x, int y) {
      bool in = false;
      for (int i = 0, j = 9; i < 10; j = i++) {
        long xi = cx * 256 + ox[i] * k, yi = cy + oy[i], xj = cx * 256 + ox[j] * k, yj = cy + oy[j];
        long px = x * 256 + 128;
        if ((yi > y) != (yj > y) && px < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
      }
      return in;
    };
    for (int y = 1; y < 23; ++y)
      for (int x = 2; x < 30; ++x)
        if (inside(x, y)) p.Px(x, y, y < cy - 1 ? l : y > cy + 3 ? dk : c);
    if (k > 100) p.Rect(cx - 1, cy - 1, 2, 2, core);
    Sparkle(p, 6 + f * 5, 3, Rgb(0xffffff));
    Sparkle(p, 25 - f * 4, 16 + (f & 1) * 3, Rgb(0xfff0a0));
  }
  ItemFinish(pic, 0);
  return pic;
}

Bitmap FireBallItem(int f) {
  Bitmap pic(32, 48, kKey);
  Pen p{pic};
  const Colour outer = Rgb(0x2a70e0), mid = Rgb(0x48b0ff), inner = Rgb(0xb0e8ff), core = Rgb(0xffffff);
  int sway = (f == 1) ? 1 : (f == 3) ? -1 : 0;
  int h = f % 2 ? 18 : 16;
  // flame body: a drop shape, tip swaying
  for (int j = 0; j < h; ++j) {
    int y = 22 - j;
    int half = j < 8 ? 6 - (8 - j) / 3 : 6 - (j - 8) * 6 / (h - 8);
    int cx = 16 + sway * j / 8;
    if (half < 0) continue;
    p.HLine(cx - half, cx + half, y, outer);
    if (half > 2) p.HLine(cx - half + 2, cx + half - 2, y, mid);
    if (half > 4 && j < 10) p.HLine(cx - half + 4, cx + half - 4, y, inner);
  }
  p.Px(16, 18, core);
  p.Px(16, 17, core);
  // embers
  p.Px(10 + f * 3, 4 + (f % 2) * 2, mid);
  p.Px(22 - f * 2, 2 + f, inner);
  Outline(pic, 0, 0, 32, 48, Rgb(0x102040));
  return pic;
}

}  // namespace

Bitmap MakeChips1(const Sources& src) {
  Bitmap sheet(512, 768, kKey);
  for (const KindRow& k : Kinds)
    if (k.Sheet == 1)
      for (int n = 0; n < k.Pictures; ++n) Place(sheet, k.Band, n, CharacterPicture(src, k.Name, n));
  return sheet;
}

Bitmap MakeChips2(const Sources& src) {
  Bitmap sheet(512, 672, kKey);
  // Characters are drawn on the first sheet while it has room.
  for (const KindRow& k : Kinds)
    if (k.Sheet == 2 && (k.Group == KindGroup::Player || k.Group == KindGroup::Enemy))
      for (int n = 0; n < k.Pictures; ++n) Place(sheet, k.Band, n, CharacterPicture(src, k.Name, n));
  constexpr int floor = KindOf(KindCode::Floor).Band, obstacle = KindOf(KindCode::Obstacle).Band;
  constexpr int tyaki = KindOf(KindCode::Tyaki).Band, yunomi = KindOf(KindCode::Yunomi).Band;
  constexpr int score = KindOf(KindCode::ScoreItem).Band, fire = KindOf(KindCode::FireBall).Band;
  constexpr int cake = KindOf(KindCode::Shortcake).Band, paper = KindOf(KindCode::Paper).Band;
  for (int n = 0; n < 8; ++n) Place(sheet, floor, n, FloorTile(n));
  for (int n = 0; n < 16; ++n) Place(sheet, obstacle, n, WallPiece(n, false));
  for (int n = 0; n < 16; ++n) Place(sheet, obstacle, 16 + n, WallPiece(n, true));
  for (int n = 0; n < 16; ++n) Place(sheet, obstacle, 32 + n, Furniture(n));
  for (int g = 0; g < 3; ++g)
    for (int f = 0; f < 4; ++f) Place(sheet, tyaki, g * 4 + f, TeaWareItem(g, f));
  for (int f = 0; f < 4; ++f) Place(sheet, yunomi, f, YunomiItem(f));
  for (int g = 0; g < 4; ++g)
    for (int f = 0; f < 4; ++f) Place(sheet, score, g * 4 + f, ScoreItemPicture(g, f));
  for (int f = 0; f < 4; ++f) Place(sheet, fire, f, FireBallItem(f));
  for (int g = 0; g < 4; ++g)
    for (int f = 0; f < 4; ++f) Place(sheet, cake, g * 4 + f, CakeItem(g, f));
  for (int f = 0; f < 4; ++f) Place(sheet, paper, f, PaperItem(f));
  // After the papers: their order numbers, then the glow of the next one.
  constexpr int marks = KindOf(KindCode::Paper).Pictures;
  for (int n = 0; n < 4; ++n) Place(sheet, paper, marks + n, PaperNumber(n));
  for (int f = 0; f < 4; ++f) Place(sheet, paper, marks + 4 + f, PaperGlow(f));
  return sheet;
}

}  // namespace art
