// The bosses: runs of decisions spent hunting the player (straight at her
// when she is in line and near, by route otherwise) alternate with runs of
// random wandering. The LassBoss chases a little less, wanders shorter and
// comes out of a spin sooner: one class, two rows of numbers in the table of
// kinds.
#pragma once
#include "enemies/EnemyFrame.h"

class Boss : public WalkingEnemy<Boss> {
 public:
  Boss(TMzImageList* images, const KindRow& kind);

  // --- its own states -------------------------------------------------------
  void Decide(TBitmap& buffer);
  void Walk(TBitmap& buffer);
  static const enemy::StateNames<Boss> OwnStates;

  void EndDizzy() { Route.PathLength = 0; }

  // The walking picture advances when Step reaches FrameTicks[picture].
  static constexpr int32_t FrameTicks[4] = {1, 4, 6, 9};

  // Below 1: decisions of a chase run still to take (counting up to 0);
  // above 0: wander decisions still to take.
  int32_t ChasePhase = 0;
};

// The same class, made from the LassBoss's row.
using LassBoss = Boss;
