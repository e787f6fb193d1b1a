// The play tick that redraws only what changed must give the picture of the
// tick that composes the whole frame afresh, pixel for pixel, in every tick:
// over the eight shipped stages played by their clearing runs, and over a
// soak of random keys that also loses hearts, dies and starts stages over.
//
// The world is global, so the two compositions cannot run side by side in one
// world: each run plays the same seed and the same keys twice, once per
// composition, keeping a fingerprint of every frame; at the first tick whose
// fingerprints differ both are played again to that tick and the frames are
// compared pixel by pixel, naming the first pixel that differs. The
// tick-by-tick run also shows each frame as the window does, copying only
// what changed into a picture of the screen, and it is that picture which is
// held to the reference (on some ticks showing is left out, as when a tick
// ends the stage before its frame is shown, and the next shows both).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "characters/OfficeLady.h"
#include "graphics/MzStatusBar.h"
#include "platform/Bmp.h"
#include "platform/Files.h"
#include "shell/KeyRules.h"
#include "shell/KeyScript.h"
#include "shell/Overlays.h"
#include "shell/PlayTick.h"
#include "stage/MzActorList.h"
#include "stage/StageLoad.h"
#include "support/ShippedFiles.h"
#include "support/TestWorld.h"

namespace {

bool LoadShipped(const std::string& relative, plat::Bitmap& out) {
  std::string error;
  return plat::LoadBmp(std::string(YZ_DATA_DIR) + "/" + relative, out, error);
}

// The shipped sprites (most of a character is transparent around it), so
// that what shows through every sprite is compared too.
struct ShippedPictures {
  std::unique_ptr<TMzImageManager> images;
  std::unique_ptr<MzStatusBar> strip;
  plat::Bitmap spot;
  ShippedPictures() {
    plat::Bitmap s1, s2, heart, font;
    EXPECT_TRUE(LoadShipped("bmp/MzChips1.bmp", s1) && LoadShipped("bmp/MzChips2.bmp", s2));
    EXPECT_TRUE(LoadShipped("bmp/heart.bmp", heart) && LoadShipped("bmp/TimeFont.bmp", font));
    EXPECT_TRUE(LoadShipped("bmp/spot.bmp", spot));
    KLoadBitmap k1(s1, CellWidth, CellHeight), k2(s2, CellWidth, CellHeight);
    images = std::make_unique<TMzImageManager>(k1, k2);
    strip = std::make_unique<MzStatusBar>(heart, font);
  }
};

// Sixteen polynomial sums over the pixels, one per column modulo sixteen:
// any single pixel that differs changes its sum (31 is odd), and the loop
// vectorises, which keeps the test fast under the sanitizers too.
std::vector<uint32_t> Fingerprint(const TBitmap& frame) {
  uint32_t lanes[16] = {};
  const size_t w = size_t(frame.Width());
  for (int y = 0; y < frame.Height(); ++y) {
    const uint32_t* p = frame.Row(y);
    size_t i = 0;
    for (; i + 16 <= w; i += 16)
      for (int k = 0; k < 16; ++k) lanes[k] = lanes[k] * 31u + p[i + k];
    for (; i < w; ++i) lanes[0] = lanes[0] * 37u + p[i];
  }
  return std::vector<uint32_t>(lanes, lanes + 16);
}

// The keys of one run: a clearing run, or random runs of a few ticks each.
class Keys_ {
 public:
  explicit Keys_(std::vector<KeyRun> runs) : script_(std::move(runs)) {}
  explicit Keys_(uint32_t seed) : rng_(seed), random_(true) {}
  void Next(plat::HeadlessBackend& b) {
    if (!random_) {
      b.ReleaseAllKeys();
      for (int vk : script_.Next()) b.SetKey(vk, true);
      return;
    }
    if (left_-- > 0) return;
    static const int kKeys[] = {plat::VK_LEFT, plat::VK_RIGHT, plat::VK_UP, plat::VK_DOWN, plat::VK_Z, plat::VK_X};
    b.ReleaseAllKeys();
    const int pick = int(rng_() % 8);
    if (pick < 6) b.SetKey(kKeys[pick], true);
    if (pick == 6) {
      b.SetKey(kKeys[rng_() % 6], true);
      b.SetKey(kKeys[rng_() % 6], true);
    }
    left_ = pick == 4 ? 3 + int(rng_() % 20) : int(rng_() % 8);
  }

