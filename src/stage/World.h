// The one world of the running game: geometry, the direction tables, the
// stage clock, the random source and the four containers of the stage.
// Everything is a global, made by WorldSetup and destroyed by WorldTeardown,
// so tests can rebuild it from scratch between cases.
#pragma once
#include <cstdint>

#include "platform/Bitmap.h"

using TBitmap = plat::Bitmap;

class MzStageMap;
class MzActorMap;
class MzItemMap;
class MzActorList;
class OfficeLady;

// --- the keys ---------------------------------------------------------------
// The keyboard as the game sampled it last (shell/KeyRules.h holds the rules
// that make a sample of the controls down); the player reads it.
enum InputCode : uint8_t {
  InLeft = 0,
  InRight = 1,
  InUp = 2,
  InDown = 3,
  InEscape = 4,
  InAction = 5,
  InNone = 6,
  InBackdrop = 7,
};

struct KeyState {
  InputCode Current = InNone;
  InputCode Previous = InNone;
  uint8_t Shift = 0;
  uint8_t Ctrl = 0;

  void Clear() { *this = KeyState{}; }
  // Current, or Previous when nothing is held now.
  InputCode Effective() const { return Current == InNone ? Previous : Current; }
  // A key that has just gone down after a sample with nothing held.
  InputCode NewPress() const { return Previous == InNone ? Current : InNone; }
};

// --- geometry ---------------------------------------------------------------
extern int32_t ActorFrameWidth;   // 32
extern int32_t ActorFrameHeight;  // 48
extern int32_t CellWidth;         // 32
extern int32_t CellHeight;        // 24
constexpr int GridSize = 16;

struct GridPoint {
  int32_t x = 0;
  int32_t y = 0;
  GridPoint() = default;
  constexpr GridPoint(int32_t ax, int32_t ay) : x(ax), y(ay) {}
  GridPoint operator+(const GridPoint& o) const { return {x + o.x, y + o.y}; }
  bool operator==(const GridPoint& o) const = default;
};

inline bool OnGrid(int32_t column, int32_t row) {
  return column >= 0 && row >= 0 && column < GridSize && row < GridSize;
}
inline bool OnGrid(const GridPoint& p) { return OnGrid(p.x, p.y); }

// 0 right, 1 down, 2 left, 3 up: clockwise on the screen.
using Angle = uint8_t;
constexpr Angle AngleRight = 0, AngleDown = 1, AngleLeft = 2, AngleUp = 3;
inline Angle TurnedLeft(Angle d) { return Angle((d - 1) & 3); }
inline Angle TurnedRight(Angle d) { return Angle((d + 1) & 3); }
inline Angle Reversed(Angle d) { return Angle(d ^ 2); }

class StepTable {
 public:
  StepTable() = default;
  StepTable(int32_t a, int32_t b) : e_{{a, 0}, {0, b}, {-a, 0}, {0, -b}} {}
  GridPoint operator[](Angle d) const { return e_[d & 3]; }

 private:
  GridPoint e_[4];
};

extern StepTable CellStep;   // (1,0) (0,1) (-1,0) (0,-1)
extern StepTable PixelStep;  // (4,0) (0,3) (-4,0) (0,-3)

// Play ticks (50 ms) of the running stage.
extern int32_t StageTicks;

// --- random source ----------------------------------------------------------
// 0 to 2147483647. Seeded at start with the calendar time; tests and tools
// seed it themselves so runs repeat exactly.
int32_t NextRandom();
void SeedRandom(uint64_t seed);

// --- the containers -----------------------------------------------------------
extern MzStageMap* StageMap;
extern MzActorMap* ActorMap;
extern MzItemMap* ItemMap;
extern MzActorList* ActorList;
extern OfficeLady* Player;  // ActorList's player, none until a stage is read
extern KeyState Keys;       // sampled once a tick of play, and by the screens

// Geometry, tables, Keys cleared, StageTicks 0, the four empty containers.
void WorldSetup();
// Destroys ActorList, ItemMap, ActorMap, StageMap, in that order.
void WorldTeardown();
