// The generated pictures, sounds and tune: every picture the game cuts from the
// sheets is there and tells its pose apart, the screens leave room for the
// text the game writes on them, the sounds are clean and the tune loops.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "graphics/KLoadBitmap.h"
#include "graphics/Kinds.h"
#include "graphics/MzImageList.h"
#include "platform/Bmp.h"
#include "platform/Sound.h"
#include "stage/World.h"

namespace {

const std::string kData = YZ_DATA_DIR;

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

plat::Bitmap Picture(const std::string& name) {
  plat::Bitmap b;
  std::string error;
  EXPECT_TRUE(plat::LoadBmp(kData + "/bmp/" + name, b, error)) << error;
  return b;
}

// --- sizes -------------------------------------------------------------------

TEST(AssetFiles, PicturesHaveTheSizesTheGameCutsThemBy) {
  struct Case {
    const char* file;
    int w, h;
  };
  const Case cases[] = {{"MzChips1.bmp", 512, 768}, {"MzChips2.bmp", 512, 672}, {"heart.bmp", 16, 16},
                        {"TimeFont.bmp", 240, 27},  {"Title.bmp", 512, 432},    {"StageClear.bmp", 512, 432},
                        {"GameOver.bmp", 512, 432}, {"Ending.bmp", 512, 432},   {"select_font.bmp", 400, 72},
                        {"icon.bmp", 32, 32},       {"HowTo.bmp", 512, 432}};
  for (const Case& c : cases) {
    plat::Bitmap b = Picture(c.file);
    EXPECT_EQ(b.Width(), c.w) << c.file;
    EXPECT_EQ(b.Height(), c.h) << c.file;
  }
  plat::Bitmap spot = Picture("spot.bmp");
  EXPECT_GE(spot.Width(), 64);
  EXPECT_GE(spot.Height(), 64);
}

// --- the image lists, one a kind -----------------------------------------------------

// Every kind's list, as the table of kinds gives it.
std::vector<const KindRow*> Rows(bool charactersOnly) {
  std::vector<const KindRow*> rows;
  for (const KindRow& k : Kinds)
    if (!charactersOnly || k.Group == KindGroup::Player || k.Group == KindGroup::Enemy) rows.push_back(&k);
  return rows;
}

class RealSheets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    KLoadBitmap sheet1(Picture("MzChips1.bmp"), CellWidth, CellHeight);
    KLoadBitmap sheet2(Picture("MzChips2.bmp"), CellWidth, CellHeight);
    manager_ = new TMzImageManager(sheet1, sheet2);
  }
  static void TearDownTestSuite() {
    delete manager_;
    manager_ = nullptr;
  }
  static TMzImageList& List(uint8_t kind) { return *manager_->GetImageList(kind); }

  // A picture's pixels (transparent ones as magenta), upper half then lower.
  static std::vector<uint32_t> Pixels(uint8_t kind, int n) {
    TMzImageList& list = List(kind);
    std::vector<uint32_t> px;
    for (int img = 2 * n; img <= 2 * n + 1; ++img)
      for (int y = 0; y < CellHeight; ++y)
        for (int x = 0; x < CellWidth; ++x)
          px.push_back(list.ImageOpaque(img, x, y) ? list.ImagePixel(img, x, y) : 0xFF00FF);
    return px;
  }
  static int OpaqueCount(const std::vector<uint32_t>& px) {
    int n = 0;
    for (uint32_t p : px) n += p != 0xFF00FF;
    return n;
  }
  static int Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }

  static TMzImageManager* manager_;
};
TMzImageManager* RealSheets::manager_ = nullptr;

TEST_F(RealSheets, EveryPictureOfEveryListHasSomethingToShow) {
  for (const KindRow* l : Rows(false)) {
    ASSERT_EQ(List(l->Code).Count(), 2 * l->Pictures) << l->Name;
    for (int n = 0; n < l->Pictures; ++n) EXPECT_GT(OpaqueCount(Pixels(l->Code, n)), 20) << l->Name << " picture " << n;
  }
}

