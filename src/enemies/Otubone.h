// The hunter: when the player stands in a lane straight ahead of it, it winds
// up and rushes along that lane at dash speed; between rushes it closes in
// on her, straight when she is in line and near, by route otherwise, with
// short runs of wandering.
#pragma once
#include "enemies/EnemyFrame.h"

class Otubone : public WalkingEnemy<Otubone> {
 public:
  Otubone(TMzImageList* images, const KindRow& kind);

  // The player stands in the three-cell-wide lane in direction d within
  // reach cells over passable stage cells (actors are not looked at).
  bool PlayerInLane(Angle d, int32_t reach) const;
  bool StartRush(TBitmap& buffer);

  // --- its own states -------------------------------------------------------
  void Decide(TBitmap& buffer);
  void Walk(TBitmap& buffer);
  void RushWindUp(TBitmap& buffer);
  void Rush(TBitmap& buffer);
  static const enemy::StateNames<Otubone> OwnStates;

  static constexpr int32_t RushTicksPerCell = 4;

  int32_t RushCooldown = 0;  // decisions still to pass before a rush
  int32_t WanderRun = 0;     // wander steps still to take before hunting
};
