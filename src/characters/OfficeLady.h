// The player's character: tank controls, charge and dash, papers, hearts.
#pragma once
#include "characters/Actor.h"

class Paper;

class OfficeLady : public Actor {
 public:
  explicit OfficeLady(TMzImageList* images);

  // --- overrides ------------------------------------------------------------
  bool IsPassable() override { return true; }
  void DrawUpper(TBitmap& buffer) override;
  bool Load(plat::Stream& stream) override;
  void Reset() override;
  void Wait(TBitmap& buffer) override;
  bool IsTargetable() override;
  void StepBack() override;
  void Update(TBitmap& buffer) override;
  void PlaceAt(int32_t column, int32_t row, Angle facing) override;
  void Knocked() override {}
  bool StepForward(TBitmap& buffer) override;
  void TurnLeft(TBitmap& buffer) override;
  void TurnRight(TBitmap& buffer) override;
  void DrawStill(TBitmap& buffer) override;
  void DrawMoving(TBitmap& buffer) override;
  const char* KindName() const override { return "OfficeLady"; }
  const char* StateName() const override;

  // --- her own operations ---------------------------------------------------
  int32_t Hurt(int32_t damage);
  bool TakePaper(Paper* paper, int32_t points);
  void ContactCheck();
  bool PushOffTest();
  // Her blink after a hit: left out of every other frame, or, with
  // NoFlashing, drawn see-through in every frame until it is over.
  bool Hidden() const;
  bool SeeThrough() const;

  // --- states ---------------------------------------------------------------
  void Idle(TBitmap& buffer);
  void TurnPause(TBitmap& buffer);
  void Walk(TBitmap& buffer);
  void ChargeUp(TBitmap& buffer);
  void Dash(TBitmap& buffer);
  void Glide(TBitmap& buffer);
  void DeathSpin(TBitmap& buffer);
  void Collapse(TBitmap& buffer);

  using StateHandler = void (OfficeLady::*)(TBitmap&);
  bool InState(StateHandler s) const { return State == s; }

  GridPoint WalkSteps[8][4];
  int32_t Life = 3;
  int32_t Score = 0;
  int32_t PapersTaken = 0;
  int32_t Charge = 0;
  int32_t BlinkTicks = 0;
  StateHandler State = nullptr;
  Angle SpinDirection = AngleUp;  // DeathSpin's turning direction
};
