// The fire a GhostMan lays on the floor.
#pragma once
#include "objects/Items.h"

// Whoever laid a fire, told when it has left the stage (touched, gone out or
// put out) so that it may lay another.
class FireOwner {
 public:
  virtual void RestoreFire() = 0;

 protected:
  ~FireOwner() = default;
};

class FireBall : public Item {
 public:
  FireBall(TMzImageList* images, int32_t column, int32_t row, FireOwner* thrower);
  bool Touch(OfficeLady* player) override;
  bool IsExpired() override;
  void PutOut() override;
  const char* KindName() const override { return "FireBall"; }

  FireOwner* Thrower;  // not owned
  int32_t ExpiresAt;
};
