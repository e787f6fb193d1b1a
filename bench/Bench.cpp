// Speed of the hot paths of a frame against the floor of the machine (a bare
// copy of one frame) and against the blitter a port would otherwise use.
//
// The shipped pictures and stages are used when the build has generated them
// (build-bench/data); otherwise synthetic sheets and a built stage stand in,
// and the report says so in each benchmark's label.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "characters/OfficeLady.h"
#include "enemies/EnemyMakers.h"
#include "graphics/MzImageList.h"
#include "graphics/MzStatusBar.h"
#include "platform/Bmp.h"
#include "platform/Files.h"
#include "platform/headless/Headless.h"
#include "shell/KeyRules.h"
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
    RegisterEnemyMakers();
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
BENCHMARK(BM_DrawPicture)->ArgName("kernel")->Arg(0)->Arg(1)->Arg(2);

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
