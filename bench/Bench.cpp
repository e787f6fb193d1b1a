// Speed of the hot paths of a frame against the floor of the machine (a bare
// copy of one frame) and against the blitter a port would otherwise use.
//
// The shipped pictures and stages are used when the build has generated them
// (build-bench/data); otherwise synthetic sheets and a built stage stand in,
// and the report says so in each benchmark's label.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "characters/OfficeLady.h"
#include "graphics/MzImageList.h"
#include "graphics/MzStatusBar.h"
#include "platform/Bmp.h"
#include "platform/Files.h"
#include "platform/KeyState.h"
#include "platform/headless/Headless.h"
#include "shell/PlayTick.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"
#include "stage/RouteFinder.h"
#include "stage/StageLoad.h"
#include "stage/World.h"
#include "support/TestWorld.h"

namespace {

constexpr int kFrameW = 512, kFrameH = 432;

std::string DataPath(const std::string& relative) { return std::string(YZ_DATA_DIR) + "/" + relative; }

// A picture of the game, or none when the build has not made it.
bool LoadShipped(const std::string& relative, plat::Bitmap& out) {
  std::string error;
  return plat::LoadBmp(DataPath(relative), out, error);
}

// One world for the whole run: the headless back-end, the containers and the
// image manager, cut from the shipped sheets when they exist.
struct World {
  plat::HeadlessBackend backend;
  std::unique_ptr<TMzImageManager> images;
  std::unique_ptr<MzStatusBar> statusBar;
  bool shippedSheets = false;
  World() {
    plat::SetPlatform(&backend);
    WorldSetup();
    SeedRandom(1);
    plat::Bitmap s1, s2;
    shippedSheets = LoadShipped("bmp/MzChips1.bmp", s1) && LoadShipped("bmp/MzChips2.bmp", s2);
    if (!shippedSheets) {
      s1 = yztest::SyntheticSheet(1);
      s2 = yztest::SyntheticSheet(2);
    }
    KLoadBitmap k1(s1, 32, 24), k2(s2, 32, 24);
    images = std::make_unique<TMzImageManager>(k1, k2);
    ImageManager = images.get();
    plat::Bitmap heart, font;
    if (!LoadShipped("bmp/heart.bmp", heart)) heart = plat::Bitmap(16, 16, 0x0000FF);
    if (!LoadShipped("bmp/TimeFont.bmp", font)) font = plat::Bitmap(240, 27, 0xFFFFFF);
    statusBar = std::make_unique<MzStatusBar>(heart, font);
  }
};

World& TheWorld() {
  static World* w = new World();
  return *w;
}

// A built stage: the player in the middle of an open floor, the four papers
// in the corners and sixteen enemies of every kind around the player.
std::vector<uint8_t> SixteenEnemyStage() {
  using yztest::ActorSpec;
  std::vector<ActorSpec> actors = {{KindCode::OfficeLady, 7, 7, 1}};
  const uint8_t kinds[] = {KindCode::GhostMan,     KindCode::Boss,     KindCode::MachoMan, KindCode::Otubone,
                           KindCode::OfficeWorker, KindCode::LassBoss, KindCode::DummyDoll};
  const int columns[] = {2, 5, 9, 12}, rows[] = {3, 5, 10, 12};
  for (int i = 0; i < 16; ++i) actors.push_back({kinds[i % 7], columns[i % 4], rows[i / 4], i % 4});
  return yztest::BuildStageBytes(yztest::OpenFloor(),
                                 {{KindCode::Tyaki, 0, 2, 2},
                                  {KindCode::Tyaki, 1, 13, 2},
                                  {KindCode::Tyaki, 2, 2, 13},
                                  {KindCode::Yunomi, 0, 13, 13}},
                                 actors);
}

// The shipped stage with the most characters, or the built one in its place.
std::vector<uint8_t> BusiestStage(std::string& name) {
  std::vector<uint8_t> best;
  for (int n = 1; n <= 8; ++n) {
    char file[32];
    std::snprintf(file, sizeof file, "dat/MzMap%02d.dat", n);
    std::vector<uint8_t> bytes;
    if (plat::ReadWholeFile(DataPath(file), bytes) && bytes.size() > best.size()) {
      best = bytes;
      name = file;
    }
  }
  if (!best.empty()) return best;
  name = "built stage";
  return SixteenEnemyStage();
}

bool LoadStage(const std::vector<uint8_t>& bytes) {
  plat::MemoryStream stream(bytes);
  StageTicks = 0;
  Keys.Clear();
  return ReadStageStream(stream);
}

// A 32 x 48 character: an upright body in an ellipse, magenta around it, so
// about a third of the pixels are transparent, as in the game's sprites.
plat::Bitmap SpriteBand() {
  plat::Bitmap band(512, 48, KeyColour);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 32; ++x) {
      int dx = 2 * x - 31, dy = 2 * y - 47;
      if (dx * dx * 48 * 48 + dy * dy * 32 * 32 <= 32 * 32 * 48 * 48)
        band.SetPixel(x, y, plat::RGBColour(40 + x * 5, 30 + y * 4, 90));
    }
  return band;
}

