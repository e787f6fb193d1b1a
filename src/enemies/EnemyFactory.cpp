/*
 * Creates a new enemy for a kind code, and the caller takes the returned pointer. Any code outside
 * the listed kinds gives nullptr.
 */
#include "enemies/EnemyFactory.h"

#include "enemies/Boss.h"
#include "enemies/DummyDoll.h"
#include "enemies/GhostMan.h"
#include "enemies/MachoMan.h"
#include "enemies/OfficeWorker.h"
#include "enemies/Otubone.h"
#include "objects/RootObject.h"

// Each kind adds its line here as it lands.
Actor* MakeEnemy(uint8_t kind, TMzImageList* images) {
  switch (kind) {
    case KindCode::GhostMan: return new GhostMan(images);
    case KindCode::Boss: return new Boss(images);
    case KindCode::MachoMan: return new MachoMan(images);
    case KindCode::Otubone: return new Otubone(images);
    case KindCode::OfficeWorker: return new OfficeWorker(images);
    // LassBoss is the Boss class under another name.
    case KindCode::LassBoss: return new LassBoss(images);
    case KindCode::DummyDoll: return new DummyDoll(images);
    // A caller must check for nullptr before using the result.
    default: return nullptr;
  }
}
