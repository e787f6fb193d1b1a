// Full-window screens, status-strip pictures, the spotlight, the select menu
// sheet and the icons.
#include <cmath>
#include <cstdio>
#include <vector>

#include "Assets.h"
#include "platform/Bmp.h"

namespace art {
namespace {

bool Save(const std::string& path, const Bitmap& b) {
  if (plat::SaveBmp(path, b)) return true;
  std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
  return false;
}

// Text with a dark rim all round, for titles over busy pictures.
void RimText(Bitmap& b, int x, int y, const std::string& s, int scale, Colour c, Colour rim) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx || dy) DrawText(b, x + dx * scale, y + dy * scale, s, scale, rim);
  DrawText(b, x, y, s, scale, c);
}

void Centred(Bitmap& b, int y, const std::string& s, int scale, Colour c, Colour rim) {
  RimText(b, (b.Width() - TextWidth(s, scale)) / 2, y, s, scale, c, rim);
}

// A vertical gradient between two colours over rows y0..y1.
void Gradient(Bitmap& b, int y0, int y1, Colour top, Colour bottom) {
  for (int y = y0; y < y1; ++y)
    b.FillRect({0, y, b.Width(), y + 1}, Mix(top, bottom, (y - y0) * 256 / std::max(1, y1 - y0)));
}

// A character picture scaled up onto a screen (magenta stays see-through).
void BigSprite(Bitmap& b, int x, int y, const Bitmap& pic, int scale) {
  for (int j = 0; j < pic.Height(); ++j)
    for (int i = 0; i < pic.Width(); ++i) {
      Colour c = pic.Pixel(i, j);
      if (c == kKey) continue;
      b.FillRect({x + i * scale, y + j * scale, x + (i + 1) * scale, y + (j + 1) * scale}, c);
    }
}

// City skyline at night through a big office window.
void Skyline(Bitmap& b, int horizon, int seed) {
  for (int k = 0; k < 22; ++k) {
    int w = 18 + (k * 37 + seed) % 26, h = 40 + (k * 53 + seed * 7) % 120;
    int x = k * 24 - 10;
    Colour c = Mix(Rgb(0x1a2040), Rgb(0x2a3050), (k * 29) % 256);
    b.FillRect({x, horizon - h, x + w, horizon}, c);
    for (int wy = horizon - h + 6; wy < horizon - 6; wy += 8)
      for (int wx = x + 3; wx < x + w - 3; wx += 6)
        if (((wx * 7 + wy * 13 + seed) % 5) < 2) b.FillRect({wx, wy, wx + 3, wy + 4}, Rgb(0xf8e090));
  }
}

void Stars(Bitmap& b, int yMax, int seed) {
  for (int k = 0; k < 60; ++k) {
    int x = (k * 97 + seed * 31) % 512, y = (k * 61 + seed * 17) % yMax;
    b.SetPixel(x, y, k % 3 ? Rgb(0xc0c8ff) : Rgb(0xffffff));
  }
}

void Panel(Bitmap& b, plat::Rect r, Colour fill, Colour edge) {
  b.FillRect(r, edge);
  b.FillRect({r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2}, fill);
}

// The heart of the status strip, 16 x 16 on magenta.
Bitmap HeartPicture() {
  Bitmap h(16, 16, kKey);
  static const char* rows[16] = {"................", "..####....####..", ".#RRRR#..#RRRR#.", "#RRWWRR##RRRRRR#",
                                 "#RWWRRRRRRRRRRR#", "#RWRRRRRRRRRRRD#", "#RRRRRRRRRRRRRD#", ".#RRRRRRRRRRRD#.",
                                 "..#RRRRRRRRRD#..", "...#RRRRRRRD#...", "....#RRRRRD#....", ".....#RRRD#.....",
                                 "......#RD#......", ".......##.......", "................", "................"};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      char c = rows[y][x];
      if (c == '#') h.SetPixel(x, y + 1, Rgb(0x400810));
      if (c == 'R') h.SetPixel(x, y + 1, Rgb(0xf03048));
      if (c == 'W') h.SetPixel(x, y + 1, Rgb(0xffd0d8));
      if (c == 'D') h.SetPixel(x, y + 1, Rgb(0xa01828));
    }
  return h;
}

// Picture n of the list that starts at `band` of a chip sheet, 32 x 48.
Bitmap SheetPicture(const Bitmap& sheet, int band, int n) {
  band += n / 16;
  n %= 16;
  Bitmap pic(32, 48, kKey);
  pic.CopyRect({0, 0, 32, 48}, sheet, {n * 32, band * 48, n * 32 + 32, band * 48 + 48});
  return pic;
}

