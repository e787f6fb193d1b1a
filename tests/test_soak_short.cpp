// The eight shipped stages played for a long time with random key scripts:
// the whole play tick (items, keys, every character, the status strip, the
// dying spotlight) runs, and the world's bookkeeping is checked after every
// single tick.
//
// The normal test run plays a short soak. scripts/soak.sh runs the long one
// (a million ticks and more) from the sanitizer build by setting
//   YZ_SOAK_TICKS  ticks per stage (default 2500)
//   YZ_SOAK_SEED   first seed (default 1); stage n plays seed + n
//   YZ_SOAK_STAGE  play only this stage (default: all eight)
// A failure names the stage, the seed and the tick, so that it replays with
// the same two variables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "characters/OfficeLady.h"
#include "graphics/MzStatusBar.h"
#include "platform/Files.h"
#include "shell/KeyRules.h"
#include "shell/PlayTick.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/StageLoad.h"
#include "support/Invariants.h"
#include "support/TestWorld.h"

namespace {

int64_t EnvNumber(const char* name, int64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoll(v, nullptr, 10) : fallback;
}

std::string StagePath(int n) {
  char name[64];
  std::snprintf(name, sizeof name, "/dat/MzMap%02d.dat", n);
  return std::string(YZ_DATA_DIR) + name;
}

// A key script drawn from a seed: runs of a few ticks each, holding one
// key, a key with Shift, two keys at once, or nothing; the action key is
// held longer so that charges and dashes happen.
class KeyScript {
 public:
  explicit KeyScript(uint64_t seed) : rng_(uint32_t(seed ^ (seed >> 32))) {}
  void Next(plat::HeadlessBackend& b) {
    if (left_-- > 0) return;
    static const int kKeys[] = {plat::VK_LEFT, plat::VK_RIGHT, plat::VK_UP, plat::VK_DOWN,
                                plat::VK_Z,    plat::VK_SPACE, plat::VK_X};
    b.ReleaseAllKeys();
    const int pick = int(rng_() % 12);
    if (pick < 7) {
      b.SetKey(kKeys[pick], true);
      left_ = kKeys[pick] == plat::VK_Z || kKeys[pick] == plat::VK_SPACE ? 3 + int(rng_() % 24) : int(rng_() % 8);
    } else if (pick < 9) {
      b.SetKey(kKeys[rng_() % 7], true);
      b.SetKey(kKeys[rng_() % 7], true);
      left_ = int(rng_() % 6);
    } else if (pick == 9) {
      b.SetKey(kKeys[rng_() % 7], true);
      b.SetKey(plat::VK_CONTROL, true);
      left_ = int(rng_() % 4);
    } else {
      left_ = int(rng_() % 5);
    }
  }

 private:
  std::mt19937 rng_;
  int left_ = 0;
};

struct SoakFigures {
  int64_t ticks = 0, restarts = 0, cleared = 0, lost = 0, dashes = 0;
};

// Plays one stage for `ticks` ticks, starting it over whenever it ends.
void SoakStage(int stage, uint64_t seed, int64_t ticks, SoakFigures& figures) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(plat::ReadWholeFile(StagePath(stage), bytes)) << StagePath(stage);
  yztest::TestWorld w(seed);
  plat::Bitmap heart(16, 16, 0x0000FF), font(240, 27, 0xFFFFFF), spot(64, 64, 0x80C0E0);
  MzStatusBar strip(heart, font);
  PlayBuffers buffers{&w.Frame, &w.Background, &spot, &strip};
  auto start = [&] {
    plat::MemoryStream s(bytes);
    StageTicks = 0;
    Keys.Clear();
    std::string why;
    if (!ReadStageStream(s, &why)) {
      ADD_FAILURE() << "stage " << stage << " is refused: " << why;
      return false;
    }
    DrawStageBackground(w.Background);
    ComposeFirstFrame(buffers);
    w.Backend.ClearRecords();
    return true;
  };
  if (!start()) return;
  KeyScript keys(seed);
  yztest::WorldWatch watch;
  for (int64_t t = 0; t < ticks; ++t) {
    // A stage ends as the shell ends it: cleared, lost, or at the tick limit.
    if (ActorList->Outcome != OutcomePlaying || StageTicks >= 30000) {
      figures.cleared += ActorList->Outcome == OutcomeCleared;
      figures.lost += ActorList->Outcome == OutcomeLost;
      ++figures.restarts;
      if (!start()) return;
      watch.Forget();
    }
    keys.Next(w.Backend);
    const bool hadDasher = ActorList->Dasher != nullptr;
    const int32_t lifeBefore = Player->Life;
    const bool dying = PlayWorldTick(buffers) == PlayTickEvent::Dying;
    ++figures.ticks;
    figures.dashes += !hadDasher && ActorList->Dasher != nullptr;

    const std::vector<std::string> problems = watch.Check();
    ASSERT_TRUE(problems.empty()) << "stage " << stage << " seed " << seed << " tick " << t << ": " << problems.front();
    // Every actor moves and draws itself in every tick of play.
    const std::vector<std::string> notRun = dying ? std::vector<std::string>{} : yztest::ActorsNotRun();
    ASSERT_TRUE(notRun.empty()) << "stage " << stage << " seed " << seed << " tick " << t << ": " << notRun.front();
    ASSERT_TRUE(Player->Life >= 0 && Player->Life <= lifeBefore)
        << "stage " << stage << " seed " << seed << " tick " << t << ": hearts went from " << lifeBefore << " to "
        << Player->Life;
    ASSERT_GE(Player->Score, 0) << "stage " << stage << " seed " << seed << " tick " << t;
    // The recorded sounds would grow without end over a long run.
    if ((t & 1023) == 0) w.Backend.ClearRecords();
  }
}

TEST(SoakShippedStages, RandomKeysKeepTheWorldSound) {
  const int64_t perStage = EnvNumber("YZ_SOAK_TICKS", 2500);
  const uint64_t seed = uint64_t(EnvNumber("YZ_SOAK_SEED", 1));
  const int only = int(EnvNumber("YZ_SOAK_STAGE", 0));
  SoakFigures figures;
  int stages = 0;
  for (int stage = 1; stage <= 8; ++stage) {
    if (only && stage != only) continue;
    ++stages;
    SCOPED_TRACE("stage " + std::to_string(stage));
    // Said before the stage runs, so that a crash still names what to replay.
    std::printf("soak: stage %d, seed %llu, %lld ticks\n", stage, (unsigned long long)(seed + uint64_t(stage)),
                (long long)perStage);
    std::fflush(stdout);
    SoakStage(stage, seed + uint64_t(stage), perStage, figures);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(figures.ticks, perStage * stages);
  // The run must have played, not stood still: charges turned into dashes
  // and stages ended and began again.
  EXPECT_GT(figures.dashes, 0);
  std::printf("soak: %lld ticks, %lld dashes, %lld stages ended (%lld cleared, %lld lost)\n", (long long)figures.ticks,
              (long long)figures.dashes, (long long)figures.restarts, (long long)figures.cleared,
              (long long)figures.lost);
}

}  // namespace
