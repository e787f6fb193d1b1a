// The strongman: watches his row and column, and when the player is close in
// line or comes dashing along it he raises a guard that throws a dash back.
#pragma once
#include "enemies/EnemyFrame.h"

class MachoMan : public Actor {
 public:
  explicit MachoMan(TMzImageList* images);

  // --- overrides ------------------------------------------------------------
  // A held guard is as good as a wall to push off from.
  bool CanPushOff() override { return State == &MachoMan::Dizzy || State == &MachoMan::GuardHold; }
  bool Load(plat::Stream& stream) override { return enemy::Load(*this, stream); }
  void Reset() override { State = &MachoMan::Dizzy; }
  int CaughtBy(Actor* pusher) override;
  void Wait(TBitmap& buffer) override { Waiting(buffer); }
  void StepBack() override { enemy::StepBack(*this); }
  void Update(TBitmap& buffer) override { enemy::Update(*this, buffer); }
  // Guarding he stays solid: he hurts by contact and can be knocked.
  bool IsIntangible() override { return State == &MachoMan::Dizzy; }
  void PlaceAt(int32_t column, int32_t row, Angle facing) override { enemy::PlaceAt(*this, column, row, facing); }
  bool BumpedBy(Actor* bumper, Angle direction) override;
  void Knocked() override { enemy::Knocked(*this); }
  bool StepForward(TBitmap& buffer) override { return enemy::StepForward(*this, buffer); }
  void TurnLeft(TBitmap& buffer) override { enemy::Turn(*this, TurnedLeft(Facing), buffer); }
  void TurnRight(TBitmap& buffer) override { enemy::Turn(*this, TurnedRight(Facing), buffer); }
  const char* KindName() const override { return "MachoMan"; }
  const char* StateName() const override;

  // --- states ---------------------------------------------------------------
  void Waiting(TBitmap& buffer) { enemy::Waiting(*this, buffer); }
  void Decide(TBitmap& buffer);
  void Walk(TBitmap& buffer);
  void TurnPause(TBitmap& buffer) { enemy::TurnPause(*this, buffer); }
  void Carried(TBitmap& buffer) { enemy::Carried(*this, buffer); }
  void Dizzy(TBitmap& buffer) { enemy::Dizzy(*this, buffer); }
  void GuardRaise(TBitmap& buffer);
  void GuardHold(TBitmap& buffer);

  int32_t PictureBase() const { return 0; }
  void EndDizzy() { Route.PathLength = 0; }

  using StateHandler = void (MachoMan::*)(TBitmap&);
  static constexpr int32_t DizzyTicks = 56;
  static constexpr int32_t TicksPerCell = 13;
  static constexpr enemy::WalkTable<13> WalkSteps = enemy::MakeWalkTable<13>([](int i) {
    return std::pair{i % 2 == 0 ? 2 : 3, i == 4 || i == 9 ? 1 : 2};
  });

  StateHandler State = &MachoMan::Waiting;

 private:
  void StartGuard(TBitmap& buffer);
};
