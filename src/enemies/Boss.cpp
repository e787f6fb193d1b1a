/*
 * Gives a boss its own two states. Decide picks each move, chasing the player or wandering in runs
 * counted by ChasePhase. Walk carries it across one cell and then hands back to Decide.
 */
#include "enemies/Boss.h"

Boss::Boss(TMzImageList* images, const KindRow& kind) : WalkingEnemy(images, kind) {}

void Boss::Decide(TBitmap& buffer) {
  Step = 0;
  // A blinking or dying player is left alone, and the run does not count.
  if (!enemy::PlayerTargetable()) {
    Route.WanderStep(*this, buffer);
    return;
  }
  if (ChasePhase == 0) {
    // A roll of 0 to 9 at or above ChaseFrom starts a chase of 6 to 9 decisions: -6 counts up to
    // 0. Otherwise a wander run of WanderBase plus 0 to 3 decisions starts.
    if (NextRandom() % 10 >= Numbers.ChaseFrom) ChasePhase = -(6 + NextRandom() % 4);
    else ChasePhase = Numbers.WanderBase + NextRandom() % 4;
  }
  if (ChasePhase < 1) {
    ChasePhase += 1;
    if (Route.ApproachInLine(*this, *Player, 3, buffer)) return;
    Route.HeadFor(*this, Player->Cell(), buffer);
  } else {
    ChasePhase -= 1;
    Route.WanderStep(*this, buffer);
  }
}

void Boss::Walk(TBitmap& buffer) {
  const int32_t s = Step;
  Step = s + 1;
  WalkPixels(s);
  if (Step == TicksPerCell()) {
    State = &Boss::Decide;
    Step = 0;
    Frame = Facing * 4;
  } else if (FrameTicks[Frame % 4] == Step) {
    ++Frame;
  }
  DrawMoving(buffer);
}

namespace {
const enemy::NamedState<Boss> kOwnStates[] = {{&Boss::Decide, "Decide"}, {&Boss::Walk, "Walk"}};
}  // namespace
const enemy::StateNames<Boss> Boss::OwnStates{kOwnStates};
