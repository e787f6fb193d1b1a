#include "characters/OfficeLady.h"

#include "graphics/MzImageList.h"
#include "objects/Items.h"
#include "platform/Sound.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"
#include "stage/World.h"

namespace {
// A walk starts quickly and slows down; each row adds up to one cell.
constexpr int32_t kWalkAcross[8] = {4, 6, 5, 4, 4, 4, 3, 2};
constexpr int32_t kWalkDown[8] = {3, 5, 4, 3, 3, 3, 2, 1};
constexpr int32_t kMaxCharge = 16;
constexpr int32_t kBlinkTicks = 56;
}  // namespace

OfficeLady::OfficeLady(TMzImageList* images) : Actor(images) {
  Chip = ChipCode{0, KindCode::OfficeLady};
  HitBox = HitRect{6, 5, 24, 19};
  CrushValue = 0;
  for (int i = 0; i < 8; ++i) {
    StepTable t(kWalkAcross[i], kWalkDown[i]);
    for (Angle d = 0; d < 4; ++d) WalkSteps[i][d] = t[d];
  }
}

bool OfficeLady::Hidden() const { return BlinkTicks % 2 != 0 && !NoFlashing; }

bool OfficeLady::SeeThrough() const { return BlinkTicks > 0 && NoFlashing; }

// --- overrides ----------------------------------------------------------------

void OfficeLady::DrawUpper(TBitmap& buffer) {
  // Put her upper half back over actors standing in the row above her.
  if (Hidden() || !Images) return;
  if (ActorMap->At(Column - 1, Row - 1) || ActorMap->At(Column, Row - 1) || ActorMap->At(Column + 1, Row - 1)) {
    Images->SeeThrough = SeeThrough();
    Images->DrawPictureUpper(buffer, PixelX, PixelY, Frame);
    Images->SeeThrough = false;
  }
}

bool OfficeLady::Load(plat::Stream& stream) {
  if (!Actor::Load(stream)) return false;
  WaitTicks = 0;
  State = &OfficeLady::Idle;
  return true;
}

// Nothing stands her up again once the last heart is gone: the stage ends
// only through her spin and collapse, and dying ticks run nobody else.
void OfficeLady::Reset() {
  if (Life > 0) State = &OfficeLady::Idle;
}

void OfficeLady::Wait(TBitmap& buffer) {
  if (WaitTicks == 0) State = &OfficeLady::Idle;
  WaitTicks -= 1;
  DrawStill(buffer);
}

bool OfficeLady::IsTargetable() {
  if (BlinkTicks > 0) return false;
  return !InState(&OfficeLady::DeathSpin) && !InState(&OfficeLady::Collapse);
}

void OfficeLady::StepBack() {
  const int32_t step = Step, frame = Frame;
  Actor::StepBack();
  if (Life > 0) {
    State = &OfficeLady::Idle;
  } else {
    // A chain crushed in the tick she took her last hit falls back with her
    // in it; she goes on dying where it leaves her.
    Step = step;
    Frame = frame;
  }
}

void OfficeLady::Update(TBitmap& buffer) {
  if (Updated) return;
  if (State) (this->*State)(buffer);
  Updated = true;
}

void OfficeLady::PlaceAt(int32_t column, int32_t row, Angle facing) {
  if (Life <= 0) {
    // Only moved: she goes on dying there.
    Column = column;
    Row = row;
    Snap();
    ReleaseLinks();
    return;
  }
  Step = 0;
  State = &OfficeLady::Idle;
  Column = column;
  Row = row;
  Snap();
  Facing = facing;
  Frame = facing * 4;
  ReleaseLinks();
}

bool OfficeLady::StepForward(TBitmap& buffer) {
  GridPoint t = CellAhead();
  if (!StageMap->Passable(t)) {
    DrawStill(buffer);
    return false;
  }
  // Enemies ahead do not stop her: contact is what hurts.
  Column = t.x;
  Row = t.y;
  State = &OfficeLady::Walk;
  Frame = 4 * Facing;
  Walk(buffer);
  return true;
}

void OfficeLady::TurnLeft(TBitmap& buffer) {
  Facing = TurnedLeft(Facing);
  Frame = 32 + Facing;  // the pose between the new direction and the old
  DrawStill(buffer);
  State = &OfficeLady::TurnPause;
}

void OfficeLady::TurnRight(TBitmap& buffer) {
  Frame = 32 + Facing;  // the pose between the old direction and the new
  Facing = TurnedRight(Facing);
  DrawStill(buffer);
  State = &OfficeLady::TurnPause;
}

void OfficeLady::DrawStill(TBitmap& buffer) {
  if (Hidden()) return;
  if (Images) Images->SeeThrough = SeeThrough();
  Actor::DrawStill(buffer);
  if (Images) Images->SeeThrough = false;
}

