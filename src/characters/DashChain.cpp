// How actors touch each other: the dash chain that drives caught enemies to
// the next wall, knocks from the side, and bumps by a gliding player.
#include <cstdlib>

#include "characters/Actor.h"
#include "platform/Sound.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"

namespace {
bool IsPlayer(const Actor* a) { return a->Chip.Kind == KindCode::OfficeLady; }
}  // namespace

bool Actor::Overlaps(Actor* a, Actor* b) {
  if (!b || b == a) return false;
  int32_t dx = a->PixelX - b->PixelX;
  int32_t dy = a->PixelY - b->PixelY;
  const HitRect& ha = a->HitBox;
  const HitRect& hb = b->HitBox;
  if (!(dx + ha.Left < hb.Right && dx + ha.Right > hb.Left)) return false;
  if (!(dy + ha.Top < hb.Bottom && dy + ha.Bottom > hb.Top)) return false;
  return !b->IsIntangible();
}

bool Actor::IsAligned(Actor* a, Actor* b) {
  if (a->Facing & 1) return std::abs(a->PixelX - b->PixelX) <= CellWidth / 2 + 1;
  return std::abs(a->PixelY - b->PixelY) <= CellHeight / 2 + 1;
}

void Actor::CatchCheck(Actor* a) {
  const GridPoint cells[3] = {a->Cell(), a->Cell() + CellStep[TurnedLeft(a->Facing)],
                              a->Cell() + CellStep[TurnedRight(a->Facing)]};
  bool caught = false;
  for (const GridPoint& p : cells) {
    // Looked up one by one: a catch before may already have changed the map.
    Actor* c = ActorMap->At(p);
    if (!Overlaps(a, c)) continue;
    if (IsAligned(a, c)) {
      // One catch a front, a tick: a front holds one actor ahead of it, and a
      // second catch would take that place from the first, which would then
      // be carried by nobody, never to move again. A second one in the way
      // is met by the new front in the ticks that follow; after a crush at
      // once the chain is over and catches nothing more.
      if (caught) continue;
      caught = true;
      c->CaughtBy(a);
    } else {
      PlayWave(Effect::Crush);
      c->Knocked();
    }
  }
}

void Actor::SweepChain(Actor* a) {
  // Every member knocks what overlaps it from behind; only the front catches.
  for (Actor* m = a; m; m = m->Front) {
    Actor* c = ActorMap->At(m->CellBehind());
    if (Overlaps(m, c)) {
      PlayWave(Effect::Crush);
      c->Knocked();
    }
    if (!m->Front) {
      CatchCheck(m);
      break;
    }
  }
}

int Actor::CaughtBy(Actor* pusher) {
  GridPoint ahead = CellStep[pusher->Facing];
  GridPoint t = pusher->Cell() + ahead;
  if (StageMap->Passable(t)) {
    PlayWave(Effect::Crush);
    if (!IsPlayer(this)) ActorMap->Remove(this);
    Column = t.x;
    Row = t.y;
    // One cell ahead of the pusher, in the same phase of the move.
    PixelX = pusher->PixelX + ahead.x * CellWidth;
    PixelY = pusher->PixelY + ahead.y * CellHeight;
    Facing = pusher->Facing;
    Step = pusher->Step;
    Free = false;
    pusher->Front = this;
    Rear = pusher;
    CatchCheck(this);
    return 1;
  }
  // No room ahead: crushed where it stands, the pushers fall back.
  PlayWave(Effect::Crush2);
  // It is not linked yet: the chain that drove it here counts as well.
  ItemMap->AddSpawnPoints(CrushValue + ChainCrushValue(pusher));
  ActorList->Dasher = nullptr;
  if (!IsPlayer(this)) ActorMap->Remove(this);
  Column = pusher->Column;
  Row = pusher->Row;
  Snap();
  Facing = pusher->Facing;
  Step = 0;
  Frame = Facing * 4;
  if (!IsPlayer(this)) SettleInMap(Reversed(Facing));
  pusher->StepBack();
  ReleaseLinks();
  Reset();
  return 1;
}

bool Actor::BumpedBy(Actor* bumper, Angle direction) {
  GridPoint t = bumper->Cell() + CellStep[direction];
  Angle toBumper = Reversed(direction);
  if (!StageMap->Passable(t)) {
    PlayWave(Effect::Crush2);
    const GridPoint land = FreeCellFrom(bumper->Cell(), toBumper);
    PlaceAt(land.x, land.y, toBumper);
    Reset();
    return false;
  }
  PlayWave(Effect::Crush2);
  if (!IsPlayer(this)) ActorMap->Remove(this);
  Column = t.x;
  Row = t.y;
  Snap();
  Facing = toBumper;
  Step = 0;
  Actor* next = ActorMap->At(t);
  Reset();
  bool moved = true;
  if (next && next != this && !next->BumpedBy(this, direction)) {
    // The line ahead could not give way: fall back into the bumper's cell.
    GridPoint back = Cell() + CellStep[toBumper];
    Column = back.x;
    Row = back.y;
    Snap();
    moved = false;
  }
  if (!IsPlayer(this)) SettleInMap(toBumper);
  return moved;
}

int Actor::ChainCrushValue(Actor* a) {
  int sum = 0;
  for (Actor* m = a; m; m = m->Rear) sum += m->CrushValue;
  return sum;
}

void Actor::DetachFront(Actor* a) {
  ActorList->Dasher = a->Front;
  if (a->Front) {
    a->Front->Rear = nullptr;
    a->Front = nullptr;
  }
  a->Rear = nullptr;
  a->Free = true;
}
