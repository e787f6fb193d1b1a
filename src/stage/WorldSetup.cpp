/*
 * Builds and destroys the world's four containers and resets its geometry, tables, keys and clock.
 */
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"
#include "stage/World.h"

void WorldSetup() {
  ActorFrameWidth = 32;
  ActorFrameHeight = 48;
  // The cell size is derived from the actor frame: 32 by 48 gives cells of 32 by 24.
  CellWidth = ActorFrameWidth;
  CellHeight = ActorFrameHeight / 2;
  CellStep = StepTable(1, 1);
  PixelStep = StepTable(4, 3);
  Keys.Clear();
  StageTicks = 0;
  StageMap = new MzStageMap();
  ActorMap = new MzActorMap();
  ItemMap = new MzItemMap();
  ActorList = new MzActorList();
}

void WorldTeardown() {
  delete ActorList;
  ActorList = nullptr;
  // Player names ActorList's player, so it is cleared together with ActorList.
  Player = nullptr;
  delete ItemMap;
  ItemMap = nullptr;
  delete ActorMap;
  ActorMap = nullptr;
  delete StageMap;
  StageMap = nullptr;
}