 private:
  KeyPlayer script_{{}};
  std::mt19937 rng_;
  bool random_ = false;
  int left_ = 0;
};

struct RunSpec {
  int stage;
  bool clearingRun;  // else random keys from the seed
  uint32_t seed;
  int ticks;  // the most ticks; a clearing run stops when its stage ends
};

struct RunFigures {
  std::vector<std::vector<uint32_t>> prints;
  int starts = 0, dying = 0, frameCount = 0;
};

// Plays the run with one composition; `stopAt` >= 0 stops after that tick and
// leaves its frame in `last`.
RunFigures Play(const RunSpec& spec, const ShippedPictures& pictures, bool changedOnly, int stopAt = -1,
                TBitmap* last = nullptr) {
  RunFigures out;
  const std::vector<uint8_t> bytes = yztest::BuiltStage(spec.stage);
  yztest::TestWorld w(spec.seed);
  TMzImageManager* before = ImageManager;
  ImageManager = pictures.images.get();
  FrameDamage damage;
  TBitmap shown;
  PlayBuffers buffers{&w.Frame, &w.Background, const_cast<TBitmap*>(&pictures.spot), pictures.strip.get(),
                      changedOnly ? &damage : nullptr};
  auto start = [&] {
    plat::MemoryStream s(bytes);
    StageTicks = 0;
    Keys.Clear();
    if (!ReadStageStream(s)) return false;
    DrawStageBackground(w.Background);
    ComposeFirstFrame(buffers);
    // The intro's title band lies over the still first frame; the first
    // tick of play must take it away.
    DrawStageTitle(w.Frame, spec.stage);
    if (changedOnly) ShowChanges(shown, w.Frame, &damage);
    ++out.starts;
    return true;
  };
  Keys_ keys = spec.clearingRun ? Keys_(yztest::ClearingRun(spec.stage)) : Keys_(spec.seed);
  if (start()) {
    for (int t = 0; t < spec.ticks; ++t) {
      if (ActorList->Outcome != OutcomePlaying) {
        if (spec.clearingRun) break;
        if (!start()) break;
      }
      if (Player->Life > 0) keys.Next(w.Backend);
      out.dying += PlayWorldTick(buffers) == PlayTickEvent::Dying;
      const bool show = changedOnly && t % 7 != 3;
      if (show) ShowChanges(shown, w.Frame, &damage);
      out.prints.push_back(Fingerprint(show ? shown : w.Frame));
      if ((t & 1023) == 0) w.Backend.ClearRecords();
      if (t == stopAt) {
        *last = show ? shown : w.Frame;
        break;
      }
    }
  }
  ImageManager = before;
  return out;
}

std::string FirstDifference(const TBitmap& a, const TBitmap& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) {
        char text[96];
        std::snprintf(text, sizeof text, "pixel (%d, %d): whole frame %06X, changes only %06X", x, y, a.Pixel(x, y),
                      b.Pixel(x, y));
        return text;
      }
  return "fingerprints differ, pixels do not";
}

// Both compositions over one run; returns the figures of the whole-frame one.
RunFigures CompareRun(const RunSpec& spec, const ShippedPictures& pictures) {
  const RunFigures whole = Play(spec, pictures, false);
  const RunFigures changed = Play(spec, pictures, true);
  const std::string run = "stage " + std::to_string(spec.stage) +
                          (spec.clearingRun ? std::string(", clearing run") : ", seed " + std::to_string(spec.seed));
  EXPECT_EQ(whole.prints.size(), changed.prints.size()) << run;
  for (size_t t = 0; t < std::min(whole.prints.size(), changed.prints.size()); ++t) {
    if (whole.prints[t] == changed.prints[t]) continue;
    TBitmap a, b;
    Play(spec, pictures, false, int(t), &a);
    Play(spec, pictures, true, int(t), &b);
    ADD_FAILURE() << run << ", tick " << t << ": " << FirstDifference(a, b);
    break;
  }
  return whole;
}

TEST(FrameIdentity, ClearingRunsOfTheEightStages) {
  ShippedPictures pictures;
  for (int stage = 1; stage <= 8; ++stage) {
    const RunFigures f = CompareRun({stage, true, 1, 30000}, pictures);
    EXPECT_GT(f.prints.size(), 300u) << "stage " << stage << " ended early";
  }
}

TEST(FrameIdentity, RandomKeysDyingAndStartingOver) {
  ShippedPictures pictures;
  int dying = 0, starts = 0;
  for (int stage = 1; stage <= 8; ++stage) {
    const RunFigures f = CompareRun({stage, false, uint32_t(40 + stage), 600}, pictures);
    dying += f.dying;
    starts += f.starts;
  }
  // The soak must have reached the dying spotlight and a stage started over,
  // or it would not have compared them.
  EXPECT_GT(dying, 0);
  EXPECT_GT(starts, 8);
}

}  // namespace
