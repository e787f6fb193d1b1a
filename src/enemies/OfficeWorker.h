// The plainest enemy: patrols around the cell where the stage put it, looks
// around at junctions and walks home by route once it has strayed too far.
#pragma once
#include "enemies/EnemyFrame.h"

class OfficeWorker : public WalkingEnemy<OfficeWorker> {
 public:
  OfficeWorker(TMzImageList* images, const KindRow& kind);

  // --- overrides ------------------------------------------------------------
  bool Load(plat::Stream& stream) override;
  void PlaceAt(int32_t column, int32_t row, Angle facing) override;
  bool StepForward(TBitmap& buffer) override;

  // A look around at a junction, or the wandering choice among the cells
  // ahead, left and right.
  void WanderLook(TBitmap& buffer);

  // --- its own states ---------------------------------------------------------
  void Decide(TBitmap& buffer);
  void LookAround(TBitmap& buffer);
  void Walk(TBitmap& buffer);
  static const enemy::StateNames<OfficeWorker> OwnStates;

  void EndDizzy() { OnRoute = false; }

  GridPoint Home{0, 0};
  bool OnRoute = false;
  int32_t LookCooldown = 5;
};
