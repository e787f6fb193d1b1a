#include "enemies/DummyDoll.h"

#include "shell/Sound.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"

DummyDoll::DummyDoll(TMzImageList* images) : Actor(images) {
  Chip = ChipCode{0, KindCode::DummyDoll};
  HitBox = HitRect{4, 3, 27, 21};
  // The plainest enemy to crush, so it buys the least.
  CrushValue = 2;
  State = &DummyDoll::Stand;
}

bool DummyDoll::Load(plat::Stream& stream) {
  ActorMap->Remove(this);
  if (!Actor::Load(stream)) return false;
  State = &DummyDoll::Stand;
  ActorMap->Place(this);
  return true;
}

int DummyDoll::CaughtBy(Actor* pusher) {
  Actor::CaughtBy(pusher);
  if (Free) {
    State = &DummyDoll::Dizzy;
    return 1;
  }
  State = &DummyDoll::Carried;
  return 0;
}

void DummyDoll::StepBack() {
  Actor::StepBack();
  ActorMap->Place(this);
  State = &DummyDoll::Dizzy;
}

void DummyDoll::Update(TBitmap& buffer) {
  if (Updated) return;
  (this->*State)(buffer);
  Updated = true;
}

void DummyDoll::PlaceAt(int32_t column, int32_t row, Angle facing) {
  State = &DummyDoll::Stand;
  Actor::PlaceAt(column, row, facing);
}

void DummyDoll::Knocked() {
  KnockBack();
  State = &DummyDoll::Dizzy;
  ReleaseLinks();
}

const char* DummyDoll::StateName() const {
  if (State == &DummyDoll::Carried) return "Carried";
  if (State == &DummyDoll::Dizzy) return "Dizzy";
  return "Stand";
}

void DummyDoll::Stand(TBitmap& buffer) {
  Step = 0;
  Frame = Facing * 4;
  DrawStill(buffer);
}

void DummyDoll::Carried(TBitmap& buffer) {
  Step += 1;
  PixelX += 2 * PixelStep[Facing].x;
  PixelY += 2 * PixelStep[Facing].y;
  if (Front) {
    Front->Update(buffer);
    if (Step == 4) {
      Step = 0;
      if (Front->Free) {
        // The part of the chain ahead has come to rest: stop here.
        ActorMap->Place(this);
        Frame = Facing * 4;
        DrawStill(buffer);
        State = &DummyDoll::Dizzy;
        ReleaseLinks();
        return;
      }
      GridPoint t = CellAhead();
      Column = t.x;
      Row = t.y;
    }
  } else if (Step >= 4) {
    Step = 0;
    if (!StageMap->Passable(CellAhead())) {
      PlayWave(".\\wav\\crush2.wav");
      ItemMap->AddSpawnPoints(ChainCrushValue(this));
      ActorList->Dasher = nullptr;
      ActorMap->Place(this);
      Frame = Facing * 4;
      DrawStill(buffer);
      State = &DummyDoll::Dizzy;
      ReleaseLinks();
      return;
    }
    GridPoint t = CellAhead();
    Column = t.x;
    Row = t.y;
  }
  // Carried backwards, looking at its pusher.
  Frame = Reversed(Facing) * 4 + Step;
  DrawMoving(buffer);
}

void DummyDoll::Dizzy(TBitmap& buffer) {
  Step += 1;
  if (Step % 2 == 0) {
    Facing = TurnedRight(Facing);
    Frame = Facing * 4;
    if (Step >= DizzyTicks) {
      Step = 0;
      State = &DummyDoll::Stand;
    }
  }
  DrawStill(buffer);
}
