// The bosses: runs of decisions spent hunting the player (straight at her
// when she is in line and near, by route otherwise) alternate with runs of
// random wandering. The LassBoss chases a little less, wanders shorter and
// comes out of a spin sooner: one definition, two sets of numbers.
#pragma once
#include "enemies/EnemyFrame.h"

// What a boss kind is made of besides its states.
struct BossNumbers {
  uint8_t Kind;
  int32_t ChaseFrom;   // a chase run is drawn when r mod 10 is at least this
  int32_t WanderBase;  // a wander run lasts WanderBase + r mod 4 decisions
  int32_t DizzyTicks;
};

template <BossNumbers N>
class BossKind : public WalkingEnemy<BossKind<N>> {
 public:
  explicit BossKind(TMzImageList* images) : WalkingEnemy<BossKind<N>>(images, N.Kind) {}

  // --- its own states -------------------------------------------------------
  void Decide(TBitmap& buffer);
  void Walk(TBitmap& buffer);
  static const enemy::StateNames<BossKind> OwnStates;

  void EndDizzy() { this->Route.PathLength = 0; }

  static constexpr BossNumbers Traits = N;
  static constexpr int32_t DizzyTicks = N.DizzyTicks;
  static constexpr int32_t TicksPerCell = 9;
  static constexpr enemy::WalkTable<9> WalkSteps = enemy::MakeWalkTable<9>([](int i) {
    return std::pair{i % 2 == 0 ? 4 : 3, i == 1 || i == 4 || i == 7 ? 2 : 3};
  });
  // The walking picture advances when Step reaches FrameTicks[picture].
  static constexpr int32_t FrameTicks[4] = {1, 4, 6, 9};

  // Below 1: decisions of a chase run still to take (counting up to 0);
  // above 0: wander decisions still to take.
  int32_t ChasePhase = 0;
};

constexpr BossNumbers BossCase{KindCode::Boss, 3, 8, 80};
constexpr BossNumbers LassBossCase{KindCode::LassBoss, 4, 6, 72};
using Boss = BossKind<BossCase>;
using LassBoss = BossKind<LassBossCase>;
// Both are written out in Boss.cpp.
extern template class BossKind<BossCase>;
extern template class BossKind<LassBossCase>;
