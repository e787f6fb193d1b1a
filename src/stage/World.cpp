/*
 * Defines the world's globals with the values WorldSetup also gives them, and the xorshift64*
 * random source whose one 64-bit state SeedRandom sets and NextRandom advances.
 */
#include "stage/World.h"

int32_t ActorFrameWidth = 32;
int32_t ActorFrameHeight = 48;
int32_t CellWidth = 32;
int32_t CellHeight = 24;
StepTable CellStep(1, 1);
StepTable PixelStep(4, 3);
int32_t StageTicks = 0;

MzStageMap* StageMap = nullptr;
MzActorMap* ActorMap = nullptr;
MzItemMap* ItemMap = nullptr;
MzActorList* ActorList = nullptr;
OfficeLady* Player = nullptr;
KeyState Keys;

namespace {
// xorshift64*: small, fast and the same on every machine.
uint64_t g_random = 0x9E3779B97F4A7C15ull;
}  // namespace

void SeedRandom(uint64_t seed) {
  g_random = seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
  // A zero state would stay zero under the xorshift steps, so it is replaced by 1.
  if (g_random == 0) g_random = 1;
}

int32_t NextRandom() {
  g_random ^= g_random >> 12;
  g_random ^= g_random << 25;
  g_random ^= g_random >> 27;
  // Shifting the 64-bit product right by 33 leaves 31 bits, so the result is never negative.
  return int32_t((g_random * 0x2545F4914F6CDD1Dull) >> 33);
}