TEST_F(RealSheets, PaperNumbersAreSmallDistinctTagsInTheUpperHalf) {
  const TMzImageList& marks = *manager_->PaperMarks;
  ASSERT_EQ(marks.Count(), 2 * 8);
  auto pixels = [&](int n) {
    std::vector<uint32_t> px;
    for (int img = 2 * n; img <= 2 * n + 1; ++img)
      for (int y = 0; y < CellHeight; ++y)
        for (int x = 0; x < CellWidth; ++x)
          px.push_back(marks.ImageOpaque(img, x, y) ? marks.ImagePixel(img, x, y) : 0xFF00FF);
    return px;
  };
  const size_t half = size_t(CellWidth * CellHeight);
  for (int n = 0; n < 4; ++n) {
    std::vector<uint32_t> tag = pixels(PaperNumberMark + n);
    int opaque = OpaqueCount(tag);
    // Big enough for a digit, small enough to leave the paper readable.
    EXPECT_GT(opaque, 60) << "number " << n + 1;
    EXPECT_LT(opaque, 200) << "number " << n + 1;
    EXPECT_EQ(OpaqueCount({tag.begin() + long(half), tag.end()}), 0) << "number " << n + 1;
    for (int m = n + 1; m < 4; ++m)
      EXPECT_GT(Difference(tag, pixels(PaperNumberMark + m)), 8) << n + 1 << " vs " << m + 1;
  }
  // The glow breathes: it grows from frame 0 to 2 and back through 3.
  for (int k = 0; k < 4; ++k) EXPECT_GT(OpaqueCount(pixels(PaperGlowMark + k)), 100) << "glow " << k;
  EXPECT_GT(Difference(pixels(PaperGlowMark + 0), pixels(PaperGlowMark + 1)), 0);
  EXPECT_GT(Difference(pixels(PaperGlowMark + 1), pixels(PaperGlowMark + 2)), 0);
}

TEST_F(RealSheets, NoTwoPicturesOfAListAreTheSame) {
  // Every picture stands for another pose, frame, facing or look.
  for (const KindRow* l : Rows(false))
    for (int a = 0; a < l->Pictures; ++a)
      for (int b = a + 1; b < l->Pictures; ++b)
        EXPECT_GT(Difference(Pixels(l->Code, a), Pixels(l->Code, b)), 0)
            << l->Name << " pictures " << a << " and " << b;
}

TEST_F(RealSheets, CharacterKindsDifferAtAGlance) {
  // The standing picture facing the viewer, kind against kind.
  for (const KindRow* a : Rows(true))
    for (const KindRow* b : Rows(true))
      if (a->Code < b->Code) {
        EXPECT_GT(Difference(Pixels(a->Code, 4), Pixels(b->Code, 4)), 150) << a->Name << " vs " << b->Name;
      }
}

TEST_F(RealSheets, FacingsOfEveryCharacterAreClearlyApart) {
  for (const KindRow* k : Rows(true))
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b)
        EXPECT_GT(Difference(Pixels(k->Code, 4 * a), Pixels(k->Code, 4 * b)), 40)
            << k->Name << " facings " << a << ", " << b;
}

TEST_F(RealSheets, FloorTilesAreSolidWhereTheyLie) {
  // Floors are drawn once under everything: a hole would show the previous
  // stage through the background buffer.
  for (int n = 0; n < 8; ++n)
    for (int y = 0; y < CellHeight; ++y)
      for (int x = 0; x < CellWidth; ++x)
        ASSERT_TRUE(List(KindCode::Floor).ImageOpaque(2 * n, x, y)) << n << " " << x << "," << y;
}

TEST_F(RealSheets, WallsCoverTheirWholeCellAndFurnitureShowsItsFloor) {
  // Walls, partitions and the window in a wall fill their cell: their upper
  // half hides whoever stands in the row above. Furniture covers part of its
  // cell and leaves the rest open for the floor of its room, drawn under it.
  for (int n = 0; n < 48; ++n) {
    const bool wall = n < 32 || n == 42;
    int opaque = 0;
    for (int y = 0; y < CellHeight; ++y)
      for (int x = 0; x < CellWidth; ++x) opaque += List(KindCode::Obstacle).ImageOpaque(2 * n, x, y);
    if (wall) {
      EXPECT_EQ(opaque, CellWidth * CellHeight) << "wall piece " << n;
    } else {
      EXPECT_GT(opaque, CellWidth * CellHeight / 4) << "furniture " << n << " hardly covers its cell";
      EXPECT_LT(opaque, CellWidth * CellHeight) << "furniture " << n << " hides its floor";
    }
  }
}

// --- status strip, spotlight, screens, menu ------------------------------------

