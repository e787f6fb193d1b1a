// The plainest enemy: patrols around the cell where the stage put it, looks
// around at junctions and walks home by route once it has strayed too far.
#pragma once
#include "enemies/EnemyFrame.h"

class OfficeWorker : public Actor {
 public:
  explicit OfficeWorker(TMzImageList* images);

  // --- overrides ------------------------------------------------------------
  bool CanPushOff() override { return State == &OfficeWorker::Dizzy; }
  bool Load(plat::Stream& stream) override;
  void Reset() override { State = &OfficeWorker::Dizzy; }
  int CaughtBy(Actor* pusher) override { return enemy::CaughtBy(*this, pusher); }
  void Wait(TBitmap& buffer) override { Waiting(buffer); }
  void StepBack() override { enemy::StepBack(*this); }
  void Update(TBitmap& buffer) override { enemy::Update(*this, buffer); }
  bool IsIntangible() override { return State == &OfficeWorker::Dizzy; }
  void PlaceAt(int32_t column, int32_t row, Angle facing) override;
  void Knocked() override { enemy::Knocked(*this); }
  bool StepForward(TBitmap& buffer) override;
  void TurnLeft(TBitmap& buffer) override { enemy::Turn(*this, TurnedLeft(Facing), buffer); }
  void TurnRight(TBitmap& buffer) override { enemy::Turn(*this, TurnedRight(Facing), buffer); }
  const char* KindName() const override { return "OfficeWorker"; }
  const char* StateName() const override;

  // A look around at a junction, or the wandering choice among the cells
  // ahead, left and right.
  void WanderLook(TBitmap& buffer);

  // --- states ---------------------------------------------------------------
  void Waiting(TBitmap& buffer) { enemy::Waiting(*this, buffer); }
  void Decide(TBitmap& buffer);
  void LookAround(TBitmap& buffer);
  void Walk(TBitmap& buffer);
  void TurnPause(TBitmap& buffer) { enemy::TurnPause(*this, buffer); }
  void Carried(TBitmap& buffer) { enemy::Carried(*this, buffer); }
  void Dizzy(TBitmap& buffer) { enemy::Dizzy(*this, buffer); }

  int32_t PictureBase() const { return 0; }
  void EndDizzy() { OnRoute = false; }

  using StateHandler = void (OfficeWorker::*)(TBitmap&);
  static constexpr int32_t DizzyTicks = 80;
  static constexpr int32_t TicksPerCell = 11;
  static constexpr enemy::WalkTable<11> WalkSteps = enemy::MakeWalkTable<11>([](int i) {
    return i == 3 || i == 7 ? std::pair{3, 3} : i == 10 ? std::pair{2, 2} : std::pair{3, 2};
  });

  GridPoint Home{0, 0};
  bool OnRoute = false;
  int32_t LookCooldown = 5;
  StateHandler State = &OfficeWorker::Waiting;
};
