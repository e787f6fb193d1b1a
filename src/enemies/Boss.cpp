#include "enemies/Boss.h"

static_assert(enemy::CoversOneCell(Boss::WalkSteps));
static_assert(enemy::CoversOneCell(LassBoss::WalkSteps));

namespace {

template <class B>
void Construct(B& b, uint8_t kind) {
  b.Chip = ChipCode{0, kind};
  b.HitBox = HitRect{4, 3, 27, 21};
  b.CrushValue = FindKind(kind)->Crush;
  b.WaitTicks = NextRandom() % 8;
  b.ChasePhase = 0;
  b.State = &B::Waiting;
}

template <class B>
void BossDecide(B& b, TBitmap& buffer) {
  b.Step = 0;
  // A blinking or dying player is left alone, and the run does not count.
  if (!enemy::PlayerTargetable()) {
    b.Route.WanderStep(b, buffer);
    return;
  }
  if (b.ChasePhase == 0) {
    if (NextRandom() % 10 >= B::Traits.ChaseFrom) b.ChasePhase = -(6 + NextRandom() % 4);
    else b.ChasePhase = B::Traits.WanderBase + NextRandom() % 4;
  }
  if (b.ChasePhase < 1) {
    b.ChasePhase += 1;
    if (b.Route.ApproachInLine(b, *Player, 3, buffer)) return;
    b.Route.HeadFor(b, Player->Cell(), buffer);
  } else {
    b.ChasePhase -= 1;
    b.Route.WanderStep(b, buffer);
  }
}

template <class B>
void BossWalk(B& b, TBitmap& buffer) {
  const int32_t s = b.Step;
  b.Step = s + 1;
  b.PixelX += B::WalkSteps[s][b.Facing].x;
  b.PixelY += B::WalkSteps[s][b.Facing].y;
  if (b.Step == B::TicksPerCell) {
    b.State = &B::Decide;
    b.Step = 0;
    b.Frame = b.Facing * 4;
  } else if (B::FrameTicks[b.Frame % 4] == b.Step) {
    ++b.Frame;
  }
  b.DrawMoving(buffer);
}

template <class B>
const char* BossStateName(const B& b) {
  if (b.State == &B::Waiting) return "Wait";
  if (b.State == &B::Decide) return "Decide";
  if (b.State == &B::Walk) return "Walk";
  if (b.State == &B::TurnPause) return "TurnPause";
  if (b.State == &B::Carried) return "Carried";
  if (b.State == &B::Dizzy) return "Dizzy";
  return "";
}

}  // namespace

Boss::Boss(TMzImageList* images) : Actor(images) { Construct(*this, KindCode::Boss); }
void Boss::Decide(TBitmap& buffer) { BossDecide(*this, buffer); }
void Boss::Walk(TBitmap& buffer) { BossWalk(*this, buffer); }
const char* Boss::StateName() const { return BossStateName(*this); }

LassBoss::LassBoss(TMzImageList* images) : Actor(images) { Construct(*this, KindCode::LassBoss); }
void LassBoss::Decide(TBitmap& buffer) { BossDecide(*this, buffer); }
void LassBoss::Walk(TBitmap& buffer) { BossWalk(*this, buffer); }
const char* LassBoss::StateName() const { return BossStateName(*this); }

Actor* MakeBoss(TMzImageList* images) { return new Boss(images); }
Actor* MakeLassBoss(TMzImageList* images) { return new LassBoss(images); }
