// The strongman: watches his row and column, and when the player is close in
// line or comes dashing along it he raises a guard that throws a dash back.
#pragma once
#include "enemies/EnemyFrame.h"

class MachoMan : public WalkingEnemy<MachoMan> {
 public:
  explicit MachoMan(TMzImageList* images);

  // --- overrides ------------------------------------------------------------
  // A held guard is as good as a wall to push off from.
  bool CanPushOff() override { return State == &MachoMan::Dizzy || State == &MachoMan::GuardHold; }
  // Guarding he stays solid (the frame's IsIntangible): he hurts by contact
  // and can be knocked, and a dash that meets his guard is thrown back.
  int CaughtBy(Actor* pusher) override;
  bool BumpedBy(Actor* bumper, Angle direction) override;

  // --- its own states -------------------------------------------------------
  void Decide(TBitmap& buffer);
  void Walk(TBitmap& buffer);
  void GuardRaise(TBitmap& buffer);
  void GuardHold(TBitmap& buffer);
  static const enemy::StateNames<MachoMan> OwnStates;

  void EndDizzy() { Route.PathLength = 0; }

  static constexpr int32_t DizzyTicks = 56;
  static constexpr int32_t TicksPerCell = 13;
  static constexpr enemy::WalkTable<13> WalkSteps = enemy::MakeWalkTable<13>([](int i) {
    return std::pair{i % 2 == 0 ? 2 : 3, i == 4 || i == 9 ? 1 : 2};
  });

 private:
  void StartGuard(TBitmap& buffer);
};
