// Route finding on the stage grid, carried inside every actor.
#pragma once
#include <cstdint>

#include "stage/World.h"

class Actor;

struct RouteFinder {
  RouteFinder();

  // Breadth-first search over passable stage cells; keeps the first eight
  // steps. Ends with PathLength 0 when the target cannot be reached.
  void FindRoute(GridPoint from, GridPoint to);
  // One decision toward target along the stored route, searching anew when
  // the route is used up or has stalled 16 times.
  void HeadFor(Actor& actor, GridPoint target, TBitmap& buffer);
  // One decision along the stored route; false when there is none usable.
  bool FollowRoute(Actor& actor, TBitmap& buffer);
  // Turns or steps toward a target in line within range; false otherwise.
  bool ApproachInLine(Actor& actor, Actor& target, int32_t range, TBitmap& buffer);
  // Cells to a target in line within range over passable cells, or -1.
  int32_t LineDistance(Actor& actor, Actor& target, int32_t range);
  // One random decision among the free cells ahead, left and right.
  void WanderStep(Actor& actor, TBitmap& buffer);

  int8_t Distance[GridSize][GridSize];  // [column][row]
  GridPoint WaveA[128];
  GridPoint WaveB[128];
  GridPoint Path[8];
  int32_t PathIndex = 0;
  int32_t PathLength = 0;
  int32_t Stalls = 0;
};
