// The hunter: when the player stands in a lane straight ahead of it, it winds
// up and rushes along that lane at dash speed; between rushes it closes in
// on her, straight when she is in line and near, by route otherwise, with
// short runs of wandering.
#pragma once
#include "enemies/EnemyFrame.h"

class Otubone : public Actor {
 public:
  explicit Otubone(TMzImageList* images);

  // --- overrides ------------------------------------------------------------
  bool CanPushOff() override { return State == &Otubone::Dizzy; }
  bool Load(plat::Stream& stream) override { return enemy::Load(*this, stream); }
  void Reset() override { State = &Otubone::Dizzy; }
  int CaughtBy(Actor* pusher) override { return enemy::CaughtBy(*this, pusher); }
  void Wait(TBitmap& buffer) override { Waiting(buffer); }
  void StepBack() override { enemy::StepBack(*this); }
  void Update(TBitmap& buffer) override { enemy::Update(*this, buffer); }
  bool IsIntangible() override { return State == &Otubone::Dizzy; }
  void PlaceAt(int32_t column, int32_t row, Angle facing) override { enemy::PlaceAt(*this, column, row, facing); }
  void Knocked() override { enemy::Knocked(*this); }
  bool StepForward(TBitmap& buffer) override { return enemy::StepForward(*this, buffer); }
  void TurnLeft(TBitmap& buffer) override { enemy::Turn(*this, TurnedLeft(Facing), buffer); }
  void TurnRight(TBitmap& buffer) override { enemy::Turn(*this, TurnedRight(Facing), buffer); }
  const char* KindName() const override { return "Otubone"; }
  const char* StateName() const override;

  // The player stands in the three-cell-wide lane in direction d within
  // reach cells over passable stage cells (actors are not looked at).
  bool PlayerInLane(Angle d, int32_t reach) const;
  bool StartRush(TBitmap& buffer);

  // --- states ---------------------------------------------------------------
  void Waiting(TBitmap& buffer) { enemy::Waiting(*this, buffer); }
  void Decide(TBitmap& buffer);
  void Walk(TBitmap& buffer);
  void TurnPause(TBitmap& buffer) { enemy::TurnPause(*this, buffer); }
  void Carried(TBitmap& buffer) { enemy::Carried(*this, buffer); }
  void Dizzy(TBitmap& buffer) { enemy::Dizzy(*this, buffer); }
  void RushWindUp(TBitmap& buffer);
  void Rush(TBitmap& buffer);

  int32_t PictureBase() const { return 0; }
  void EndDizzy() {}

  using StateHandler = void (Otubone::*)(TBitmap&);
  static constexpr int32_t DizzyTicks = 64;
  static constexpr int32_t TicksPerCell = 8;  // PixelStep on every tick
  static constexpr int32_t RushTicksPerCell = 4;

  StateHandler State = &Otubone::Waiting;
  int32_t RushCooldown = 0;  // decisions still to pass before a rush
  int32_t WanderRun = 0;     // wander steps still to take before hunting
};
