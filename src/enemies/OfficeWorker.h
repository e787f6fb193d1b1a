// The plainest enemy: patrols around the cell where the stage put it, looks
// around at junctions and walks home by route once it has strayed too far.
#pragma once
#include "enemies/EnemyFrame.h"

class OfficeWorker : public WalkingEnemy<OfficeWorker> {
 public:
  explicit OfficeWorker(TMzImageList* images);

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

  static constexpr int32_t DizzyTicks = 80;
  static constexpr int32_t TicksPerCell = 11;
  static constexpr enemy::WalkTable<11> WalkSteps = enemy::MakeWalkTable<11>([](int i) {
    return i == 3 || i == 7 ? std::pair{3, 3} : i == 10 ? std::pair{2, 2} : std::pair{3, 2};
  });

  GridPoint Home{0, 0};
  bool OnRoute = false;
  int32_t LookCooldown = 5;
};
