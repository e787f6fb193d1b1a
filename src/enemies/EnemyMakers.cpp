/*
 * Registers a maker for each of six enemy behaviours with the actor list. Each maker is an
 * instance of one template that builds the matching class from the image list and the kind's row.
 */
#include "enemies/EnemyMakers.h"

#include "enemies/Boss.h"
#include "enemies/DummyDoll.h"
#include "enemies/GhostMan.h"
#include "enemies/MachoMan.h"
#include "enemies/OfficeWorker.h"
#include "enemies/Otubone.h"
#include "stage/MzActorList.h"

namespace {
template <class E>
Actor* Make(TMzImageList* images, const KindRow& kind) {
  return new E(images, kind);
}
}  // namespace

void RegisterEnemyMakers() {
  RegisterEnemyMaker(Behaviour::OfficeWorker, Make<OfficeWorker>);
  RegisterEnemyMaker(Behaviour::GhostMan, Make<GhostMan>);
  RegisterEnemyMaker(Behaviour::Boss, Make<Boss>);
  RegisterEnemyMaker(Behaviour::MachoMan, Make<MachoMan>);
  RegisterEnemyMaker(Behaviour::Otubone, Make<Otubone>);
  RegisterEnemyMaker(Behaviour::DummyDoll, Make<DummyDoll>);
}
