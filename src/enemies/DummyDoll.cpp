/*
 * Builds the doll that never walks. Stand only redraws it. Carried uses the shared chain code.
 * Dizzy spins it after a crush, a knock or a step back, then returns it to Stand. Load, PlaceAt,
 * CaughtBy and StepBack each reset State so that the next Update runs the matching handler.
 */
#include "enemies/DummyDoll.h"

#include "enemies/EnemyFrame.h"

#include "platform/Sound.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"

DummyDoll::DummyDoll(TMzImageList* images, const KindRow& kind) : Actor(images), Numbers(kind.Numbers) {
  Chip = ChipCode{0, kind.Code};
  HitBox = HitRect{4, 3, 27, 21};
  // The plainest enemy to crush, so it buys the least.
  CrushValue = kind.Crush;
  State = &DummyDoll::Stand;
}

bool DummyDoll::Load(plat::Stream& stream) {
  // Leaves the map at the old cell before Actor::Load overwrites Column and Row, then enters it
  // again at the loaded cell, so no entry is left behind.
  ActorMap->Remove(this);
  if (!Actor::Load(stream)) return false;
  State = &DummyDoll::Stand;
  ActorMap->Place(this);
  return true;
}

int DummyDoll::CaughtBy(Actor* pusher) {
  Actor::CaughtBy(pusher);
  // Free stays set only when the base crushed it against a wall at once, because a linked catch
  // clears it. The return value is 1 for that crush and 0 for a carry.
  if (Free) {
    State = &DummyDoll::Dizzy;
    return 1;
  }
  State = &DummyDoll::Carried;
  return 0;
}

void DummyDoll::StepBack() {
  Actor::StepBack();
  // Back in its cell, it faces away from where it was pushed.
  SettleInMap(Reversed(Facing));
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
  static const enemy::NamedState<DummyDoll> names[] = {
      {&DummyDoll::Stand, "Stand"}, {&DummyDoll::Carried, "Carried"}, {&DummyDoll::Dizzy, "Dizzy"}};
  return enemy::NameOf<DummyDoll>(State, names, "Stand");
}

void DummyDoll::Stand(TBitmap& buffer) {
  Step = 0;
  Frame = Facing * 4;
  DrawStill(buffer);
}

// Carried the way every enemy is: the chain code is shared.
void DummyDoll::Carried(TBitmap& buffer) { enemy::Carried(*this, buffer); }

void DummyDoll::Dizzy(TBitmap& buffer) {
  Step += 1;
  if (Step % 2 == 0) {
    Facing = TurnedRight(Facing);
    Frame = Facing * 4;
    // This is checked only on even ticks. With DizzyTicks 8 it makes four quarter turns, ends
    // facing the way it started, and stands again.
    if (Step >= Numbers.DizzyTicks) {
      Step = 0;
      State = &DummyDoll::Stand;
    }
  }
  DrawStill(buffer);
}