// The how-to-play page: one row a lesson, small pictures on the left and two
// short lines of text beside them; the last two rows are the keys of the
// window, on key caps.
Bitmap HowToScreen(const Sources& src) {
  Bitmap b(512, 432, 0);
  Gradient(b, 0, 432, Rgb(0x14284a), Rgb(0x080c1c));
  Centred(b, 6, "HOW TO PLAY", 2, Rgb(0xfff080), Rgb(0x402000));
  const Bitmap chips = MakeChips2(src);
  auto lady = [&](int n) { return CharacterPicture(src, "OfficeLady", n); };
  const Colour text = Rgb(0xffffff), key = Rgb(0xffe070), shadow = Rgb(0x101020);
  const int textX = 140;
  int top = 26;
  // A row of `height`: a light panel, then its two lines; in a line, each
  // word before a '|' is a key, drawn in the key colour, and a ';' starts the
  // next key on the same line.
  auto row = [&](int height, const std::string& first, const std::string& second) {
    const int y = top;
    top += height;
    b.FillRect({8, y, 504, y + height - 4}, Rgb(0x1e3660));
    b.FillRect({8, y, 504, y + 1}, Rgb(0x3a5a90));
    auto line = [&](int ly, const std::string& s) {
      int x = textX;
      size_t from = 0;
      while (from <= s.size()) {
        size_t semi = s.find(';', from);
        std::string part = s.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
        size_t bar = part.find('|');
        if (bar != std::string::npos) {
          std::string k = part.substr(0, bar);
          DrawText(b, x, ly, k, 2, key, shadow);
          x += TextWidth(k, 2) + 12;
          part = part.substr(bar + 1);
        }
        DrawText(b, x, ly, part, 2, text, shadow);
        x += TextWidth(part, 2) + 24;
        if (semi == std::string::npos) break;
        from = semi + 1;
      }
    };
    line(y + (height - 4) / 2 - 15, first);
    line(y + (height - 4) / 2 + 3, second);
    return y;
  };
  auto sprite = [&](int x, int y, const Bitmap& pic) { Blit(b, x, y, pic); };
  auto keyCap = [&](int x, int ky, const std::string& label) {
    int w = TextWidth(label, 1) + 8;
    b.FillRect({x, ky, x + w, ky + 13}, Rgb(0x505870));
    b.FillRect({x + 1, ky + 1, x + w - 1, ky + 11}, Rgb(0xd8dce8));
    DrawText(b, x + 4, ky + 3, label, 1, Rgb(0x202838));
    return x + w + 3;
  };
  const int pictureRow = 49, keyRow = 41;

  // 1: walk and turn.
  int y = row(pictureRow, "LEFT RIGHT|TURN ROUND", "UP OR X|WALK A STEP");
  sprite(14, y, lady(4));
  sprite(48, y, lady(32));
  sprite(82, y, lady(1));

  // 2: push off a wall and dash; the charge sets how far.
  y = row(pictureRow, "Z|BACK TO A WALL, HOLD", "LET GO|THE LONGER, THE FARTHER");
  sprite(10, y, SheetPicture(chips, 1, 10));
  sprite(40, y, lady(51));
  sprite(78, y, lady(16));

  // 3: carry and crush.
  y = row(pictureRow, "A DASH CARRIES COLLEAGUES", "AND CRUSHES THEM ON A WALL");
  sprite(10, y, lady(16));
  sprite(40, y, CharacterPicture(src, "OfficeWorker", 8));
  sprite(72, y, SheetPicture(chips, 1, 10));
  DrawText(b, 66, y + 6, "*", 2, Rgb(0xfff080), shadow);

  // 4: nobody dies; crushes pay.
  y = row(pictureRow, "CRUSHED, THEY SPIN AND GET UP", "A CRUSH BRINGS BONUS ITEMS");
  sprite(14, y, CharacterPicture(src, "OfficeWorker", 4));
  DrawText(b, 10, y + 2, "* *", 1, Rgb(0xfff080), shadow);
  sprite(60, y, SheetPicture(chips, 6, 0));
  sprite(90, y, SheetPicture(chips, 6, 4));

  // 5: papers in order, or the cake chain.
  y = row(pictureRow, "TAKE PAPERS 1 2 3 4, OR", "CAKE, 3 TEAPOTS, TEA CUP");
  // Right to left, so that each paper's number lies on top.
  for (int n = 3; n >= 0; --n) {
    Bitmap paper = SheetPicture(chips, 13, 0);
    Blit(paper, 0, 0, SheetPicture(chips, 13, 4 + n));
    sprite(4 + n * 16 - 8, y - 6 + (n % 2) * 6, paper);
  }
  sprite(54, y + 14, SheetPicture(chips, 8, 0));
  sprite(78, y + 14, SheetPicture(chips, 4, 0));
  sprite(102, y + 14, SheetPicture(chips, 5, 0));

  // 6: hearts.
  y = row(pictureRow, "A BUMP INTO A COLLEAGUE", "COSTS ONE OF YOUR HEARTS");
  const Bitmap heart = HeartPicture();
  for (int n = 0; n < 3; ++n) sprite(20 + n * 22, y + 14, heart);

  // 7 and 8: the keys around the game.
  y = row(keyRow, "ESC|TITLE;F9|BLACK BACKDROP", "P|PAUSE;M|SOUND OFF OR ON");
  keyCap(keyCap(14, y + 4, "ESC") + 2, y + 4, "F9");
  keyCap(keyCap(14, y + 21, "P") + 2, y + 21, "M");
  y = row(keyRow, "F11 OR ALT+ENTER|FULLSCREEN", "F12|SAVE A SCREENSHOT");
  keyCap(keyCap(14, y + 4, "F11") + 2, y + 4, "ALT+ENTER");
  keyCap(14, y + 21, "F12");

  Centred(b, 414, "PRESS ANY KEY", 2, Rgb(0xffffff), Rgb(0x202040));
  return b;
}

}  // namespace