// --------------------------------------------------------------- the floor --
void BM_FrameMemcpy(benchmark::State& state) {
  std::vector<uint32_t> src(kFrameW * kFrameH, 0x123456), dst(kFrameW * kFrameH);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_FrameMemcpy);

// ----------------------------------------------------------- sprite drawing --
void BM_DrawPicture(benchmark::State& state) {
  TheWorld();
  const auto kernel = plat::ImageList::Kernel(state.range(0));
  const auto before = plat::ImageList::CurrentKernel();
  if (!plat::ImageList::SetKernel(kernel)) {
    state.SkipWithError("this processor lacks the kernel");
    return;
  }
  KLoadBitmap sheet(SpriteBand(), 32, 24);
  TMzImageList list;
  list.AddPictures(sheet, 0, 0, 1);
  plat::Bitmap frame(kFrameW, kFrameH, 0x202020);
  int i = 0;
  for (auto _ : state) {
    // Walk the sprite over the field so every draw lands on fresh lines.
    list.DrawPicture(frame, 37 + (i & 255), 11 + ((i >> 3) & 127), 0);
    ++i;
    benchmark::DoNotOptimize(frame.Pixels().data());
    benchmark::ClobberMemory();
  }
  plat::ImageList::SetKernel(before);
}
BENCHMARK(BM_DrawPicture)->ArgName("kernel")->Arg(0)->Arg(1);

void BM_SdlBlitRleColourKey(benchmark::State& state) {
  plat::Bitmap band = SpriteBand();
  // XBGR8888 keeps the pixel exactly as the game stores it (0x00BBGGRR).
  SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormat(0, 32, 48, 32, SDL_PIXELFORMAT_XBGR8888);
  // Argument 1: SDL drawing into rows padded as the game's frame's are, so
  // that the comparison does not rest on the layout alone.
  const int pitchPixels = state.range(0) ? plat::Bitmap(kFrameW, 1).Stride() : kFrameW;
  std::vector<uint32_t> framePixels(size_t(pitchPixels) * kFrameH);
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(framePixels.data(), kFrameW, kFrameH, 32, pitchPixels * 4,
                                                          SDL_PIXELFORMAT_XBGR8888);
  if (!sprite || !frame) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  for (int y = 0; y < 48; ++y)
    std::memcpy(static_cast<uint8_t*>(sprite->pixels) + y * sprite->pitch, band.Row(y), 32 * 4);
  SDL_FillRect(frame, nullptr, 0x202020);
  SDL_SetColorKey(sprite, SDL_TRUE, KeyColour);
  SDL_SetSurfaceRLE(sprite, 1);
  SDL_Rect warm{0, 0, 32, 48};
  SDL_BlitSurface(sprite, nullptr, frame, &warm);  // the first blit encodes the runs
  int i = 0;
  for (auto _ : state) {
    SDL_Rect at{37 + (i & 255), 11 + ((i >> 3) & 127), 32, 48};
    SDL_BlitSurface(sprite, nullptr, frame, &at);
    ++i;
    benchmark::DoNotOptimize(frame->pixels);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(sprite);
  SDL_FreeSurface(frame);
}
BENCHMARK(BM_SdlBlitRleColourKey)->ArgName("padded")->Arg(0)->Arg(1);

// A draw kernel the image list could adopt, measured here against the two
// above: the mask rows are stored with the first and last opaque column of
// each row (found once, when the image is added), rows are walked only over
// that span, the pointers are declared unaliased, and the loop is built twice,
// for AVX2 and for plain x86-64, the better chosen when the program starts.
struct SpanImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels, masks;
  std::vector<int16_t> spans;  // first opaque column, one past the last, per row
};

