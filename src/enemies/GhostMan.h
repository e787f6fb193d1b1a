// The ghost: patrols around its start cell like the office worker and lays
// fire at corridor crossings, one fire on the stage at a time.
#pragma once
#include "enemies/EnemyFrame.h"
#include "objects/FireBall.h"

class GhostMan : public WalkingEnemy<GhostMan>, public FireOwner {
 public:
  GhostMan(TMzImageList* images, const KindRow& kind);

  // --- overrides ------------------------------------------------------------
  bool Load(plat::Stream& stream) override;
  void PlaceAt(int32_t column, int32_t row, Angle facing) override;

  // Its fire has left the stage (touched or gone out): it may cast again.
  void RestoreFire() override { FireReady = 1; }
  // A crossing of corridors: at least two blocked corners and three open
  // ways around its cell. Cells off the grid count as blocked.
  bool AtCrossing() const;

  // --- its own states -------------------------------------------------------
  void Decide(TBitmap& buffer);
  void Walk(TBitmap& buffer);
  void CastFire(TBitmap& buffer);
  static const enemy::StateNames<GhostMan> OwnStates;

  int32_t PictureBase() const { return 16 * FireReady; }
  void EndDizzy() { OnRoute = false; }

  GridPoint Home{0, 0};
  bool OnRoute = false;
  int32_t FireReady = 1;
};
