/*
 * Stands up the world's global containers on a headless back-end with a chosen seed and synthetic
 * images, loads stages from bytes as a stage load does, and runs play ticks in the play tick's
 * order. The destructor tears the world down and clears ImageManager and the platform; the images
 * are freed after it.
 */
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include "enemies/EnemyMakers.h"
#include "platform/Files.h"
#include "shell/KeyRules.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"

namespace yztest {

TestWorld::TestWorld(uint64_t seed) {
  // The world is one set of globals: a second world would replace the first's
  // containers and leave them undeleted.
  if (StageMap) ADD_FAILURE() << "a test world is already alive";
  plat::SetPlatform(&Backend);
  RegisterEnemyMakers();
  WorldSetup();
  SeedRandom(seed);
  KLoadBitmap s1(SyntheticSheet(1), 32, 24), s2(SyntheticSheet(2), 32, 24);
  images_ = std::make_unique<TMzImageManager>(s1, s2);
  ImageManager = images_.get();
}

TestWorld::~TestWorld() {
  WorldTeardown();
  ImageManager = nullptr;
  plat::SetPlatform(nullptr);
}

bool TestWorld::Load(const std::vector<uint8_t>& bytes) {
  plat::MemoryStream s(bytes);
  StageTicks = 0;
  ActorMap->Clear();
  // A refusing section ends the load at once: later sections keep what they held and the
  // background is not redrawn.
  if (!StageMap->Read(s, *ImageManager)) return false;
  if (!ItemMap->Read(s, *ImageManager)) return false;
  if (!ActorList->Read(s, *ImageManager)) return false;
  ItemMap->HideSpecials();
  Background.FillRect(plat::Rect{0, 0, 512, 432}, plat::clBlack);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      if (StageMap->Cells[c][r]) StageMap->Cells[c][r]->Draw(Background);
  Keys.Clear();
  return true;
}

void TestWorld::Tick() {
  StageTicks += 1;
  Frame.CopyRect(plat::Rect{0, 0, 512, 432}, Background, plat::Rect{0, 0, 512, 432});
  ItemMap->Tick(Frame);
  // Keys are sampled after the items tick and before the actors move.
  SampleKeys(Keys);
  ActorList->Tick(Frame);
}

}  // namespace yztest
