// The world part of one play tick, shared by the main window's Timer1Timer
// and the simulation tool, so that both run exactly the same rules.
#pragma once
#include "stage/World.h"

class MzStatusBar;

struct PlayBuffers {
  TBitmap* Frame = nullptr;          // composed here
  TBitmap* Background = nullptr;     // stage cells and the strip ground
  TBitmap* Spot = nullptr;           // top-left 64 x 64: the dying spotlight
  MzStatusBar* StatusBar = nullptr;  // none: the strip is not painted
};

enum class PlayTickEvent {
  None,           // play goes on
  LastHeartLost,  // the last heart went in this tick: stop the music
  ShiftEscape,    // Shift+Escape: the stage counts as cleared at once
  Dying,          // the player is dying; the keys were not sampled
};

// StageTicks + 1, then either the normal tick (background copy, ItemMap.Tick,
// Keys.Sample, ActorList.Tick, status strip) or, while the player is dying,
// the black field with the spotlight and only the player's Update.
PlayTickEvent PlayWorldTick(PlayBuffers& buffers);

// Draws every stage cell, rows top to bottom, into the background and lays
// the strip ground.
void DrawStageBackground(TBitmap& background);

// The first frame of a freshly loaded stage: background, actors, items, strip.
void ComposeFirstFrame(PlayBuffers& buffers);
