// Feeds arbitrary bytes to the stage reader: the cell, item and actor
// sections and the checks made after them. A file is either refused or gives
// a world the play tick can run on; a refused file may leave a half-read
// world behind, which must still tear down cleanly.
//
// Built a second time with YZ_FUZZ_PLAY_TICKS > 0 (fuzz_stage_play), an
// accepted stage is also drawn and played for that many ticks with keys taken
// from the input, so that a stage the reader lets through cannot lead play
// outside the grid. Play costs a thousand times more than reading, so the
// two run as separate targets with their own budgets.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "OneLine.h"
#include "enemies/EnemyMakers.h"
#include "graphics/MzImageList.h"
#include "platform/Input.h"
#include "platform/headless/Headless.h"
#include "shell/KeyRules.h"
#include "shell/PlayTick.h"
#include "stage/MzActorList.h"
#include "stage/StageLoad.h"
#include "stage/World.h"
#include "support/Invariants.h"
#include "support/TestWorld.h"

namespace {

struct Fixture {
  plat::HeadlessBackend backend;
  std::unique_ptr<TMzImageManager> images;
  TBitmap frame{512, 432}, background{512, 432}, spot{64, 64, 0x80C0E0};
  Fixture() {
    plat::SetPlatform(&backend);
    KLoadBitmap s1(yztest::SyntheticSheet(1), 32, 24), s2(yztest::SyntheticSheet(2), 32, 24);
    images = std::make_unique<TMzImageManager>(s1, s2);
    ImageManager = images.get();
  }
};

#if YZ_FUZZ_PLAY_TICKS > 0
// The keys a tick may hold, chosen by one input byte.
constexpr int kKeys[] = {plat::VK_LEFT, plat::VK_RIGHT, plat::VK_UP, plat::VK_DOWN,
                         plat::VK_Z,    plat::VK_SPACE, plat::VK_X,  plat::VK_SHIFT};
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fx = new Fixture();  // lives for the whole run
  // A fresh world for every input, so a finding replays from its file alone.
  RegisterEnemyMakers();
  WorldSetup();
  SeedRandom(size);
  fx->backend.ReleaseAllKeys();
  plat::MemoryStream stream(data, size);
  std::string why;
  bool ok = ReadStageStream(stream, &why);
  if (!ok) RequireOneLine(why);  // a refusal always says why, printably
  if (ok) {
    if (!ActorList->Player || !StageRulesHold()) std::abort();
  }
#if YZ_FUZZ_PLAY_TICKS > 0
  if (ok) {
    PlayBuffers buffers;
    buffers.Frame = &fx->frame;
    buffers.Background = &fx->background;
    buffers.Spot = &fx->spot;
    DrawStageBackground(fx->background);
    ComposeFirstFrame(buffers);
    yztest::WorldWatch watch;
    // Each tick holds the keys of one byte of the file (the bytes are read
    // again from the start when the file is shorter).
    for (int t = 0; t < YZ_FUZZ_PLAY_TICKS && ActorList->Outcome == OutcomePlaying; ++t) {
      uint8_t b = data[(size_t(t) * 7) % size];
      fx->backend.ReleaseAllKeys();
      for (int k = 0; k < 8; ++k)
        if (b & (1u << k)) fx->backend.SetKey(kKeys[k], true);
      PlayWorldTick(buffers);
      // The world's bookkeeping holds after every tick: no enemy lost,
      // none carried by a chain that nothing drives.
      const std::vector<std::string> problems = watch.Check();
      if (!problems.empty()) {
        std::fprintf(stderr, "tick %d: %s\n", t, problems.front().c_str());
        std::abort();
      }
    }
    fx->backend.ClearRecords();
  }
#endif
  WorldTeardown();
  return 0;
}
