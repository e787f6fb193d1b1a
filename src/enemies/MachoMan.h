// The strongman: watches his row and column, and when the player is close in
// line or comes dashing along it he raises a guard that throws a dash back.
#pragma once
#include "enemies/EnemyFrame.h"

class MachoMan : public WalkingEnemy<MachoMan> {
 public:
  MachoMan(TMzImageList* images, const KindRow& kind);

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

 private:
  void StartGuard(TBitmap& buffer);
};
