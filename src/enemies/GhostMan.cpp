/*
 * Runs the ghost as a state machine: Decide chooses each cell move, Walk carries it out over
 * TicksPerCell ticks, and CastFire plays the casting pictures, and each state hands back to
 * Decide. Home is the cell it loads on. OnRoute marks a route home in progress and is cleared by
 * every placement. FireReady is shared with the fire: a successful DropFireBall clears it and
 * RestoreFire sets it again, and through PictureBase it also picks the picture set.
 */
#include "enemies/GhostMan.h"

#include <cstdlib>

GhostMan::GhostMan(TMzImageList* images, const KindRow& kind) : WalkingEnemy(images, kind) {}

bool GhostMan::Load(plat::Stream& stream) {
  if (!WalkingEnemy::Load(stream)) return false;
  Home = Cell();
  return true;
}

void GhostMan::PlaceAt(int32_t column, int32_t row, Angle facing) {
  WalkingEnemy::PlaceAt(column, row, facing);
  OnRoute = false;
}

bool GhostMan::AtCrossing() const {
  int corners = 0;
  int ways = 0;
  for (int dc = -1; dc <= 1; dc += 2)
    for (int dr = -1; dr <= 1; dr += 2)
      if (!StageMap->Passable(Column + dc, Row + dr)) ++corners;
  for (Angle d = 0; d < 4; ++d)
    if (StageMap->Passable(Cell() + CellStep[d])) ++ways;
  // The four diagonal corners and the four neighbours are counted; a plus-shaped junction, for
  // example, has four blocked corners and four open ways.
  return corners >= 2 && ways >= 3;
}

void GhostMan::Decide(TBitmap& buffer) {
  Step = 0;
  if (FireReady == 1 && !ItemMap->At(Column, Row) && AtCrossing() && NextRandom() % 10 < 5) {
    Frame = 32;
    State = &GhostMan::CastFire;
    CastFire(buffer);
    OnRoute = false;
    return;
  }
  if (OnRoute) {
    if (Route.FollowRoute(*this, buffer)) return;
    OnRoute = false;
  } else if (std::abs(Column - Home.x) + std::abs(Row - Home.y) >= Numbers.StrayFrom && NextRandom() % 10 >= 2) {
    // Strayed too far: find the way home; this decision only stands.
    OnRoute = true;
    Route.FindRoute(Cell(), Home);
    DrawStill(buffer);
    return;
  }
  Route.WanderStep(*this, buffer);
}

void GhostMan::Walk(TBitmap& buffer) {
  const int32_t s = Step;
  Step = s + 1;
  WalkPixels(s);
  if (Step == TicksPerCell()) {
    State = &GhostMan::Decide;
    Step = 0;
    // With fire in hand the pictures lie 16 further on: facing 2 gives 24 with fire and 8 without.
    Frame = Facing * 4 + PictureBase();
  } else if (Step % 3 == 0) {
    ++Frame;
  }
  DrawMoving(buffer);
}

// Pictures 32 to 39, one every four ticks; the fire is laid on the 28th.
void GhostMan::CastFire(TBitmap& buffer) {
  const int32_t s = Step;
  Step = s + 1;
  if (s % 4 == 3) {
    ++Frame;
    if (Frame > 38) {
      State = &GhostMan::Decide;
      // If the drop fails, FireReady stays 1, so the ghost may cast again at a later crossing.
      if (ItemMap->DropFireBall(Column, Row, this)) FireReady = 0;
    }
  }
  DrawStill(buffer);
}

namespace {
const enemy::NamedState<GhostMan> kOwnStates[] = {
    {&GhostMan::Decide, "Decide"}, {&GhostMan::Walk, "Walk"}, {&GhostMan::CastFire, "CastFire"}};
}  // namespace
const enemy::StateNames<GhostMan> GhostMan::OwnStates{kOwnStates};
