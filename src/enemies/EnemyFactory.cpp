#include "enemies/EnemyFactory.h"

#include "enemies/DummyDoll.h"
#include "objects/RootObject.h"

// Each kind adds its line here as it lands.
Actor* MakeEnemy(uint8_t kind, TMzImageList* images) {
  switch (kind) {
    case KindCode::DummyDoll:
      return new DummyDoll(images);
    default:
      return nullptr;
  }
}
