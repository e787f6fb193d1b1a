// The frame every walking enemy shares: waiting, turning, being carried in
// a dash chain, spinning dizzy, and the overrides through which the dash
// chain and the stage load reach an enemy. A kind derives from
// WalkingEnemy<Kind>, keeps its State (a pointer to one of its own member
// functions) there, and writes only its own states: Decide, Walk and
// whatever else it does, with the table of their names. The shared states
// are the functions in namespace enemy, called with the kind itself, so that
// each sees the kind's PictureBase() (added to every picture it sets) and
// EndDizzy() (what else the end of a spin does). The numbers (how long a
// spin lasts, the walk) come from the kind's row of the table of kinds, so
// one class serves every kind that behaves alike.
#pragma once
#include <span>

#include "characters/Actor.h"
#include "characters/OfficeLady.h"
#include "graphics/Kinds.h"
#include "platform/Sound.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"

namespace enemy {

inline bool PlayerTargetable() { return Player && Player->IsTargetable(); }

// The vptr check is off here alone: GCC 12's check of a call through a
// member pointer, unoptimised, tests a register that only its virtual-call
// branch loads, so a call of a plain member (every state is one) is
// reported against whatever object that register last held. The object is
// checked anyway by Self() on the way in.
#if defined(__GNUC__)
#define YZ_NO_VPTR_CHECK __attribute__((no_sanitize("vptr")))
#else
#define YZ_NO_VPTR_CHECK
#endif
template <class E>
YZ_NO_VPTR_CHECK void Update(E& e, TBitmap& buffer) {
  if (e.Updated || !e.State) return;
  // Marked first, so that a chain that reaches back here cannot run the
  // handler twice in one tick.
  e.Updated = true;
  (e.*(e.State))(buffer);
}

// Leaves the old place, reads cell and facing, and enters the map at the
// new one. A position off the grid makes the record bad.
template <class E>
bool Load(E& e, plat::Stream& stream) {
  ActorMap->Remove(&e);
  if (!e.Actor::Load(stream)) return false;
  if (!OnGrid(e.Column, e.Row)) return false;
  e.WaitTicks = NextRandom() % 8;
  e.State = &E::Waiting;
  ActorMap->Place(&e);
  return true;
}

template <class E>
int CaughtBy(E& e, Actor* pusher) {
  e.Actor::CaughtBy(pusher);
  if (e.Free) {  // crushed at once against a wall
    e.State = &E::Dizzy;
    return 1;
  }
  e.State = &E::Carried;
  return 0;
}

template <class E>
void StepBack(E& e) {
  e.Actor::StepBack();
  e.SettleInMap(Reversed(e.Facing));
  e.State = &E::Dizzy;
}

template <class E>
void PlaceAt(E& e, int32_t column, int32_t row, Angle facing) {
  e.State = &E::Decide;
  e.Actor::PlaceAt(column, row, facing);
}

template <class E>
void Knocked(E& e) {
  e.KnockBack();
  e.State = &E::Dizzy;
  e.ReleaseLinks();
}

template <class E>
void Turn(E& e, Angle facing, TBitmap& buffer) {
  e.Facing = facing;
  e.Step = 0;
  e.State = &E::TurnPause;
  e.TurnPause(buffer);
}

// Starts a step into the cell ahead: the cell (and the map entry) change
// now, the pixels follow in the kind's Walk.
template <class E>
bool StepForward(E& e, TBitmap& buffer) {
  if (!e.CanStepAhead()) {
    e.DrawStill(buffer);
    return false;
  }
  e.Frame = e.Facing * 4 + e.PictureBase();
  e.EnterCellAhead();
  e.Step = 0;
  e.State = &E::Walk;
  e.Walk(buffer);
  return true;
}

// With WaitTicks n the enemy stands n + 1 ticks and decides on the next.
template <class E>
void Waiting(E& e, TBitmap& buffer) {
  const int32_t w = e.WaitTicks;
  e.WaitTicks = w - 1;
  if (w <= 0) e.State = &E::Decide;
  e.DrawStill(buffer);
}

// Four ticks; the first two still show the old facing.
template <class E>
void TurnPause(E& e, TBitmap& buffer) {
  const int32_t s = e.Step;
  e.Step = s + 1;
  if (s == 2) e.Frame = e.Facing * 4 + e.PictureBase();
  if (e.Step >= 4) e.State = &E::Decide;
  e.DrawStill(buffer);
}

// A quarter turn right every second tick; the row's DizzyTicks is a
// multiple of eight, so the spin ends facing the way it began.
template <class E>
void Dizzy(E& e, TBitmap& buffer) {
  e.Step += 1;
  if (e.Step % 2 == 0) {
    e.Facing = TurnedRight(e.Facing);
    e.Frame = e.Facing * 4 + e.PictureBase();
    if (e.Step >= e.Numbers.DizzyTicks) {
      e.Step = 0;
      e.WaitTicks = NextRandom() % 8;
      e.State = &E::Waiting;
      e.EndDizzy();
    }
  }
  e.DrawStill(buffer);
}

// Carried backwards ahead of its pusher at dash speed, four ticks a cell.
template <class E>
void Carried(E& e, TBitmap& buffer) {
  auto stop = [&] {
    // Not in the map while carried: another enemy may have walked in.
    e.SettleInMap(Reversed(e.Facing));
    e.Frame = e.Facing * 4 + e.PictureBase();
    e.DrawStill(buffer);
    e.State = &E::Dizzy;
    e.ReleaseLinks();
  };
  e.Step += 1;
  const GridPoint px = PixelStep[e.Facing];
  e.PixelX += 2 * px.x;
  e.PixelY += 2 * px.y;
  if (e.Front) {
    // The front moves in the same tick, after this one.
    e.Front->Update(buffer);
    if (e.Step == 4) {
      e.Step = 0;
      if (e.Front->Free) {  // the front part of the chain has come to rest
        stop();
        return;
      }
      const GridPoint next = e.CellAhead();
      e.Column = next.x;
      e.Row = next.y;
    }
  } else if (e.Step >= 4) {
    e.Step = 0;
    if (!StageMap->Passable(e.CellAhead())) {
      // Crushed against the wall: the whole chain counts.
      PlayWave(Effect::Crush2);
      ItemMap->AddSpawnPoints(Actor::ChainCrushValue(&e));
      ActorList->Dasher = nullptr;
      stop();
      return;
    }
    const GridPoint next = e.CellAhead();
    e.Column = next.x;
    e.Row = next.y;
  }
  // Looking back at its pusher.
  e.Frame = Reversed(e.Facing) * 4 + e.Step + e.PictureBase();
  e.DrawMoving(buffer);
}

// One state of a kind and its name in traces.
template <class E>
struct NamedState {
  void (E::*Handler)(TBitmap&);
  const char* Name;
};
template <class E>
using StateNames = std::span<const NamedState<E>>;

template <class E>
const char* NameOf(void (E::*state)(TBitmap&), StateNames<E> names, const char* none) {
  for (const NamedState<E>& n : names)
    if (state == n.Handler) return n.Name;
  return none;
}

}  // namespace enemy

