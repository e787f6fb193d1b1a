#include "enemies/MachoMan.h"

#include <cstdlib>

namespace {
bool PlayerDashing() { return Player && Player->InState(&OfficeLady::Dash); }
}  // namespace

MachoMan::MachoMan(TMzImageList* images, const KindRow& kind) : WalkingEnemy(images, kind) {}

void MachoMan::Decide(TBitmap& buffer) {
  Step = 0;
  const int32_t d = Player ? Route.LineDistance(*this, *Player, 8) : -1;
  if (d == -1) {
    Route.WanderStep(*this, buffer);
    return;
  }
  if (d >= 2 && !PlayerDashing() && NextRandom() % 20 >= 5) {
    if (!Route.ApproachInLine(*this, *Player, 4, buffer)) Route.WanderStep(*this, buffer);
    return;
  }
  StartGuard(buffer);
}

void MachoMan::StartGuard(TBitmap& buffer) {
  Frame = 15;  // replaced before it is drawn
  State = &MachoMan::GuardRaise;
  GuardRaise(buffer);
}

void MachoMan::Walk(TBitmap& buffer) {
  const int32_t s = Step;
  Step = s + 1;
  WalkPixels(s);
  if (Step == TicksPerCell()) {
    State = &MachoMan::Decide;
    Step = 0;
  } else if (Step == TicksPerCell() - 2) {  // standing two ticks early
    Frame = Facing * 4;
  } else if (Step % 3 == 2) {
    ++Frame;
  }
  DrawMoving(buffer);
}

// Pictures 16 to 22, the first at once and then one every four ticks; the
// 25th tick holds the guard.
void MachoMan::GuardRaise(TBitmap& buffer) {
  const int32_t s = Step;
  Step = s + 1;
  if (s % 4 == 0) ++Frame;
  if (Frame >= 22) {
    State = &MachoMan::GuardHold;
    Step = 0;
  }
  DrawStill(buffer);
}

// Held at least 48 ticks, then looked at again every 24: kept while she
// dashes, and 2 times in 3 while she is within four cells.
void MachoMan::GuardHold(TBitmap& buffer) {
  const int32_t s = Step;
  Step = s + 1;
  if (s % 4 == 0) {
    ++Frame;
    if (Frame >= 29) Frame = 23;
  }
  if (Step >= 48) {
    if (PlayerDashing()) {
      Step = 24;
    } else {
      const bool far = !Player || std::abs(Column - Player->Column) + std::abs(Row - Player->Row) > 4;
      if (far || NextRandom() % 3 == 2) {
        Frame = Facing * 4;
        State = &MachoMan::Decide;
        Step = 0;
      } else {
        Step = 24;
      }
    }
  }
  DrawStill(buffer);
}

int MachoMan::CaughtBy(Actor* pusher) {
  if (State != &MachoMan::GuardHold) return enemy::CaughtBy(*this, pusher);
  // The guard throws the whole chain back one cell; he stays as he is.
  PlayWave(Effect::Crush2);
  ItemMap->AddSpawnPoints(Actor::ChainCrushValue(this));
  ActorList->Dasher = nullptr;
  if (pusher) pusher->StepBack();
  return 1;
}

bool MachoMan::BumpedBy(Actor* bumper, Angle direction) {
  const GridPoint t = bumper->Cell() + CellStep[direction];
  if (StageMap->Passable(t) && State != &MachoMan::GuardHold) return Actor::BumpedBy(bumper, direction);
  // Against a wall or his guard he is not pushed away, only set dizzy on
  // the bumper's cell, facing her; she falls back.
  const GridPoint land = FreeCellFrom(bumper->Cell(), Reversed(direction));
  PlaceAt(land.x, land.y, Reversed(direction));
  Reset();
  return false;
}

namespace {
const enemy::NamedState<MachoMan> kOwnStates[] = {{&MachoMan::Decide, "Decide"},
                                                  {&MachoMan::Walk, "Walk"},
                                                  {&MachoMan::GuardRaise, "GuardRaise"},
                                                  {&MachoMan::GuardHold, "GuardHold"}};
}  // namespace
const enemy::StateNames<MachoMan> MachoMan::OwnStates{kOwnStates};
