#include "stage/RouteFinder.h"

#include <utility>

#include "characters/Actor.h"
#include "stage/MzActorList.h"
#include "stage/MzStageMap.h"

namespace {

constexpr int8_t Unvisited = 127;
constexpr int8_t Blocked = -1;

// A cell off the grid reads as blocked, so the search never leaves it even
// on a stage whose outer ring is not walled.
int8_t DistanceAt(const int8_t (&distance)[GridSize][GridSize], GridPoint p) {
  return OnGrid(p) ? distance[p.x][p.y] : Blocked;
}

// Free for a wandering step: a passable stage cell that no actor holds.
bool IsFree(GridPoint p) { return StageMap->Passable(p) && ActorMap->At(p) == nullptr; }

void TurnToward(Actor& actor, bool right, TBitmap& buffer) {
  if (right) actor.TurnRight(buffer);
  else actor.TurnLeft(buffer);
}

// Walks `distance` cells from `from` in `direction`; every cell, the last
// included, must be passable.
bool LineIsOpen(GridPoint from, Angle direction, int32_t distance) {
  GridPoint p = from;
  for (int32_t i = 0; i < distance; ++i) {
    p = p + CellStep[direction];
    if (!StageMap->Passable(p)) return false;
  }
  return true;
}

// The direction and distance from actor to target when the target stands in
// its row or column within range over passable cells; false otherwise.
bool InLine(Actor& actor, Actor& target, int32_t range, Angle& direction, int32_t& distance) {
  if (!target.IsTargetable()) return false;
  const int32_t dc = actor.Column - target.Column;
  const int32_t dr = actor.Row - target.Row;
  if (dc == 0 && dr != 0) {
    if (dr > 0 && dr <= range) {
      direction = AngleUp;
      distance = dr;
    } else if (dr < 0 && -dr <= range) {
      direction = AngleDown;
      distance = -dr;
    } else {
      return false;
    }
  } else if (dr == 0 && dc != 0) {
    if (dc > 0 && dc <= range) {
      direction = AngleLeft;
      distance = dc;
    } else if (dc < 0 && -dc <= range) {
      direction = AngleRight;
      distance = -dc;
    } else {
      return false;
    }
  } else {
    return false;
  }
  return LineIsOpen(actor.Cell(), direction, distance);
}

}  // namespace

RouteFinder::RouteFinder() {
  for (auto& column : Distance)
    for (auto& d : column) d = Blocked;
}

void RouteFinder::FindRoute(GridPoint from, GridPoint to) {
  PathIndex = 0;
  Stalls = 0;
  PathLength = 0;
  if (!OnGrid(from) || !OnGrid(to)) return;

  for (int row = 0; row < GridSize; ++row)
    for (int column = 0; column < GridSize; ++column)
      Distance[column][row] = StageMap->Passable(column, row) ? Unvisited : Blocked;

  GridPoint* wave = WaveA;
  GridPoint* next = WaveB;
  wave[0] = from;
  Distance[from.x][from.y] = 0;
  int32_t size = 1;
  int32_t d = 0;
  bool found = false;

  // Waves grow until the target comes up. A wave that reaches nothing new
  // means the target is walled off: no route.
  while (size > 0 && !found) {
    ++d;
    int32_t m = 0;
    for (int32_t i = 0; i < size && !found; ++i) {
      for (Angle dir = 0; dir < 4; ++dir) {
        const GridPoint p = wave[i] + CellStep[dir];
        // The target counts as reached whatever stands on its cell.
        if (p == to) {
          found = true;
          break;
        }
        if (!OnGrid(p)) continue;
        // Wave numbers stay below the "unvisited" mark; beyond it the
        // search simply runs dry.
        if (Distance[p.x][p.y] > d && m < 128) {
          Distance[p.x][p.y] = int8_t(d);
          next[m++] = p;
        }
      }
    }
    if (found) break;
    size = m;
    std::swap(wave, next);
  }
  if (!found) return;

  PathLength = d < 8 ? d : 8;
  Path[PathLength - 1] = to;
  // Back from the target, preferring the predecessor to the right, then
  // below, left and above.
  GridPoint current = to;
  for (int32_t e = d - 1; e >= 1; --e) {
    for (Angle dir = 0; dir < 4; ++dir) {
      const GridPoint p = current + CellStep[dir];
      if (DistanceAt(Distance, p) == e) {
        if (e <= PathLength) Path[e - 1] = p;
        current = p;
        break;
      }
    }
  }
}

