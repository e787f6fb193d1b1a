#include "characters/Actor.h"

#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"

Actor::Actor(TMzImageList* images) : RootObject(images, 0, 0) {
  Updated = false;
  Frame = 0;
  Facing = AngleDown;
  ReleaseLinks();
}

void Actor::Draw(TBitmap& buffer) {
  if (Images) Images->DrawPicture(buffer, PixelX, PixelY, Facing * 4);
}

bool Actor::Load(plat::Stream& stream) {
  if (!RootObject::Load(stream)) return false;
  if (!ReadFacing(stream, Facing)) return false;
  Updated = false;
  Frame = Facing * 4;
  return true;
}

bool Actor::Save(plat::Stream& stream) { return RootObject::Save(stream) && WriteFacing(stream, Facing); }

void Actor::ReleaseLinks() {
  Front = nullptr;
  Rear = nullptr;
  Free = true;
}

void Actor::Snap() {
  PixelX = Column * CellWidth;
  PixelY = Row * CellHeight;
}

bool Actor::CanStepAhead() {
  GridPoint t = CellAhead();
  return StageMap->Passable(t) && ActorMap->At(t) == nullptr;
}

void Actor::EnterCellAhead() {
  ActorMap->Remove(this);
  GridPoint t = CellAhead();
  Column = t.x;
  Row = t.y;
  ActorMap->Place(this);
}

GridPoint Actor::FreeCellFrom(GridPoint cell, Angle back) const {
  auto freeOfOthers = [this](const GridPoint& p) {
    const Actor* there = ActorMap->At(p);
    return there == nullptr || there == this;
  };
  if (freeOfOthers(cell)) return cell;
  // Breadth first over passable cells, the way back tried first at every
  // step, so that a line of actors falls back along the way it came.
  const Angle order[4] = {back, TurnedLeft(back), TurnedRight(back), Reversed(back)};
  bool seen[GridSize][GridSize] = {};
  GridPoint queue[GridSize * GridSize];
  int head = 0, tail = 0;
  queue[tail++] = cell;
  if (OnGrid(cell.x, cell.y)) seen[cell.x][cell.y] = true;
  while (head < tail) {
    const GridPoint p = queue[head++];
    for (Angle d : order) {
      const GridPoint n = p + CellStep[d];
      if (!OnGrid(n.x, n.y) || seen[n.x][n.y] || !StageMap->Passable(n)) continue;
      if (freeOfOthers(n)) return n;
      seen[n.x][n.y] = true;
      queue[tail++] = n;
    }
  }
  return cell;  // no free cell on the whole floor: stay
}

void Actor::SettleInMap(Angle back) {
  const GridPoint land = FreeCellFrom(Cell(), back);
  if (land != Cell()) {
    Column = land.x;
    Row = land.y;
    Snap();
  }
  ActorMap->Place(this);
}

void Actor::StepBack() {
  // The whole line of pushers goes back, the rear-most first.
  if (Rear) Rear->StepBack();
  GridPoint b = CellBehind();
  Column = b.x;
  Row = b.y;
  Snap();
  Frame = Facing * 4;
  Step = 0;
  ReleaseLinks();
}

void Actor::PlaceAt(int32_t column, int32_t row, Angle facing) {
  ActorMap->Remove(this);
  Column = column;
  Row = row;
  ActorMap->Place(this);
  Snap();
  Facing = facing;
  Frame = facing * 4;
  Step = 0;
  ReleaseLinks();
}

GridPoint Actor::KnockBack() {
  GridPoint b = CellBehind();
  if (!StageMap->Passable(b)) {
    Snap();
    Frame = Facing * 4;
    Step = 0;
    return Cell();
  }
  GridPoint result = b;
  // Whoever stands behind goes first, so a line of actors moves back as one.
  // A line can close on itself (two actors back to back, each behind the
  // other): an actor whose own knock-back is under way is not knocked again,
  // so the two swap cells instead of knocking each other for ever.
  KnockingBack = true;
  Actor* other = ActorMap->At(b);
  if (other && other != this && !other->KnockingBack) {
    result = other->KnockBack();
    const Actor* now = ActorMap->At(b);
    if (other->Cell() == b || (now && now != this)) {
      // The actor behind could not give way (a wall behind it): it blocks
      // like a wall, so the line stops short instead of two sharing a cell.
      // So does a line that closed on itself further back: the one that
      // gave way was swapped with the actor behind it, which now holds the
      // cell. It is placed as every other actor of a line is, only on its own
      // cell: it leaves a walk, a rush or a cast and stands, as it would have
      // on the cell it could not reach.
      KnockingBack = false;
      PlaceAt(Column, Row, Facing);
      return Cell();
    }
  }
  KnockingBack = false;
  ActorMap->Remove(this);
  PlaceAt(b.x, b.y, Facing);
  return result;
}

namespace {
void UpperOfCell(TBitmap& buffer, const GridPoint& p) {
  if (RootObject* cell = StageMap->At(p)) cell->DrawUpper(buffer);
}
void UpperOfItem(TBitmap& buffer, const GridPoint& p) {
  if (Item* item = ItemMap->At(p)) item->DrawUpper(buffer);
}
}  // namespace

void Actor::DrawStill(TBitmap& buffer) {
  if (Images) Images->DrawPicture(buffer, PixelX, PixelY, Frame);
  GridPoint below{Column, Row + 1};
  UpperOfCell(buffer, below);
  UpperOfItem(buffer, below);
}

void Actor::DrawMoving(TBitmap& buffer) {
  if (Images) Images->DrawPicture(buffer, PixelX, PixelY, Frame);
  GridPoint below{Column, Row + 1};
  UpperOfCell(buffer, below);
  // Between two cells the item below may be covered only in part, so it is
  // drawn whole again (it puts back the cell below itself).
  if (Item* item = ItemMap->At(below)) item->Draw(buffer);
  if (Facing == AngleUp) {
    // Moving north the picture still reaches two rows below the destination.
    GridPoint twoBelow{Column, Row + 2};
    UpperOfCell(buffer, twoBelow);
    UpperOfItem(buffer, twoBelow);
  } else if (Facing == AngleRight || Facing == AngleLeft) {
    // Moving sideways it still reaches the column it comes from.
    GridPoint c = below + CellStep[Reversed(Facing)];
    UpperOfCell(buffer, c);
    UpperOfItem(buffer, c);
  }
}
