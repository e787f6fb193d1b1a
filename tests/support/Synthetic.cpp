// Fixture data that needs no world: synthetic sheets and stage bytes.
#include "support/TestWorld.h"

namespace yztest {

// Rows 0 and 15 are all wall; each other row is wall, fourteen floor cells, wall.
std::vector<std::string> OpenFloor() {
  std::vector<std::string> rows;
  for (int r = 0; r < 16; ++r)
    rows.push_back(r == 0 || r == 15 ? std::string(16, '#') : "#" + std::string(14, '.') + "#");
  return rows;
}

std::vector<uint8_t> BuildStageBytes(const std::vector<std::string>& cells, const std::vector<ItemSpec>& items,
                                     const std::vector<ActorSpec>& actors) {
  // 512 bytes of cells, two per cell (picture index, then kind), row by row; 512 bytes of items in
  // the same layout; then five bytes per actor.
  std::vector<uint8_t> out(1024, 0);
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      // Missing rows or columns, and any character not handled below, become Obstacle 0.
      char ch = r < int(cells.size()) && c < int(cells[r].size()) ? cells[r][c] : '#';
      uint8_t index = 0, kind = KindCode::Obstacle;
      if (ch == '.') kind = KindCode::Floor;
      else if (ch >= '0' && ch <= '7') {
        kind = KindCode::Floor;
        index = uint8_t(ch - '0');
      } else if (ch >= 'A' && ch <= 'Z') {
        kind = KindCode::Obstacle;
        index = uint8_t(ch - 'A');
      } else if (ch == ' ') kind = 0x00;
      out[(r * 16 + c) * 2] = index;
      out[(r * 16 + c) * 2 + 1] = kind;
    }
  }
  for (const ItemSpec& it : items) {
    // Column 10, row 12 lands at 512 + (12 * 16 + 10) * 2 = 916.
    size_t at = 512 + size_t(it.row * 16 + it.column) * 2;
    out[at] = it.index;
    out[at + 1] = it.kind;
  }
  for (const ActorSpec& a : actors) {
    out.push_back(0);
    out.push_back(a.kind);
    // Going through int8_t stores -1 as 0xFF.
    out.push_back(uint8_t(int8_t(a.column)));
    out.push_back(uint8_t(int8_t(a.row)));
    out.push_back(uint8_t(int8_t(a.facing)));
  }
  return out;
}

plat::Colour SyntheticColour(int sheet, int column, int row, int x, int y) {
  if (x < 2 && y < 2) return plat::clFuchsia;
  // Distinct per cell, never magenta.
  return plat::RGBColour(sheet * 100 + (x & 1) * 7, column * 16 + 1, row * 8 + 2 + (y & 1));
}

plat::Bitmap SyntheticSheet(int sheet) {
  // Sixteen columns of 32 pixels; 32 rows of 24 on sheet 1, 28 on sheet 2.
  plat::Bitmap b(512, sheet == 1 ? 768 : 672);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.Row(y)[x] = SyntheticColour(sheet, x / 32, y / 24, x % 32, y % 24);
  return b;
}

SyntheticImages::SyntheticImages() {
  KLoadBitmap s1(SyntheticSheet(1), 32, 24), s2(SyntheticSheet(2), 32, 24);
  manager_ = std::make_unique<TMzImageManager>(s1, s2);
  ImageManager = manager_.get();
}

// Only the global is cleared here; manager_ frees the manager after this body.
SyntheticImages::~SyntheticImages() { ImageManager = nullptr; }

}  // namespace yztest
