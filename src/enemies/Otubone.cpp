/*
 * Drives the hunter through Decide, Walk, RushWindUp and Rush, and each of them hands back to
 * Decide. Decide first looks for the player within one column or row of it and in the lane toward
 * her; a lane found starts the wind-up, whose entry into the first cell sets RushCooldown to 6.
 * Otherwise one decision of cooldown is spent, and it closes in by ApproachInLine with reach 3,
 * then by a stored route, then by a pending wander run. Failing those, half the time it follows a
 * fresh route to her and otherwise starts a new wander run.
 */
#include "enemies/Otubone.h"

#include <cstdlib>

Otubone::Otubone(TMzImageList* images, const KindRow& kind) : WalkingEnemy(images, kind) {}

bool Otubone::PlayerInLane(Angle d, int32_t reach) const {
  if (!Player) return false;
  const GridPoint player = Player->Cell();
  GridPoint c = Cell();
  for (int32_t i = 0; i < reach; ++i) {
    c = c + CellStep[d];
    if (!StageMap->Passable(c)) return false;
    // The lane is three cells wide, so she counts when standing on the cell or beside it on either
    // side. The first blocked cell ends the search, even if she stands beyond it.
    if (player == c || player == c + CellStep[TurnedRight(d)] || player == c + CellStep[TurnedLeft(d)]) return true;
  }
  return false;
}

void Otubone::Decide(TBitmap& buffer) {
  Step = 0;
  if (!enemy::PlayerTargetable()) {
    // Decisions while she blinks do not count down the cooldown.
    Route.WanderStep(*this, buffer);
    return;
  }
  const GridPoint p = Player->Cell();
  if (RushCooldown <= 0) {
    // The vertical lane is tried before the horizontal one; a player diagonally next to it passes
    // both tests, and the up or down lane wins.
    if (std::abs(p.x - Column) <= 1) {
      const Angle d = p.y > Row ? AngleDown : AngleUp;
      if (PlayerInLane(d, 8)) {
        Facing = d;
        StartRush(buffer);
        return;
      }
    }
    if (std::abs(p.y - Row) <= 1) {
      const Angle d = p.x > Column ? AngleRight : AngleLeft;
      if (PlayerInLane(d, 8)) {
        Facing = d;
        StartRush(buffer);
        return;
      }
    }
  }
  if (RushCooldown > 0) RushCooldown -= 1;
  if (Route.ApproachInLine(*this, *Player, 3, buffer)) return;
  if (Route.FollowRoute(*this, buffer)) return;
  if (WanderRun > 0) {
    Route.WanderStep(*this, buffer);
    WanderRun -= 1;
    return;
  }
  if (NextRandom() % 2 == 0) {
    Route.FindRoute(Cell(), p);
    if (!Route.FollowRoute(*this, buffer)) {
      Frame = Facing * 4;
      DrawStill(buffer);
    }
    return;
  }
  // This sets 2 to 5 further wander steps, taken on later decisions.
  WanderRun = 2 + NextRandom() % 4;
  Route.WanderStep(*this, buffer);
}

bool Otubone::StartRush(TBitmap& buffer) {
  Frame = 31;  // replaced before it is drawn
  Step = 0;
  State = &Otubone::RushWindUp;
  RushWindUp(buffer);
  return true;
}

// Eight ticks, pictures 32 to 35 for two ticks each; then off into the
// lane if the first cell is still free.
void Otubone::RushWindUp(TBitmap& buffer) {
  const int32_t s = Step;
  Step = s + 1;
  if (s % 2 == 0) {
    ++Frame;
  } else if (s == 7) {
    if (CanStepAhead()) {
      EnterCellAhead();
      RushCooldown = 6;
      Step = 0;
      Frame = 16 + Facing * 4;
      State = &Otubone::Rush;
    } else {
      Frame = Facing * 4;
      Step = 0;
      State = &Otubone::Decide;
    }
  }
  DrawStill(buffer);
}

// Four ticks a cell at dash speed; the cell ahead is entered as the pixels
// arrive, and the rush ends on the last free cell.
void Otubone::Rush(TBitmap& buffer) {
  Frame = 16 + Facing * 4 + Step;
  Step += 1;
  const GridPoint px = PixelStep[Facing];
  PixelX += 2 * px.x;
  PixelY += 2 * px.y;
  if (Step >= RushTicksPerCell) {
    Step = 0;
    if (CanStepAhead()) {
      EnterCellAhead();
    } else {
      Frame = Facing * 4;
      DrawStill(buffer);
      State = &Otubone::Decide;
      return;
    }
  }
  DrawMoving(buffer);
}

void Otubone::Walk(TBitmap& buffer) {
  const int32_t s = Step;
  Step = s + 1;
  WalkPixels(s);
  if (Step == TicksPerCell()) {
    State = &Otubone::Decide;
    Step = 0;
    Frame = Facing * 4;
  } else if (Step % 2 == 0) {
    ++Frame;
  }
  DrawMoving(buffer);
}

namespace {
const enemy::NamedState<Otubone> kOwnStates[] = {{&Otubone::Decide, "Decide"},
                                                 {&Otubone::Walk, "Walk"},
                                                 {&Otubone::RushWindUp, "RushWindUp"},
                                                 {&Otubone::Rush, "Rush"}};
}  // namespace
const enemy::StateNames<Otubone> Otubone::OwnStates{kOwnStates};