TEST(AssetPictures, TimeDigitsAreTenDifferentPictures) {
  plat::Bitmap t = Picture("TimeFont.bmp");
  std::set<std::vector<uint32_t>> seen;
  for (int d = 0; d < 10; ++d) {
    std::vector<uint32_t> cell;
    int opaque = 0;
    for (int y = 0; y < 27; ++y)
      for (int x = 0; x < 24; ++x) {
        cell.push_back(t.Pixel(d * 24 + x, y));
        opaque += t.Pixel(d * 24 + x, y) != plat::clFuchsia;
      }
    EXPECT_GT(opaque, 40) << d;
    EXPECT_TRUE(seen.insert(cell).second) << "digit " << d << " repeats another";
  }
}

TEST(AssetPictures, HeartIsRedOnTransparentGround) {
  plat::Bitmap h = Picture("heart.bmp");
  EXPECT_EQ(h.Pixel(0, 0), plat::clFuchsia);
  plat::Colour mid = h.Pixel(8, 8);
  EXPECT_GT(plat::RedOf(mid), 160);
  EXPECT_LT(plat::GreenOf(mid), 100);
}

TEST(AssetPictures, SpotlightIsBrightInTheMiddleAndBlackAtTheCorners) {
  plat::Bitmap s = Picture("spot.bmp");
  EXPECT_GT(plat::RedOf(s.Pixel(32, 32)), 150);
  for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}})
    EXPECT_EQ(s.Pixel(x, y), plat::clBlack) << x << "," << y;
  // It is copied opaque: no key colour inside.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_NE(s.Pixel(x, y), plat::clFuchsia);
}

// Where the game writes white text on black, the picture must be dark, or the
// text boxes would stand out as black bars.
TEST(AssetPictures, ScreensAreDarkWhereTheScoreLinesGo) {
  struct Area {
    const char* file;
    plat::Rect r;
  };
  const Area areas[] = {
      {"StageClear.bmp", {130, 180, 400, 212}}, {"StageClear.bmp", {130, 228, 400, 260}},
      {"StageClear.bmp", {130, 276, 400, 308}}, {"StageClear.bmp", {130, 372, 400, 404}},
      {"GameOver.bmp", {130, 248, 400, 328}},   {"Ending.bmp", {130, 248, 400, 328}},
  };
  for (const Area& a : areas) {
    plat::Bitmap b = Picture(a.file);
    int bright = 0;
    for (int y = a.r.Top; y < a.r.Bottom; ++y)
      for (int x = a.r.Left; x < a.r.Right; ++x) {
        plat::Colour c = b.Pixel(x, y);
        bright += std::max({plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)}) > 48;
      }
    EXPECT_EQ(bright, 0) << a.file << " at y " << a.r.Top;
  }
}

TEST(AssetPictures, MenuEntriesDifferFromEachOtherAndWhenChosen) {
  plat::Bitmap s = Picture("select_font.bmp");
  KLoadBitmap sheet(s, 200, 24);
  std::vector<plat::Bitmap> cells;
  for (int col = 0; col < 2; ++col)
    for (int row = 0; row < 3; ++row) cells.push_back(sheet.GetCell(col, row));
  for (size_t a = 0; a < cells.size(); ++a)
    for (size_t b = a + 1; b < cells.size(); ++b) EXPECT_FALSE(cells[a] == cells[b]) << a << " " << b;
}

TEST(AssetPictures, DesktopIconIsAValidPng) {
  std::vector<uint8_t> png = ReadAll(kData + "/yuzumaru.png");
  ASSERT_GT(png.size(), 33u);
  const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  ASSERT_TRUE(std::equal(sig, sig + 8, png.begin()));
  auto be32 = [&](size_t at) {
    return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
  };
  EXPECT_EQ(be32(16), 64u);
  EXPECT_EQ(be32(20), 64u);
  // Every chunk's CRC over its type and data.
  uint32_t table[256];
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  size_t at = 8;
  bool sawEnd = false;
  while (at + 12 <= png.size()) {
    uint32_t len = be32(at);
    ASSERT_LE(at + 12 + len, png.size());
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = at + 4; i < at + 8 + len; ++i) crc = table[(crc ^ png[i]) & 255] ^ (crc >> 8);
    EXPECT_EQ(~crc, be32(at + 8 + len)) << "chunk at " << at;
    sawEnd = std::string(png.begin() + long(at + 4), png.begin() + long(at + 8)) == "IEND";
    at += 12 + len;
  }
  EXPECT_TRUE(sawEnd);
}

// --- sounds ----------------------------------------------------------------------

struct Wave {
  int channels = 0, rate = 0, bits = 0, format = 0;
  std::vector<int16_t> samples;
};