void RouteFinder::HeadFor(Actor& actor, GridPoint target, TBitmap& buffer) {
  if (PathIndex >= PathLength || Stalls >= 16) {
    FindRoute(actor.Cell(), target);
    actor.DrawStill(buffer);
    return;
  }
  const GridPoint next = Path[PathIndex];
  if (next == actor.CellAhead()) {
    if (actor.StepForward(buffer)) {
      ++PathIndex;
      Stalls = 0;
    } else {
      ++Stalls;
    }
  } else if (next == actor.Cell() + CellStep[TurnedLeft(actor.Facing)]) {
    actor.TurnLeft(buffer);
  } else {
    actor.TurnRight(buffer);
  }
}

bool RouteFinder::FollowRoute(Actor& actor, TBitmap& buffer) {
  if (PathIndex >= PathLength || Stalls >= 16) {
    PathLength = 0;
    Stalls = 0;
    return false;
  }
  const GridPoint next = Path[PathIndex];
  if (next == actor.CellAhead()) {
    if (actor.StepForward(buffer)) {
      ++PathIndex;
      Stalls = 0;
    } else {
      ++Stalls;
    }
    return true;
  }
  if (next == actor.Cell() + CellStep[TurnedLeft(actor.Facing)]) {
    actor.TurnLeft(buffer);
    return true;
  }
  if (next == actor.Cell() + CellStep[TurnedRight(actor.Facing)]) {
    actor.TurnRight(buffer);
    return true;
  }
  PathLength = 0;
  Stalls = 0;
  return false;
}

bool RouteFinder::ApproachInLine(Actor& actor, Actor& target, int32_t range, TBitmap& buffer) {
  Angle direction = 0;
  int32_t distance = 0;
  if (!InLine(actor, target, range, direction, distance)) return false;
  if (actor.Facing == direction) actor.StepForward(buffer);
  else if (TurnedRight(actor.Facing) == direction) actor.TurnRight(buffer);
  else actor.TurnLeft(buffer);
  PathLength = 0;
  return true;
}

int32_t RouteFinder::LineDistance(Actor& actor, Actor& target, int32_t range) {
  Angle direction = 0;
  int32_t distance = 0;
  return InLine(actor, target, range, direction, distance) ? distance : -1;
}

void RouteFinder::WanderStep(Actor& actor, TBitmap& buffer) {
  PathLength = 0;
  const GridPoint here = actor.Cell();
  const bool ahead = IsFree(here + CellStep[actor.Facing]);
  const bool left = IsFree(here + CellStep[TurnedLeft(actor.Facing)]);
  const bool right = IsFree(here + CellStep[TurnedRight(actor.Facing)]);
  const int code = (ahead ? 4 : 0) + (left ? 2 : 0) + (right ? 1 : 0);

  bool sideRight = false;
  switch (code) {
    case 0:
    case 3: TurnToward(actor, NextRandom() % 2 != 0, buffer); return;
    case 1: actor.TurnRight(buffer); return;
    case 2: actor.TurnLeft(buffer); return;
    case 4: actor.StepForward(buffer); return;
    case 5: sideRight = true; break;
    case 6: sideRight = false; break;
    default: sideRight = NextRandom() % 2 != 0; break;
  }
  // Mostly onward, now and then a turn toward the open side.
  if (NextRandom() % 10 >= 3) actor.StepForward(buffer);
  else TurnToward(actor, sideRight, buffer);
}
