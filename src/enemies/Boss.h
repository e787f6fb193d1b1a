// The bosses: runs of decisions spent hunting the player (straight at her
// when she is in line and near, by route otherwise) alternate with runs of
// random wandering. The LassBoss chases a little less and wanders shorter.
#pragma once
#include "enemies/EnemyFrame.h"

// Boss and LassBoss differ only in these.
struct BossTraits {
  int32_t ChaseFrom;   // a chase run is drawn when r mod 10 is at least this
  int32_t WanderBase;  // a wander run lasts WanderBase + r mod 4 decisions
};

class Boss : public Actor {
 public:
  explicit Boss(TMzImageList* images);

  // --- overrides ------------------------------------------------------------
  bool CanPushOff() override { return State == &Boss::Dizzy; }
  bool Load(plat::Stream& stream) override { return enemy::Load(*this, stream); }
  void Reset() override { State = &Boss::Dizzy; }
  int CaughtBy(Actor* pusher) override { return enemy::CaughtBy(*this, pusher); }
  void Wait(TBitmap& buffer) override { Waiting(buffer); }
  void StepBack() override { enemy::StepBack(*this); }
  void Update(TBitmap& buffer) override { enemy::Update(*this, buffer); }
  bool IsIntangible() override { return State == &Boss::Dizzy; }
  void PlaceAt(int32_t column, int32_t row, Angle facing) override { enemy::PlaceAt(*this, column, row, facing); }
  void Knocked() override { enemy::Knocked(*this); }
  bool StepForward(TBitmap& buffer) override { return enemy::StepForward(*this, buffer); }
  void TurnLeft(TBitmap& buffer) override { enemy::Turn(*this, TurnedLeft(Facing), buffer); }
  void TurnRight(TBitmap& buffer) override { enemy::Turn(*this, TurnedRight(Facing), buffer); }
  const char* KindName() const override { return "Boss"; }
  const char* StateName() const override;

  // --- states ---------------------------------------------------------------
  void Waiting(TBitmap& buffer) { enemy::Waiting(*this, buffer); }
  void Decide(TBitmap& buffer);
  void Walk(TBitmap& buffer);
  void TurnPause(TBitmap& buffer) { enemy::TurnPause(*this, buffer); }
  void Carried(TBitmap& buffer) { enemy::Carried(*this, buffer); }
  void Dizzy(TBitmap& buffer) { enemy::Dizzy(*this, buffer); }

  int32_t PictureBase() const { return 0; }
  void EndDizzy() { Route.PathLength = 0; }

  using StateHandler = void (Boss::*)(TBitmap&);
  static constexpr BossTraits Traits{3, 8};
  static constexpr int32_t DizzyTicks = 80;
  static constexpr int32_t TicksPerCell = 9;
  static constexpr enemy::WalkTable<9> WalkSteps = enemy::MakeWalkTable<9>([](int i) {
    return std::pair{i % 2 == 0 ? 4 : 3, i == 1 || i == 4 || i == 7 ? 2 : 3};
  });
  // The walking picture advances when Step reaches FrameTicks[picture].
  static constexpr int32_t FrameTicks[4] = {1, 4, 6, 9};

  // Below 1: decisions of a chase run still to take (counting up to 0);
  // above 0: wander decisions still to take.
  int32_t ChasePhase = 0;
  StateHandler State = &Boss::Waiting;
};

class LassBoss : public Actor {
 public:
  explicit LassBoss(TMzImageList* images);

  // --- overrides ------------------------------------------------------------
  bool CanPushOff() override { return State == &LassBoss::Dizzy; }
  bool Load(plat::Stream& stream) override { return enemy::Load(*this, stream); }
  void Reset() override { State = &LassBoss::Dizzy; }
  int CaughtBy(Actor* pusher) override { return enemy::CaughtBy(*this, pusher); }
  void Wait(TBitmap& buffer) override { Waiting(buffer); }
  void StepBack() override { enemy::StepBack(*this); }
  void Update(TBitmap& buffer) override { enemy::Update(*this, buffer); }
  bool IsIntangible() override { return State == &LassBoss::Dizzy; }
  void PlaceAt(int32_t column, int32_t row, Angle facing) override { enemy::PlaceAt(*this, column, row, facing); }
  void Knocked() override { enemy::Knocked(*this); }
  bool StepForward(TBitmap& buffer) override { return enemy::StepForward(*this, buffer); }
  void TurnLeft(TBitmap& buffer) override { enemy::Turn(*this, TurnedLeft(Facing), buffer); }
  void TurnRight(TBitmap& buffer) override { enemy::Turn(*this, TurnedRight(Facing), buffer); }
  const char* KindName() const override { return "LassBoss"; }
  const char* StateName() const override;

  // --- states ---------------------------------------------------------------
  void Waiting(TBitmap& buffer) { enemy::Waiting(*this, buffer); }
  void Decide(TBitmap& buffer);
  void Walk(TBitmap& buffer);
  void TurnPause(TBitmap& buffer) { enemy::TurnPause(*this, buffer); }
  void Carried(TBitmap& buffer) { enemy::Carried(*this, buffer); }
  void Dizzy(TBitmap& buffer) { enemy::Dizzy(*this, buffer); }

  int32_t PictureBase() const { return 0; }
  void EndDizzy() { Route.PathLength = 0; }

  using StateHandler = void (LassBoss::*)(TBitmap&);
  static constexpr BossTraits Traits{4, 6};
  static constexpr int32_t DizzyTicks = 72;
  static constexpr int32_t TicksPerCell = 9;
  static constexpr enemy::WalkTable<9> WalkSteps = enemy::MakeWalkTable<9>([](int i) {
    return std::pair{i % 2 == 0 ? 4 : 3, i == 1 || i == 4 || i == 7 ? 2 : 3};
  });
  static constexpr int32_t FrameTicks[4] = {1, 4, 6, 9};

  int32_t ChasePhase = 0;
  StateHandler State = &LassBoss::Waiting;
};