SpanImage MakeSpanImage(const plat::Bitmap& sheet, int x0, int y0, int w, int h) {
  SpanImage im;
  im.width = w;
  im.height = h;
  for (int y = 0; y < h; ++y) {
    int first = w, last = 0;
    for (int x = 0; x < w; ++x) {
      uint32_t c = sheet.Pixel(x0 + x, y0 + y) & 0xFFFFFF;
      bool opaque = c != KeyColour;
      im.pixels.push_back(opaque ? c : 0);
      im.masks.push_back(opaque ? 0xFFFFFFFFu : 0);
      if (opaque) {
        first = std::min(first, x);
        last = x + 1;
      }
    }
    im.spans.push_back(int16_t(first < last ? first : 0));
    im.spans.push_back(int16_t(first < last ? last : 0));
  }
  return im;
}

__attribute__((target_clones("avx2", "default"))) void DrawSpanRows(uint32_t* __restrict target, size_t pitch,
                                                                    const uint32_t* __restrict px,
                                                                    const uint32_t* __restrict mk,
                                                                    const int16_t* __restrict spans, int width,
                                                                    int height) {
  for (int row = 0; row < height; ++row) {
    const uint32_t* s = px + size_t(row) * size_t(width);
    const uint32_t* m = mk + size_t(row) * size_t(width);
    uint32_t* d = target + size_t(row) * pitch;
    for (int col = spans[2 * row]; col < spans[2 * row + 1]; ++col) d[col] = (s[col] & m[col]) | (d[col] & ~m[col]);
  }
}

void BM_DrawPictureSpansProposed(benchmark::State& state) {
  SpanImage im = MakeSpanImage(SpriteBand(), 0, 0, 32, 48);
  plat::Bitmap frame(kFrameW, kFrameH, 0x202020);
  int i = 0;
  for (auto _ : state) {
    int x = 37 + (i & 255), y = 11 + ((i >> 3) & 127);
    DrawSpanRows(frame.Row(y) + x, size_t(kFrameW), im.pixels.data(), im.masks.data(), im.spans.data(), 32, 48);
    ++i;
    benchmark::DoNotOptimize(frame.Pixels().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawPictureSpansProposed);

// The same with the width fixed at 32 and the opacity carried in the top
// bit of each stored pixel: one load of the sprite, one of the frame, a blend
// on that bit and a store per eight pixels, with no separate mask to read.
__attribute__((target("avx2"))) void DrawRows32Avx2(uint32_t* __restrict target, size_t pitch,
                                                    const uint32_t* __restrict flagged, int height) {
  const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
  for (int row = 0; row < height; ++row) {
    const __m256i* s = reinterpret_cast<const __m256i*>(flagged + size_t(row) * 32);
    uint32_t* d = target + size_t(row) * pitch;
    for (int k = 0; k < 4; ++k) {
      __m256i px = _mm256_loadu_si256(s + k);
      __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 8 * k));
      __m256i out = _mm256_castps_si256(_mm256_blendv_ps(
          _mm256_castsi256_ps(under), _mm256_castsi256_ps(_mm256_and_si256(px, colour)), _mm256_castsi256_ps(px)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 8 * k), out);
    }
  }
}