// The frame written once. E is the kind itself; it provides Decide and Walk,
// its own states with their names (OwnStates), and where it differs
// PictureBase() and EndDizzy(). What it does otherwise on being
// loaded, placed, caught or bumped it overrides as any Actor does.
template <class E>
class WalkingEnemy : public Actor {
 public:
  using StateHandler = void (E::*)(TBitmap&);

  WalkingEnemy(TMzImageList* images, const KindRow& kind) : Actor(images), Numbers(kind.Numbers) {
    Chip = ChipCode{0, kind.Code};
    HitBox = HitRect{4, 3, 27, 21};
    CrushValue = kind.Crush;
    WaitTicks = NextRandom() % 8;
  }

  // --- overrides ------------------------------------------------------------
  bool CanPushOff() override { return State == &E::Dizzy; }
  bool Load(plat::Stream& stream) override { return enemy::Load(Self(), stream); }
  void Reset() override { State = &E::Dizzy; }
  int CaughtBy(Actor* pusher) override { return enemy::CaughtBy(Self(), pusher); }
  void Wait(TBitmap& buffer) override { Self().Waiting(buffer); }
  void StepBack() override { enemy::StepBack(Self()); }
  void Update(TBitmap& buffer) override { enemy::Update(Self(), buffer); }
  bool IsIntangible() override { return State == &E::Dizzy; }
  void PlaceAt(int32_t column, int32_t row, Angle facing) override { enemy::PlaceAt(Self(), column, row, facing); }
  void Knocked() override { enemy::Knocked(Self()); }
  bool StepForward(TBitmap& buffer) override { return enemy::StepForward(Self(), buffer); }
  void TurnLeft(TBitmap& buffer) override { enemy::Turn(Self(), TurnedLeft(Facing), buffer); }
  void TurnRight(TBitmap& buffer) override { enemy::Turn(Self(), TurnedRight(Facing), buffer); }
  const char* KindName() const override { return FindKind(Chip.Kind)->Name; }
  const char* StateName() const override {
    static const enemy::NamedState<E> shared[] = {
        {&E::Waiting, "Wait"}, {&E::TurnPause, "TurnPause"}, {&E::Carried, "Carried"}, {&E::Dizzy, "Dizzy"}};
    if (const char* name = enemy::NameOf<E>(State, shared, nullptr)) return name;
    return enemy::NameOf<E>(State, E::OwnStates, "");
  }

  // --- the states every kind shares ----------------------------------------
  void Waiting(TBitmap& buffer) { enemy::Waiting(Self(), buffer); }
  void TurnPause(TBitmap& buffer) { enemy::TurnPause(Self(), buffer); }
  void Carried(TBitmap& buffer) { enemy::Carried(Self(), buffer); }
  void Dizzy(TBitmap& buffer) { enemy::Dizzy(Self(), buffer); }

  int32_t PictureBase() const { return 0; }
  void EndDizzy() {}

  // The ticks of a cell move, and the pixels of tick s of one.
  int32_t TicksPerCell() const { return Numbers.WalkTicks; }
  void WalkPixels(int32_t s) {
    const WalkStep w = Numbers.Walk[s];
    const GridPoint steps[4] = {{w.Across, 0}, {0, w.Down}, {-w.Across, 0}, {0, -w.Down}};
    PixelX += steps[Facing].x;
    PixelY += steps[Facing].y;
  }

  const EnemyNumbers Numbers;
  StateHandler State = &E::Waiting;

 protected:
  E& Self() { return static_cast<E&>(*this); }
};