void OfficeLady::DrawMoving(TBitmap& buffer) {
  if (Hidden()) return;
  if (Images) Images->SeeThrough = SeeThrough();
  Actor::DrawMoving(buffer);
  if (Images) Images->SeeThrough = false;
}

const char* OfficeLady::StateName() const {
  struct Named {
    StateHandler s;
    const char* name;
  };
  static const Named kNames[] = {
      {&OfficeLady::Idle, "Idle"},           {&OfficeLady::TurnPause, "TurnPause"}, {&OfficeLady::Walk, "Walk"},
      {&OfficeLady::ChargeUp, "ChargeUp"},   {&OfficeLady::Dash, "Dash"},           {&OfficeLady::Glide, "Glide"},
      {&OfficeLady::DeathSpin, "DeathSpin"}, {&OfficeLady::Collapse, "Collapse"},
  };
  for (const Named& n : kNames)
    if (State == n.s) return n.name;
  return "None";
}

// --- her own operations ----------------------------------------------------------

int32_t OfficeLady::Hurt(int32_t damage) {
  if (BlinkTicks > 0) return Life;
  Life -= damage;
  if (Life > 0) {
    PlayWave(Effect::Scream);
    BlinkTicks = kBlinkTicks;
  } else {
    PlayWave(Effect::GameOver);
    State = &OfficeLady::DeathSpin;
    Step = 0;
    Life = 0;
  }
  return Life;
}

bool OfficeLady::TakePaper(Paper* paper, int32_t points) {
  if (paper->Chip.Index != PapersTaken) return false;
  PapersTaken += 1;
  Score += points;
  if (PapersTaken == 4) ActorList->Outcome = OutcomeCleared;
  return true;
}

bool OfficeLady::PushOffTest() {
  GridPoint b = CellBehind();
  RootObject* wall = StageMap->At(b);
  Actor* support = ActorMap->At(b);
  bool braced = (wall && wall->CanPushOff()) || (support && support->CanPushOff());
  return braced && StageMap->Passable(CellAhead());
}

void OfficeLady::ContactCheck() {
  if (BlinkTicks != 0) {
    BlinkTicks -= 1;
    return;
  }
  if (InState(&OfficeLady::DeathSpin) || InState(&OfficeLady::Collapse)) return;
  // The cell ahead is left out: an enemy there counts once she has moved in.
  // The cells are fixed here: a failed bump moves her back, but what she
  // touches is still looked for around the cell she was gliding into.
  const GridPoint here = Cell();
  const GridPoint cells[4] = {here, here + CellStep[TurnedRight(Facing)], here + CellStep[TurnedLeft(Facing)],
                              here + CellStep[Reversed(Facing)]};
  if (InState(&OfficeLady::Glide)) {
    bool bumped = false;
    for (const GridPoint& p : cells) {
      Actor* c = ActorMap->At(p);
      if (!Overlaps(this, c)) continue;
      if (IsAligned(this, c) && !bumped) {
        if (!c->BumpedBy(this, Facing)) {
          GridPoint back = CellBehind();
          Column = back.x;
          Row = back.y;
          Snap();
          Step = 0;
          State = &OfficeLady::Idle;
        }
        bumped = true;
      } else {
        PlayWave(Effect::Crush);
        c->Knocked();
      }
    }
    return;
  }
  for (const GridPoint& p : cells) {
    if (Overlaps(this, ActorMap->At(p))) {
      Hurt(1);
      return;
    }
  }
}

// --- states -----------------------------------------------------------------------

void OfficeLady::Idle(TBitmap& buffer) {
  Step = 0;
  Snap();
  // A key let go just before this tick still counts.
  switch (Keys.Effective()) {
    case InLeft: TurnLeft(buffer); break;
    case InRight: TurnRight(buffer); break;
    case InUp: StepForward(buffer); break;
    case InAction:
      if (PushOffTest()) {
        Charge = 1;
        State = &OfficeLady::ChargeUp;
      }
      DrawStill(buffer);
      break;
    default:
      Frame = 4 * Facing;
      DrawStill(buffer);
      break;
  }
}

void OfficeLady::TurnPause(TBitmap& buffer) {
  Step += 1;
  if (Step == 3) Frame = 4 * Facing;
  if (Step == 4) State = &OfficeLady::Idle;
  DrawStill(buffer);
}

void OfficeLady::Walk(TBitmap& buffer) {
  Step += 1;
  PixelX += WalkSteps[Step - 1][Facing].x;
  PixelY += WalkSteps[Step - 1][Facing].y;
  if (Step == 4) ItemMap->TakeAt(this);
  if (Step == 8) {
    State = &OfficeLady::Idle;
    Step = 0;
    Frame = 4 * Facing;
  } else if (Step % 2 == 0) {
    Frame += 1;
  }
  DrawMoving(buffer);
}

