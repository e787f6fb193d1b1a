#include "enemies/OfficeWorker.h"

#include <cstdlib>

namespace {
bool IsFree(GridPoint p) { return StageMap->Passable(p) && ActorMap->At(p) == nullptr; }
}  // namespace

OfficeWorker::OfficeWorker(TMzImageList* images, const KindRow& kind) : WalkingEnemy(images, kind) {}

bool OfficeWorker::Load(plat::Stream& stream) {
  if (!WalkingEnemy::Load(stream)) return false;
  Home = Cell();
  return true;
}

void OfficeWorker::PlaceAt(int32_t column, int32_t row, Angle facing) {
  WalkingEnemy::PlaceAt(column, row, facing);
  OnRoute = false;
}

bool OfficeWorker::StepForward(TBitmap& buffer) {
  // Only steps actually taken bring the next look around closer.
  if (CanStepAhead() && LookCooldown > 0) --LookCooldown;
  return WalkingEnemy::StepForward(buffer);
}

void OfficeWorker::Decide(TBitmap& buffer) {
  Step = 0;
  if (NextRandom() % 10 >= 2) {
    if (OnRoute) {
      if (Route.FollowRoute(*this, buffer)) return;
      OnRoute = false;
      Route.WanderStep(*this, buffer);
    } else if (std::abs(Column - Home.x) + std::abs(Row - Home.y) < Numbers.StrayFrom) {
      WanderLook(buffer);
    } else {
      // Strayed too far: find the way home; this decision only stands.
      OnRoute = true;
      Route.FindRoute(Cell(), Home);
      DrawStill(buffer);
    }
  } else {
    OnRoute = false;
    WanderLook(buffer);
  }
}

void OfficeWorker::WanderLook(TBitmap& buffer) {
  const GridPoint here = Cell();
  int free = 0;
  for (Angle d : {Reversed(Facing), Facing, TurnedLeft(Facing), TurnedRight(Facing)})
    if (IsFree(here + CellStep[d])) ++free;
  if (free >= 3 && LookCooldown == 0 && NextRandom() % 8 < 7) {
    LookCooldown = 3 + NextRandom() % 3;
    State = &OfficeWorker::LookAround;
    LookAround(buffer);
    Route.PathLength = 0;
    return;
  }
  // The same choice as the route finder's wander, which would also drop
  // the stored route; a wandering worker keeps it.
  const int32_t pathLength = Route.PathLength;
  Route.WanderStep(*this, buffer);
  Route.PathLength = pathLength;
}

// 29 ticks: facing, right, facing, left, facing; the facing itself stays.
void OfficeWorker::LookAround(TBitmap& buffer) {
  const int32_t s = Step;
  Step = s + 1;
  if (s == 0 || s == 12 || s == 24) Frame = Facing * 4;
  else if (s == 6) Frame = TurnedRight(Facing) * 4;
  else if (s == 18) Frame = TurnedLeft(Facing) * 4;
  else if (s >= 28) {
    Step = 0;
    State = &OfficeWorker::Decide;
  }
  DrawStill(buffer);
}

void OfficeWorker::Walk(TBitmap& buffer) {
  const int32_t s = Step;
  Step = s + 1;
  WalkPixels(s);
  if (Step == TicksPerCell()) {
    State = &OfficeWorker::Decide;
    Step = 0;
    Frame = Facing * 4;
  } else if (Step % 3 == 0) {
    ++Frame;
  }
  DrawMoving(buffer);
}

namespace {
const enemy::NamedState<OfficeWorker> kOwnStates[] = {
    {&OfficeWorker::Decide, "Decide"}, {&OfficeWorker::LookAround, "LookAround"}, {&OfficeWorker::Walk, "Walk"}};
}  // namespace
const enemy::StateNames<OfficeWorker> OfficeWorker::OwnStates{kOwnStates};
