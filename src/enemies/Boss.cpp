#include "enemies/Boss.h"

static_assert(enemy::CoversOneCell(Boss::WalkSteps));
static_assert(enemy::CoversOneCell(LassBoss::WalkSteps));

template <BossNumbers N>
void BossKind<N>::Decide(TBitmap& buffer) {
  this->Step = 0;
  // A blinking or dying player is left alone, and the run does not count.
  if (!enemy::PlayerTargetable()) {
    this->Route.WanderStep(*this, buffer);
    return;
  }
  if (ChasePhase == 0) {
    if (NextRandom() % 10 >= N.ChaseFrom) ChasePhase = -(6 + NextRandom() % 4);
    else ChasePhase = N.WanderBase + NextRandom() % 4;
  }
  if (ChasePhase < 1) {
    ChasePhase += 1;
    if (this->Route.ApproachInLine(*this, *Player, 3, buffer)) return;
    this->Route.HeadFor(*this, Player->Cell(), buffer);
  } else {
    ChasePhase -= 1;
    this->Route.WanderStep(*this, buffer);
  }
}

template <BossNumbers N>
void BossKind<N>::Walk(TBitmap& buffer) {
  const int32_t s = this->Step;
  this->Step = s + 1;
  this->PixelX += WalkSteps[s][this->Facing].x;
  this->PixelY += WalkSteps[s][this->Facing].y;
  if (this->Step == TicksPerCell) {
    this->State = &BossKind::Decide;
    this->Step = 0;
    this->Frame = this->Facing * 4;
  } else if (FrameTicks[this->Frame % 4] == this->Step) {
    ++this->Frame;
  }
  this->DrawMoving(buffer);
}

namespace {
template <BossNumbers N>
const enemy::NamedState<BossKind<N>> kOwnStates[] = {{&BossKind<N>::Decide, "Decide"}, {&BossKind<N>::Walk, "Walk"}};
}  // namespace
template <BossNumbers N>
const enemy::StateNames<BossKind<N>> BossKind<N>::OwnStates{kOwnStates<N>};

template class BossKind<BossCase>;
template class BossKind<LassBossCase>;

Actor* MakeBoss(TMzImageList* images) { return new Boss(images); }
Actor* MakeLassBoss(TMzImageList* images) { return new LassBoss(images); }