void OfficeLady::ChargeUp(TBitmap& buffer) {
  if (Keys.Current != InNone) {
    // Any key held keeps her charging.
    if (Charge < kMaxCharge) Charge += 1;
    Frame = 48 + 4 * Facing + (Charge - 1) / 4;
    DrawStill(buffer);
    return;
  }
  if (!PushOffTest() || ActorList->Dasher) {
    // The support behind went away, or the way ahead closed meanwhile. Or a
    // chain she handed on still flies alone: there is one moving chain at a
    // time, and a new one would leave that one with no Dasher, never to land.
    Frame = 4 * Facing;
    DrawStill(buffer);
    State = &OfficeLady::Idle;
    return;
  }
  GridPoint t = CellAhead();
  Column = t.x;
  Row = t.y;
  BlinkTicks = 0;
  Charge -= 1;
  // She is the Dasher and in Dash before the first Dash tick runs: a tap
  // (Charge 1) therefore glides exactly one cell.
  ActorList->Dasher = this;
  State = &OfficeLady::Dash;
  Dash(buffer);
}

void OfficeLady::Dash(TBitmap& buffer) {
  Step += 1;
  if (Step == 1) {
    if (Charge >= 1) {
      Charge -= 1;
    } else {
      // The charge is spent: whatever she pushes flies on alone. It is the
      // Dasher now, but the Dasher's turn in this tick is past: it moves
      // from the next tick on. Nobody else runs it in this one, and it is
      // not in the map, so it is drawn where it stands, or it would blink.
      Actor* handedOn = Front;
      DetachFront(this);
      Step = 0;
      ReleaseLinks();
      State = &OfficeLady::Glide;
      Glide(buffer);
      for (Actor* m = handedOn; m; m = m->Front) {
        m->Updated = true;
        m->DrawMoving(buffer);
      }
      return;
    }
  }
  PixelX += 2 * PixelStep[Facing].x;
  PixelY += 2 * PixelStep[Facing].y;
  if (Step == 3) ItemMap->TakeAt(this);
  if (Front) {
    Front->Update(buffer);
    if (Step == 4) {
      Step = 0;
      if (!Front->Free) {
        GridPoint t = CellAhead();
        Column = t.x;
        Row = t.y;
        Frame = 16 + 4 * Facing;
      } else {
        // The front of the chain was crushed: the whole chain stops.
        ReleaseLinks();
        Frame = 4 * Facing;
        DrawStill(buffer);
        State = &OfficeLady::Idle;
        return;
      }
    } else {
      Frame = 16 + 4 * Facing + Step;
    }
  } else if (Step == 4) {
    Step = 0;
    GridPoint t = CellAhead();
    if (StageMap->Passable(t)) {
      Column = t.x;
      Row = t.y;
      Frame = 16 + 4 * Facing;
    } else {
      PlayWave(Effect::Crush2);
      ActorList->Dasher = nullptr;
      ReleaseLinks();
      Frame = 4 * Facing;
      DrawStill(buffer);
      State = &OfficeLady::Idle;
      return;
    }
  } else {
    Frame = 16 + 4 * Facing + Step;
  }
  DrawMoving(buffer);
}

void OfficeLady::Glide(TBitmap& buffer) {
  Step += 1;
  if (Step == 8) {
    Step = 0;
    State = &OfficeLady::Idle;
  }
  if (Step == 4) ItemMap->TakeAt(this);
  Frame = Step == 1 ? 4 * Facing + 1 : 4 * Facing + Step / 2;
  PixelX += PixelStep[Facing].x;
  PixelY += PixelStep[Facing].y;
  DrawMoving(buffer);
}

void OfficeLady::DeathSpin(TBitmap& buffer) {
  if (Step == 0) SpinDirection = Facing;
  Step += 1;
  if (Step % 2 == 0) {
    if (Frame > 16) {
      SpinDirection = TurnedRight(SpinDirection);
      Facing = SpinDirection;
      Frame = 4 * SpinDirection;
    } else {
      Frame = 32 + SpinDirection;
    }
  }
  // Drawn alone in the spotlight: no cells, no blinking.
  if (Images) Images->DrawPicture(buffer, PixelX, PixelY, Frame);
  if (Step >= 48 && SpinDirection == AngleUp) {
    Frame = 36;
    Step = 0;
    State = &OfficeLady::Collapse;
  }
}

void OfficeLady::Collapse(TBitmap& buffer) {
  Step += 1;
  if (Step % 3 == 0) {
    Frame += 1;
    if (Frame == 48) Frame = 44;
  }
  if (Images) Images->DrawPicture(buffer, PixelX, PixelY, Frame);
  if (Step > 96) ActorList->Outcome = OutcomeLost;
}