bool WriteScreens(const Sources& src, const std::string& outDir) {
  const std::string bmp = outDir + "/bmp/";
  bool ok = true;

  ok &= Save(bmp + "heart.bmp", HeartPicture());

  // Stage-time digits: ten 24 x 27 cells.
  {
    Bitmap t(240, 27, kKey);
    for (int d = 0; d < 10; ++d) {
      Bitmap cell(24, 27, kKey);
      std::string s(1, char('0' + d));
      // 5 x 7 glyph at scale 3 = 15 x 21, centred, with a rim and a lit top.
      int x0 = 4, y0 = 3;
      for (int dy = -1; dy <= 2; ++dy)
        for (int dx = -1; dx <= 2; ++dx) DrawText(cell, x0 + dx, y0 + dy, s, 3, Rgb(0x101828));
      DrawText(cell, x0, y0, s, 3, Rgb(0xfff4c0));
      for (int y = y0 + 11; y < 27; ++y)
        for (int x = 0; x < 24; ++x)
          if (cell.Pixel(x, y) == Rgb(0xfff4c0)) cell.SetPixel(x, y, Rgb(0xf0b830));
      t.CopyRect({d * 24, 0, d * 24 + 24, 27}, cell, {0, 0, 24, 27});
    }
    ok &= Save(bmp + "TimeFont.bmp", t);
  }

  // Spotlight: a soft round light on black, opaque.
  {
    Bitmap s(64, 64, 0);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        double dx = x - 31.5, dy = (y - 31.5) * 1.0;
        double r = std::sqrt(dx * dx + dy * dy) / 32.0;
        double v = r >= 1.0 ? 0.0 : (1.0 - r * r) * (1.0 - r * r);
        // ordered dither keeps the edge soft without fractions
        static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        int level = v > 0.0 ? int(v * 160.0 + bayer[y % 4][x % 4] * 0.5) : 0;
        level = std::min(level, 160);
        s.SetPixel(
            x, y,
            plat::RGBColour(level * 255 / 160 * 95 / 100, level * 255 / 160 * 92 / 100, level * 255 / 160 * 80 / 100));
      }
    ok &= Save(bmp + "spot.bmp", s);
  }

  Bitmap lady0 = CharacterPicture(src, "OfficeLady", 4);  // facing us

  // Title.
  {
    Bitmap b(512, 432, 0);
    Gradient(b, 0, 300, Rgb(0x0a0e2a), Rgb(0x3a2a5a));
    Stars(b, 160, 1);
    Skyline(b, 300, 3);
    // window frame
    for (int x = 0; x < 512; x += 128) b.FillRect({x, 0, x + 6, 300}, Rgb(0x2a2a36));
    b.FillRect({0, 150, 512, 156}, Rgb(0x2a2a36));
    // office floor
    Gradient(b, 300, 408, Rgb(0x3a4a68), Rgb(0x1e2638));
    b.FillRect({0, 300, 512, 304}, Rgb(0x9aa4b8));
    // title plate
    Panel(b, {56, 40, 456, 132}, Rgb(0x281838), Rgb(0xf0c040));
    RimText(b, 256 - TextWidth("Yuzumaru", 8) / 2 + 4, 56, "Yuzumaru", 8, Rgb(0x802030), Rgb(0x802030));
    RimText(b, 256 - TextWidth("Yuzumaru", 8) / 2, 52, "Yuzumaru", 8, Rgb(0xffe070), Rgb(0x501020));
    Centred(b, 140, "THE OFFICE DASH", 2, Rgb(0xd8e0ff), Rgb(0x101020));
    // heroine, large, with two workers in the distance
    BigSprite(b, 196, 176, lady0, 4);
    BigSprite(b, 60, 236, CharacterPicture(src, "OfficeWorker", 4), 2);
    BigSprite(b, 390, 226, CharacterPicture(src, "Boss", 12), 2);
    Centred(b, 372, "PUSH Z KEY", 2, Rgb(0xffffff), Rgb(0x202040));
    // The keys a newcomer looks for first, big enough to read at 1x.
    Centred(b, 12, "F1: HOW TO PLAY  O: OPTIONS  F9: BACKDROP", 2, Rgb(0xd8e0ff), Rgb(0x101020));
    Centred(b, 29, "E: STAGE EDITOR", 1, Rgb(0xd8e0ff), Rgb(0x101020));
    ok &= Save(bmp + "Title.bmp", b);
  }

  // Stage clear: a calm dark panel where the tally writes.
  {
    Bitmap b(512, 432, 0);
    Gradient(b, 0, 432, Rgb(0x102a4a), Rgb(0x06101e));
    Stars(b, 140, 5);
    Centred(b, 40, "STAGE CLEAR!", 5, Rgb(0xfff080), Rgb(0x402000));
    BigSprite(b, 14, 150, CharacterPicture(src, "OfficeLady", 17), 3);
    BigSprite(b, 440, 200, CharacterPicture(src, "OfficeLady", 4), 2);
    Panel(b, {116, 170, 436, 418}, 0, Rgb(0x4a6a9a));
    b.FillRect({118, 172, 434, 416}, 0);
    ok &= Save(bmp + "StageClear.bmp", b);
  }

  // Game over: dim red room; the scoring lines and the menu go in the middle.
  {
    Bitmap b(512, 432, 0);
    Gradient(b, 0, 432, Rgb(0x2a0810), Rgb(0x080004));
    Centred(b, 60, "GAME OVER", 6, Rgb(0xf04050), Rgb(0x200008));
    Centred(b, 130, "OVERTIME AGAIN...", 2, Rgb(0xc0a0b0), Rgb(0x100004));
    // Centred on the menu (x 156 to 356), wide enough for the scoring lines
    // written from x 130.
    Panel(b, {106, 232, 406, 344}, 0, Rgb(0x6a2a3a));
    b.FillRect({108, 234, 404, 342}, 0);
    // the heroine, fallen, in a small spot of light
    for (int y = 360; y < 420; ++y)
      for (int x = 200; x < 312; ++x) {
        int dx = x - 256, dy = (y - 392) * 2;
        if (dx * dx + dy * dy < 52 * 52 && (x + y) % 2 == 0) b.SetPixel(x, y, Rgb(0x40303a));
      }
    BigSprite(b, 224, 330, CharacterPicture(src, "OfficeLady", 44), 2);
    ok &= Save(bmp + "GameOver.bmp", b);
  }

  // Ending: a sunrise over the city, tea at last.
  {
    Bitmap b(512, 432, 0);
    Gradient(b, 0, 260, Rgb(0x2a3a8a), Rgb(0xf8a050));
    b.FillRect({0, 260, 512, 432}, Rgb(0x1a1a2a));
    for (int y = 150; y < 260; ++y)
      for (int x = 196; x < 316; ++x) {
        int dx = x - 256, dy = y - 262;
        if (dx * dx + dy * dy < 60 * 60) b.SetPixel(x, y, Mix(Rgb(0xfff0a0), Rgb(0xf8a050), (-dy) * 256 / 110));
      }
    Skyline(b, 262, 9);
    Centred(b, 28, "CONGRATULATIONS!", 4, Rgb(0xfff8c0), Rgb(0x402010));
    Centred(b, 74, "ALL WORK DONE. TIME FOR TEA!", 2, Rgb(0xffffff), Rgb(0x302040));
    Panel(b, {112, 236, 448, 340}, 0, Rgb(0xd0a040));
    b.FillRect({114, 238, 446, 338}, 0);
    // The heroine with her well-earned tea and cake.
    Bitmap items = MakeChips2(src);
    auto itemPic = [&](int band, int n) {
      Bitmap pic(32, 48, kKey);
      pic.CopyRect({0, 0, 32, 48}, items, {n * 32, band * 48, n * 32 + 32, band * 48 + 48});
      return pic;
    };
    BigSprite(b, 0, 262, CharacterPicture(src, "OfficeLady", 4), 3);
    BigSprite(b, 62, 322, itemPic(5, 0), 2);
    BigSprite(b, 440, 300, itemPic(8, 0), 2);
    BigSprite(b, 440, 250, itemPic(6, 12), 2);
    Centred(b, 372, "THANK YOU FOR PLAYING", 2, Rgb(0xf0d8a0), Rgb(0x100810));
    ok &= Save(bmp + "Ending.bmp", b);
  }

  ok &= Save(bmp + "HowTo.bmp", HowToScreen(src));

  // Select menu sheet: 2 columns (unchosen, chosen) x 3 rows of 200 x 24.
  {
    Bitmap s(400, 72, 0);
    const char* words[3] = {"CONTINUE", "TITLE", "QUIT"};
    for (int row = 0; row < 3; ++row) {
      int y = row * 24;
      // unchosen: grey on black
      s.FillRect({0, y, 200, y + 24}, 0);
      DrawText(s, 40, y + 5, words[row], 2, Rgb(0x808088));
      // chosen: white on a lit bar with a marker
      s.FillRect({200, y, 400, y + 24}, Rgb(0x8a2a40));
      s.FillRect({200, y, 400, y + 1}, Rgb(0xf07090));
      s.FillRect({200, y + 23, 400, y + 24}, Rgb(0x401020));
      DrawText(s, 240, y + 5, words[row], 2, Rgb(0xffffff), Rgb(0x401020));
      for (int k = 0; k < 7; ++k) s.FillRect({214 + k, y + 5 + k, 216 + k, y + 19 - k}, Rgb(0xfff080));
    }
    ok &= Save(bmp + "select_font.bmp", s);
  }

  // Window icon (32 x 32, magenta transparent) and the desktop icon (64 x 64).
  {
    const Bitmap icon = IconFace(src);
    ok &= Save(bmp + "icon.bmp", icon);
    ok &= WritePng(outDir + "/yuzumaru.png", ScaledIcon(icon, 64));
  }
  return ok;
}

