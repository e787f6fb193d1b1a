// The enemy that never moves by itself: it stands, blocks its cell, hurts on
// contact, and can be carried, crushed and knocked like any other. Having no
// walk, it keeps out of the walking enemies' frame and borrows from it only
// the carrying.
#pragma once
#include "characters/Actor.h"
#include "graphics/Kinds.h"

class DummyDoll : public Actor {
 public:
  DummyDoll(TMzImageList* images, const KindRow& kind);

  bool CanPushOff() override { return State == &DummyDoll::Dizzy; }
  bool Load(plat::Stream& stream) override;
  void Reset() override { State = &DummyDoll::Dizzy; }
  int CaughtBy(Actor* pusher) override;
  void Wait(TBitmap&) override {}
  void StepBack() override;
  void Update(TBitmap& buffer) override;
  bool IsIntangible() override { return State == &DummyDoll::Dizzy; }
  void PlaceAt(int32_t column, int32_t row, Angle facing) override;
  void Knocked() override;
  bool StepForward(TBitmap&) override { return false; }
  void TurnLeft(TBitmap&) override {}
  void TurnRight(TBitmap&) override {}
  const char* KindName() const override { return FindKind(Chip.Kind)->Name; }
  const char* StateName() const override;

  void Stand(TBitmap& buffer);
  void Carried(TBitmap& buffer);
  void Dizzy(TBitmap& buffer);

  const EnemyNumbers Numbers;
  int32_t PictureBase() const { return 0; }  // the carried pictures need no offset

  using StateHandler = void (DummyDoll::*)(TBitmap&);
  StateHandler State = &DummyDoll::Stand;
};
