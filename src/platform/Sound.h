// Effects by name, fire and forget, from anywhere in the game.
#pragma once
#include <cstdint>

// Every effect the game plays; its file is named once, in Sound.cpp.
enum class Effect : uint8_t {
  Chime,       // a stage's intro
  Decide,      // a menu choice taken
  Select,      // a menu cursor moved
  ItemGet,     // a paper or a score item taken
  ItemGet2,    // a cake or a snack taken
  ItemSet,     // an item comes out of a crush
  Crush,       // a dash meets someone (caught, bumped, knocked)
  Crush2,      // a chain is crushed against a wall
  Scream,      // the player is hit
  GameOver,    // the last heart lost
  StageClear,  // the last paper taken
  ScoreUp,     // the bonus counted up
  Ending,      // the last stage cleared
};
constexpr int EffectCount = int(Effect::Ending) + 1;

// The game's path of an effect's file (".\\wav\\crush.wav").
const char* EffectFile(Effect effect);

void PlayWave(Effect effect);
void StopWaves();