void BM_DrawPictureAvx2Proposed(benchmark::State& state) {
  if (!__builtin_cpu_supports("avx2")) {
    state.SkipWithError("no AVX2 on this machine");
    return;
  }
  SpanImage im = MakeSpanImage(SpriteBand(), 0, 0, 32, 48);
  std::vector<uint32_t> flagged(im.pixels.size());
  for (size_t k = 0; k < flagged.size(); ++k) flagged[k] = im.pixels[k] | (im.masks[k] & 0x80000000u);
  plat::Bitmap frame(kFrameW, kFrameH, 0x202020);
  int i = 0;
  for (auto _ : state) {
    int x = 37 + (i & 255), y = 11 + ((i >> 3) & 127);
    DrawRows32Avx2(frame.Row(y) + x, size_t(kFrameW), flagged.data(), 48);
    ++i;
    benchmark::DoNotOptimize(frame.Pixels().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawPictureAvx2Proposed);

// ------------------------------------------------------------------- stages --
void BM_StageLoad(benchmark::State& state) {
  TheWorld();
  std::string name;
  std::vector<uint8_t> bytes = BusiestStage(name);
  for (auto _ : state) {
    if (!LoadStage(bytes)) {
      state.SkipWithError("the stage is refused");
      return;
    }
  }
  state.SetLabel(name);
}
BENCHMARK(BM_StageLoad);

void BM_RouteSearchOpenStage(benchmark::State& state) {
  TheWorld();
  if (!LoadStage(yztest::BuildStageBytes(yztest::OpenFloor(),
                                         {{KindCode::Tyaki, 0, 2, 2},
                                          {KindCode::Tyaki, 1, 13, 2},
                                          {KindCode::Tyaki, 2, 2, 13},
                                          {KindCode::Yunomi, 0, 13, 13}},
                                         {{KindCode::OfficeLady, 7, 7, 0}}))) {
    state.SkipWithError("the open stage is refused");
    return;
  }
  RouteFinder finder;
  for (auto _ : state) {
    // Corner to corner: the wave covers the whole open field.
    finder.FindRoute(GridPoint{1, 1}, GridPoint{14, 14});
    benchmark::DoNotOptimize(finder.PathLength);
  }
  if (finder.PathLength == 0) state.SkipWithError("no route across the open stage");
}
BENCHMARK(BM_RouteSearchOpenStage);

// One whole play tick: items, keyboard, every character, the status strip,
// on the ground the composition gives (argument 1: 0 the whole background
// copied first, the reference; 1 only what the last tick drew put back). The
// stage is argument 0: 0 the shipped stage with the most characters, 1 a
// built stage with sixteen enemies of every kind. The player walks in a
// circle and braces now and then, so the tick sees moves, turns and dashes;
// the stage is read again whenever it ends, outside the timing.
void BM_PlayTick(benchmark::State& state) {
  World& w = TheWorld();
  std::string name = "sixteen enemies";
  std::vector<uint8_t> bytes = state.range(0) == 0 ? BusiestStage(name) : SixteenEnemyStage();
  const bool changedOnly = state.range(1) == 1;
  plat::Bitmap frame(kFrameW, kFrameH), background(kFrameW, kFrameH), spot(64, 64, 0xE0C080);
  FrameDamage damage;
  PlayBuffers buffers;
  buffers.Frame = &frame;
  buffers.Background = &background;
  buffers.Spot = &spot;
  buffers.StatusBar = w.statusBar.get();
  buffers.Damage = changedOnly ? &damage : nullptr;
  auto restart = [&] {
    if (!LoadStage(bytes)) return false;
    DrawStageBackground(background);
    ComposeFirstFrame(buffers);
    return true;
  };
  if (!restart()) {
    state.SkipWithError("the stage is refused");
    return;
  }
  const int keys[] = {plat::VK_UP, plat::VK_UP, plat::VK_RIGHT, plat::VK_Z, 0, plat::VK_UP, plat::VK_LEFT, 0};
  int64_t ticks = 0, restarts = 0, dying = 0;
  for (auto _ : state) {
    w.backend.ReleaseAllKeys();
    if (int k = keys[(ticks / 6) & 7]) w.backend.SetKey(k, true);
    dying += PlayWorldTick(buffers) == PlayTickEvent::Dying;
    ++ticks;
    benchmark::DoNotOptimize(frame.Pixels().data());
    if (ActorList->Outcome != OutcomePlaying || (ticks & 4095) == 0) {
      state.PauseTiming();
      w.backend.ClearRecords();
      restart();
      ++restarts;
      state.ResumeTiming();
    }
  }
  state.SetLabel(name + (w.shippedSheets ? ", shipped sheets" : ", synthetic sheets") +
                 (changedOnly ? ", changes only" : ", whole frame"));
  state.counters["restarts"] = double(restarts);
  state.counters["dying"] = double(dying) / double(std::max<int64_t>(1, ticks));
}
BENCHMARK(BM_PlayTick)->ArgNames({"stage", "changes"})->ArgsProduct({{0, 1}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