// --- PNG ----------------------------------------------------------------------

namespace {

uint32_t Crc32(const uint8_t* d, size_t n, uint32_t crc = 0) {
  static uint32_t table[256];
  static bool made = false;
  if (!made) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    made = true;
  }
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ d[i]) & 255] ^ (crc >> 8);
  return ~crc;
}

void Be32(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x >> 24));
  v.push_back(uint8_t(x >> 16));
  v.push_back(uint8_t(x >> 8));
  v.push_back(uint8_t(x));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Be32(out, uint32_t(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Be32(out, Crc32(body.data(), body.size()));
}

}  // namespace

// RGBA PNG with magenta turned transparent; the image data is zlib with
// stored (uncompressed) deflate blocks.
std::vector<uint8_t> PngBytes(const Bitmap& b) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < b.Height(); ++y) {
    raw.push_back(0);
    for (int x = 0; x < b.Width(); ++x) {
      Colour c = b.Pixel(x, y);
      bool clear = c == kKey;
      raw.push_back(uint8_t(clear ? 0 : plat::RedOf(c)));
      raw.push_back(uint8_t(clear ? 0 : plat::GreenOf(c)));
      raw.push_back(uint8_t(clear ? 0 : plat::BlueOf(c)));
      raw.push_back(clear ? 0 : 255);
    }
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  size_t pos = 0;
  do {
    size_t n = std::min<size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(uint8_t(n & 255));
    z.push_back(uint8_t(n >> 8));
    z.push_back(uint8_t(~n & 255));
    z.push_back(uint8_t((~n >> 8) & 255));
    z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
    pos += n;
  } while (pos < raw.size());
  uint32_t a = 1, s2 = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521;
    s2 = (s2 + a) % 65521;
  }
  Be32(z, (s2 << 16) | a);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  Be32(ihdr, uint32_t(b.Width()));
  Be32(ihdr, uint32_t(b.Height()));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  return png;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok &= std::fclose(f) == 0;
  if (!ok) std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
  return ok;
}

bool WritePng(const std::string& path, const Bitmap& b) { return WriteBytes(path, PngBytes(b)); }

}  // namespace art