// A small RIFF reader: the chunks we need, any others skipped.
bool ReadWave(const std::vector<uint8_t>& d, Wave& w) {
  auto le32 = [&](size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
  };
  auto le16 = [&](size_t at) { return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8; };
  if (d.size() < 12 || std::string(d.begin(), d.begin() + 4) != "RIFF" ||
      std::string(d.begin() + 8, d.begin() + 12) != "WAVE")
    return false;
  size_t at = 12;
  bool fmt = false, data = false;
  while (at + 8 <= d.size()) {
    std::string id(d.begin() + long(at), d.begin() + long(at + 4));
    uint32_t len = le32(at + 4);
    if (at + 8 + len > d.size()) return false;
    if (id == "fmt " && len >= 16) {
      w.format = int(le16(at + 8));
      w.channels = int(le16(at + 10));
      w.rate = int(le32(at + 12));
      w.bits = int(le16(at + 22));
      fmt = true;
    } else if (id == "data") {
      for (size_t i = at + 8; i + 1 < at + 8 + len; i += 2) w.samples.push_back(int16_t(le16(i)));
      data = true;
    }
    at += 8 + len + (len & 1);
  }
  return fmt && data;
}

TEST(AssetSounds, EveryEffectIsShortCleanPcm) {
  // Every effect the game can ask for, by the table of effects.
  for (int e = 0; e < EffectCount; ++e) {
    const std::string name = std::string(EffectFile(Effect(e))).substr(std::string(".\\wav\\").size());
    SCOPED_TRACE(name);
    Wave w;
    ASSERT_TRUE(ReadWave(ReadAll(kData + "/wav/" + name), w));
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.bits, 16);
    EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
    double seconds = double(w.samples.size()) / w.rate;
    EXPECT_GT(seconds, 0.04);
    EXPECT_LT(seconds, 4.0);
    int peak = 0;
    for (int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 8000) << "too quiet";
    EXPECT_LT(peak, 32000) << "clipped";
    // Faded at both ends: no step at the start or the stop.
    ASSERT_GE(w.samples.size(), 2u);
    EXPECT_LT(std::abs(int(w.samples.front())), 400);
    EXPECT_LT(std::abs(int(w.samples.back())), 400);
    // No jump between neighbouring samples larger than a loud click.
    int jump = 0;
    for (size_t i = 1; i < w.samples.size(); ++i)
      jump = std::max(jump, std::abs(int(w.samples[i]) - int(w.samples[i - 1])));
    EXPECT_LT(jump, 24000);
  }
}

// --- music -------------------------------------------------------------------------

struct Smf {
  int format = -1, division = 0;
  std::vector<uint32_t> trackEnds;                    // tick of each End of Track
  std::vector<std::pair<uint32_t, uint32_t>> tempos;  // tick, microseconds per beat
  std::set<int> noteChannels;
  std::map<int, int> programs;  // channel -> program
  uint32_t firstNoteOn = UINT32_MAX, lastNote = 0;
  int hanging = 0;  // note-ons without their note-off
};

bool ReadSmf(const std::vector<uint8_t>& d, Smf& s) {
  auto be32 = [&](size_t at) {
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
  };
  if (d.size() < 14 || std::string(d.begin(), d.begin() + 4) != "MThd") return false;
  s.format = d[9];
  int tracks = d[10] << 8 | d[11];
  s.division = d[12] << 8 | d[13];
  size_t at = 8 + be32(4);
  for (int t = 0; t < tracks; ++t) {
    if (at + 8 > d.size() || std::string(d.begin() + long(at), d.begin() + long(at + 4)) != "MTrk") return false;
    size_t end = at + 8 + be32(at + 4), p = at + 8;
    if (end > d.size()) return false;
    uint32_t tick = 0;
    uint8_t status = 0;
    std::map<std::pair<int, int>, int> on;
    bool ended = false;
    while (p < end && !ended) {
      uint32_t delta = 0;
      do {
        delta = (delta << 7) | (d[p] & 0x7F);
      } while (d[p++] & 0x80 && p < end);
      tick += delta;
      if (d[p] & 0x80) status = d[p++];
      if (status == 0xFF) {
        uint8_t type = d[p++];
        uint32_t len = 0;
        do {
          len = (len << 7) | (d[p] & 0x7F);
        } while (d[p++] & 0x80);
        if (type == 0x51 && len == 3)
          s.tempos.push_back({tick, uint32_t(d[p]) << 16 | uint32_t(d[p + 1]) << 8 | d[p + 2]});
        if (type == 0x2F) {
          s.trackEnds.push_back(tick);
          ended = true;
        }
        p += len;
      } else if (status == 0xF0 || status == 0xF7) {
        uint32_t len = 0;
        do {
          len = (len << 7) | (d[p] & 0x7F);
        } while (d[p++] & 0x80);
        p += len;
      } else {
        int kind = status & 0xF0, ch = status & 0x0F;
        int a = d[p++], b = (kind == 0xC0 || kind == 0xD0) ? 0 : d[p++];
        if (kind == 0x90 && b > 0) {
          on[{ch, a}]++;
          s.noteChannels.insert(ch);
          s.firstNoteOn = std::min(s.firstNoteOn, tick);
        }
        if (kind == 0x80 || (kind == 0x90 && b == 0)) {
          if (on[{ch, a}] > 0) on[{ch, a}]--;
          s.lastNote = std::max(s.lastNote, tick);
        }
        if (kind == 0xC0) s.programs[ch] = a;
      }
    }
    if (!ended) return false;
    for (auto& [key, n] : on) s.hanging += n;
    at = end;
  }
  return true;
}

