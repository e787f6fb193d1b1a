// The world part of one play tick, shared by the main window's Timer1Timer
// and the simulation tool, so that both run exactly the same rules.
#pragma once
#include "stage/World.h"

#include <vector>

class MzStatusBar;

// What a frame composed tick by tick keeps from one tick to the next: the
// ground it shows outside the rectangles drawn since (the stage background
// while playing, black while dying) and those rectangles, so that a tick puts
// back only what the last one drew over instead of the whole frame. The
// status strip is kept apart: it is painted again only when what it shows
// changes or something else disturbed it.
struct FrameDamage {
  enum class Ground { Unknown, Background, Black };
  Ground Base = Ground::Unknown;  // Unknown: the next tick composes the whole frame
  std::vector<plat::Rect> Drawn;  // drawn over the ground since it was last put back
  std::vector<plat::Rect> Strip;  // the strip's last paint, when StripShown
  bool StripShown = false;
  int32_t StripScore = 0, StripLife = 0, StripSeconds = 0;
  std::vector<plat::Rect> NewStrip;  // the strip's paint while it is made
  TBitmap* Logged = nullptr;         // the frame whose DamageLog points here
  // What changed in the frame since ShowChanges last showed it: these
  // rectangles and those in Drawn now, or, with UnshownWhole, all of it.
  std::vector<plat::Rect> Unshown;
  bool UnshownWhole = true;

  FrameDamage() = default;
  FrameDamage(const FrameDamage&) = delete;
  FrameDamage& operator=(const FrameDamage&) = delete;
  ~FrameDamage() {
    if (Logged && Logged->DamageLog == &Drawn) Logged->DamageLog = nullptr;
  }

  // The next tick draws the whole frame afresh (the frame or the background
  // was changed behind the log's back).
  void Invalidate() {
    Base = Ground::Unknown;
    Drawn.clear();
    Strip.clear();
    StripShown = false;
    NotShown();
  }
  // The frame changed in all of it since it was last shown.
  void NotShown() {
    Unshown.clear();
    UnshownWhole = true;
  }
  // These rectangles of the frame changed since it was last shown.
  void NotShown(const std::vector<plat::Rect>& rects) {
    if (UnshownWhole) return;
    // Nobody shows this frame (a tool that only plays): the list does not grow.
    if (Unshown.size() + rects.size() > 4096) return NotShown();
    Unshown.insert(Unshown.end(), rects.begin(), rects.end());
  }
};

struct PlayBuffers {
  TBitmap* Frame = nullptr;          // composed here
  TBitmap* Background = nullptr;     // stage cells and the strip ground
  TBitmap* Spot = nullptr;           // top-left 64 x 64: the dying spotlight
  MzStatusBar* StatusBar = nullptr;  // none: the strip is not painted
  // None: every tick composes the whole frame from the background (the
  // reference the tick-by-tick composition is held to). Given, the frame
  // logs its changes there and a tick redraws only what changed; the frame's
  // DamageLog then points into it, so it must outlive the frame's use.
  FrameDamage* Damage = nullptr;
};

enum class PlayTickEvent {
  None,           // play goes on
  LastHeartLost,  // the last heart went in this tick: stop the music
  ShiftEscape,    // Shift+Escape: the stage counts as cleared at once
  Dying,          // the player is dying; the keys were not sampled
};

// A stage lasts at most this many ticks: the tick that reaches it ends it as lost.
constexpr int32_t StageTickLimit = 30000;

// How a tick of play ends the stage, if it does.
enum class PlayEnd {
  None,         // play goes on
  ShiftEscape,  // cleared at once by Shift+Escape; the tick is not shown
  Escape,       // back to the title: the stage is abandoned
  Lost,         // the last heart is gone and the collapse over, or the tick limit
  Cleared,      // the stage's own end: the papers or the tea cup taken
};

struct PlayStep {
  PlayTickEvent Event = PlayTickEvent::None;
  PlayEnd End = PlayEnd::None;
  bool Sampled = false;         // the keys were sampled in this tick
  bool ToggleBackdrop = false;  // F9 came with this tick's sample
};

// One play tick and what it means for the stage, in the order the game acts
// on it: Shift+Escape before the frame is shown; then Escape; then F9; then
// the end, where the lost stage and the tick limit come before a clear. The
// main window and the tools both run play through here, so that they cannot
// disagree on how or when a stage ends.
PlayStep PlayOneTick(PlayBuffers& buffers);

// StageTicks + 1, then either the normal tick (background copy, ItemMap.Tick,
// SampleKeys, ActorList.Tick, status strip) or, while the player is dying,
// the black field with the spotlight and only the player's Update. With
// buffers.Damage the frame comes out the same, pixel for pixel, for less work.
PlayTickEvent PlayWorldTick(PlayBuffers& buffers);

// Draws every stage cell, rows top to bottom, into the background and lays
// the strip ground.
void DrawStageBackground(TBitmap& background);

// The first frame of a freshly loaded stage: background, actors, items, strip.
void ComposeFirstFrame(PlayBuffers& buffers);

// Brings `shown` (the picture on screen) up to `frame`: with a damage record,
// only the rectangles that changed since the last call; without one, or
// after a whole new frame, all of it.
void ShowChanges(TBitmap& shown, const TBitmap& frame, FrameDamage* damage);
