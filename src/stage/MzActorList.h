// Which enemy stands where (MzActorMap, owns nothing) and the characters of
// the running stage (MzActorList, owns them all).
#pragma once
#include <cstdint>
#include <memory>

#include "characters/Actor.h"
#include "graphics/Kinds.h"

class OfficeLady;

// How an enemy of one behaviour is made, for any row that names it. The
// enemies' layer registers one for each behaviour (RegisterEnemyMakers)
// before a stage is read; a behaviour without a maker makes nothing.
using EnemyMaker = Actor* (*)(TMzImageList* images, const KindRow& kind);
void RegisterEnemyMaker(Behaviour does, EnemyMaker make);
EnemyMaker EnemyMakerOf(Behaviour does);

class MzActorMap {
 public:
  // Stores the actor at its own cell; returns the earlier occupant.
  Actor* Place(Actor* actor);
  // Empties the actor's cell if it holds this actor; returns the actor, or
  // the occupant that was left in place.
  Actor* Remove(Actor* actor);
  void Clear();
  // The occupant of a place, or none off the grid.
  Actor* At(int32_t column, int32_t row) const { return OnGrid(column, row) ? Occupants[column][row] : nullptr; }
  Actor* At(const GridPoint& p) const { return At(p.x, p.y); }

  Actor* Occupants[GridSize][GridSize] = {};  // [column][row]
};

// Where the running stage stands; the number is what traces print.
enum : uint8_t {
  OutcomePlaying = 0,
  OutcomeCleared = 1,
  OutcomeLost = 2,
};

class MzActorList {
 public:
  MzActorList();
  ~MzActorList();

  // The actor of a record's kind, or none (unknown kind, a second player,
  // a seventeenth other actor).
  Actor* MakeActor(ChipCode record, TMzImageList* images);
  // Whether the reader makes a character of this kind while it holds the
  // player (`player`) and `others` enemies: not for a kind that is no
  // character (or has no maker), a second player or an enemy past
  // MaxEnemies. MakeActor asks it, and the editor, to draw a stage as the
  // game reads it.
  static bool Makes(uint8_t kind, bool player, int32_t others);
  void Clear();
  // The actor section of a stage file.
  bool Read(plat::Stream& stream, TMzImageManager& images);
  // One play tick of every character, in the fixed order.
  void Tick(TBitmap& buffer);
  // The player, then the others in list order, standing.
  void DrawAll(TBitmap& buffer);

  uint8_t Outcome = OutcomePlaying;
  std::unique_ptr<OfficeLady> Player;
  std::unique_ptr<Actor> Others[MaxEnemies];
  int32_t Count = 0;
  Actor* Dasher = nullptr;  // rear-most member of the moving chain; not owned
};
