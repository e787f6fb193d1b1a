// The common base of every moving character: facing, moving between cells,
// placing, stepping back, knock-back, the hit box, the links of a dash chain
// and drawing with occlusion by the row below.
#pragma once
#include <cstdint>

#include "objects/RootObject.h"
#include "stage/RouteFinder.h"

struct HitRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class Actor : public RootObject {
 public:
  explicit Actor(TMzImageList* images);
  ~Actor() override = default;

  // --- RootObject -----------------------------------------------------------
  bool IsPassable() override { return false; }
  // The standing picture of its facing.
  void Draw(TBitmap& buffer) override;
  // Column, row, then the facing byte.
  bool Load(plat::Stream& stream) override;
  bool Save(plat::Stream& stream) override;

  // --- Actor ----------------------------------------------------------------
  virtual void Reset() = 0;
  virtual int CaughtBy(Actor* pusher);
  virtual void Wait(TBitmap& buffer) = 0;
  virtual bool IsTargetable() { return true; }
  virtual void StepBack();
  virtual void Update(TBitmap& buffer) = 0;
  virtual bool IsIntangible() { return false; }
  virtual void PlaceAt(int32_t column, int32_t row, Angle facing);
  virtual bool BumpedBy(Actor* bumper, Angle direction);
  virtual void Knocked() = 0;
  virtual GridPoint KnockBack();
  virtual bool StepForward(TBitmap& buffer) = 0;
  virtual void TurnLeft(TBitmap& buffer) = 0;
  virtual void TurnRight(TBitmap& buffer) = 0;
  virtual void DrawStill(TBitmap& buffer);
  virtual void DrawMoving(TBitmap& buffer);

  // Class and state names, as tools and traces report them.
  virtual const char* KindName() const = 0;
  virtual const char* StateName() const = 0;

  // --- non-virtual ----------------------------------------------------------
  void ReleaseLinks();
  GridPoint Cell() const { return {Column, Row}; }
  GridPoint CellAhead() const { return Cell() + CellStep[Facing]; }
  GridPoint CellBehind() const { return Cell() + CellStep[Reversed(Facing)]; }
  // Pixel position from the cell.
  void Snap();
  // The stage cell ahead is passable and no actor stands there.
  bool CanStepAhead();
  // Leaves ActorMap, moves the cell one ahead and enters ActorMap there.
  void EnterCellAhead();
  // Where an actor that a contact puts on `cell` comes to rest: the cell
  // itself when no other enemy holds its place, else the nearest passable
  // cell that none holds, looked for first in the direction `back` (the way
  // it came). Two enemies on one place would leave one of them lost: never
  // run, never drawn again.
  GridPoint FreeCellFrom(GridPoint cell, Angle back) const;
  // Enters ActorMap at its cell, first moving (snapped) to FreeCellFrom.
  void SettleInMap(Angle back);

  // --- dash chains ------------------------------------------------------------
  static bool Overlaps(Actor* a, Actor* b);
  static bool IsAligned(Actor* a, Actor* b);
  static void CatchCheck(Actor* a);
  static void SweepChain(Actor* a);
  static int ChainCrushValue(Actor* a);
  static void DetachFront(Actor* a);

  Actor* Front = nullptr;  // pushed ahead of this one; not owned
  Actor* Rear = nullptr;   // pushes this one; not owned
  RouteFinder Route;
  Angle Facing = AngleDown;
  HitRect HitBox;
  int32_t Step = 0;
  int32_t WaitTicks = 0;
  bool Updated = false;
  bool Free = true;
  int32_t Frame = 0;
  int32_t CrushValue = 0;
  bool KnockingBack = false;  // a KnockBack of this actor is under way
};
