// The ghost: patrols around its start cell like the office worker and lays
// fire at corridor crossings, one fire on the stage at a time.
#pragma once
#include "enemies/EnemyFrame.h"

class GhostMan : public Actor {
 public:
  explicit GhostMan(TMzImageList* images);

  // --- overrides ------------------------------------------------------------
  bool CanPushOff() override { return State == &GhostMan::Dizzy; }
  bool Load(plat::Stream& stream) override;
  void Reset() override { State = &GhostMan::Dizzy; }
  int CaughtBy(Actor* pusher) override { return enemy::CaughtBy(*this, pusher); }
  void Wait(TBitmap& buffer) override { Waiting(buffer); }
  void StepBack() override { enemy::StepBack(*this); }
  void Update(TBitmap& buffer) override { enemy::Update(*this, buffer); }
  bool IsIntangible() override { return State == &GhostMan::Dizzy; }
  void PlaceAt(int32_t column, int32_t row, Angle facing) override;
  void Knocked() override { enemy::Knocked(*this); }
  bool StepForward(TBitmap& buffer) override { return enemy::StepForward(*this, buffer); }
  void TurnLeft(TBitmap& buffer) override { enemy::Turn(*this, TurnedLeft(Facing), buffer); }
  void TurnRight(TBitmap& buffer) override { enemy::Turn(*this, TurnedRight(Facing), buffer); }
  const char* KindName() const override { return "GhostMan"; }
  const char* StateName() const override;

  // Its fire has left the stage (touched or gone out): it may cast again.
  void RestoreFire() { FireReady = 1; }
  // A crossing of corridors: at least two blocked corners and three open
  // ways around its cell. Cells off the grid count as blocked.
  bool AtCrossing() const;

  // --- states ---------------------------------------------------------------
  void Waiting(TBitmap& buffer) { enemy::Waiting(*this, buffer); }
  void Decide(TBitmap& buffer);
  void Walk(TBitmap& buffer);
  void TurnPause(TBitmap& buffer) { enemy::TurnPause(*this, buffer); }
  void Carried(TBitmap& buffer) { enemy::Carried(*this, buffer); }
  void Dizzy(TBitmap& buffer) { enemy::Dizzy(*this, buffer); }
  void CastFire(TBitmap& buffer);

  int32_t PictureBase() const { return 16 * FireReady; }
  void EndDizzy() { OnRoute = false; }

  using StateHandler = void (GhostMan::*)(TBitmap&);
  static constexpr int32_t DizzyTicks = 64;
  static constexpr int32_t TicksPerCell = 11;
  static constexpr enemy::WalkTable<11> WalkSteps = enemy::MakeWalkTable<11>([](int i) {
    return i == 3 || i == 7 ? std::pair{3, 3} : i == 10 ? std::pair{2, 2} : std::pair{3, 2};
  });

  GridPoint Home{0, 0};
  bool OnRoute = false;
  int32_t FireReady = 1;
  StateHandler State = &GhostMan::Waiting;
};
