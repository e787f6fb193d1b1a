#include "objects/FireBall.h"

#include "characters/OfficeLady.h"

FireBall::FireBall(TMzImageList* images, int32_t column, int32_t row, FireOwner* thrower)
    : Item(images, column, row), Thrower(thrower), ExpiresAt(StageTicks + 200) {
  Chip = ChipCode{0, KindCode::FireBall};
  FrameBase = 0;
}

// Burns whoever steps in; blinking saves the heart but still puts the fire
// out, and either way the ghost may cast again.
bool FireBall::Touch(OfficeLady* player) {
  if (player) player->Hurt(1);
  PutOut();
  return true;
}

bool FireBall::IsExpired() {
  if (StageTicks < ExpiresAt) return false;
  PutOut();
  return true;
}

void FireBall::PutOut() {
  if (Thrower) Thrower->RestoreFire();
}