double Seconds(const Smf& s, uint32_t tick) {
  double us = 0;
  uint32_t at = 0, tempo = 500000;
  for (auto [t, v] : s.tempos) {
    if (t >= tick) break;
    us += double(t - at) * tempo / s.division;
    at = t;
    tempo = v;
  }
  us += double(tick - at) * tempo / s.division;
  return us / 1e6;
}

TEST(AssetMusic, TuneParsesAndLastsAMinute) {
  Smf s;
  ASSERT_TRUE(ReadSmf(ReadAll(kData + "/mid/bgm.mid"), s));
  EXPECT_EQ(s.format, 1);
  ASSERT_FALSE(s.trackEnds.empty());
  uint32_t end = *std::max_element(s.trackEnds.begin(), s.trackEnds.end());
  EXPECT_GE(Seconds(s, end), 60.0);
  EXPECT_EQ(s.hanging, 0) << "notes left sounding";
}

TEST(AssetMusic, SeveralInstrumentsOnTheirOwnChannels) {
  Smf s;
  ASSERT_TRUE(ReadSmf(ReadAll(kData + "/mid/bgm.mid"), s));
  EXPECT_GE(s.noteChannels.size(), 4u);
  std::set<int> melodic;
  for (auto [ch, prog] : s.programs)
    if (ch != 9 && s.noteChannels.count(ch)) melodic.insert(prog);
  EXPECT_GE(melodic.size(), 3u) << "distinct instruments";
  EXPECT_TRUE(s.noteChannels.count(9)) << "drums";
}

TEST(AssetMusic, LoopsWithoutAGap) {
  // The game restarts the piece at its end: it must start at once and end on
  // the last bar line, with its last note sounding up to the end.
  Smf s;
  ASSERT_TRUE(ReadSmf(ReadAll(kData + "/mid/bgm.mid"), s));
  uint32_t end = *std::max_element(s.trackEnds.begin(), s.trackEnds.end());
  uint32_t bar = uint32_t(4 * s.division);
  EXPECT_EQ(s.firstNoteOn, 0u);
  EXPECT_EQ(end % bar, 0u);
  EXPECT_GE(s.lastNote + uint32_t(s.division / 4), end) << "silent tail";
  EXPECT_LE(s.lastNote, end);
}

// --- the build makes the same files every time ---------------------------------

TEST(AssetBuild, GeneratorWritesTheSameBytesAgain) {
  namespace fs = std::filesystem;
  fs::path tmp = fs::temp_directory_path() / ("yz-assets-" + std::to_string(::getpid()));
  fs::remove_all(tmp);
  std::string cmd = std::string("\"") + YZ_BINARY_DIR + "/yuzumaru-assetgen" YZ_EXE_SUFFIX "\" \"" + tmp.string() +
                    "\" \"" + YZ_SOURCE_DIR + "/data\"";
#ifdef _WIN32
  // cmd.exe drops the first and last quote of a command that starts with one.
  cmd = "\"" + cmd + "\"";
#endif
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  int compared = 0;
  for (const auto& e : fs::recursive_directory_iterator(tmp)) {
    if (!e.is_regular_file()) continue;
    fs::path rel = fs::relative(e.path(), tmp);
    EXPECT_EQ(ReadAll(e.path().string()), ReadAll(kData + "/" + rel.string())) << rel;
    ++compared;
  }
  EXPECT_EQ(compared, 11 + 1 + 1 + 13 + 1) << "pictures, spot, png, sounds, tune";
  fs::remove_all(tmp);
}

}  // namespace
