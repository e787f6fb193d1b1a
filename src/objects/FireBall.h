// The fire a GhostMan lays on the floor.
#pragma once
#include "objects/Items.h"

class GhostMan;

class FireBall : public Item {
 public:
  FireBall(TMzImageList* images, int32_t column, int32_t row, GhostMan* thrower);
  bool Touch(OfficeLady* player) override;
  bool IsExpired() override;
  const char* KindName() const override { return "FireBall"; }

  GhostMan* Thrower;  // not owned
  int32_t ExpiresAt;
};
