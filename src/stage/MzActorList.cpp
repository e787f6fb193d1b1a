/*
 * Keeps the table of enemy makers by behaviour, a grid of which actor stands on each cell, and the
 * owning list of the running stage's characters. Read clears the list, then takes two-byte records
 * until the stream ends, makes each through MakeActor and lets the new actor load its own data.
 * Tick then updates the chain, the player and the grid's occupants in that order. The list sets
 * the global ::Player with its own Player and empties it when it drops that player.
 */
#include "stage/MzActorList.h"

#include "characters/OfficeLady.h"

namespace {
// Indexed by int(Behaviour); an entry stays null until registered, and a null entry makes Makes
// refuse every kind of that behaviour.
EnemyMaker Makers[BehaviourCount] = {};
}  // namespace

void RegisterEnemyMaker(Behaviour does, EnemyMaker make) { Makers[int(does)] = make; }
EnemyMaker EnemyMakerOf(Behaviour does) { return Makers[int(does)]; }

// --- MzActorMap -------------------------------------------------------------------

Actor* MzActorMap::Place(Actor* actor) {
  // An actor off the grid is not stored, and nothing is reported as displaced.
  if (!actor || !OnGrid(actor->Column, actor->Row)) return nullptr;
  Actor*& place = Occupants[actor->Column][actor->Row];
  Actor* before = place;
  place = actor;
  return before;
}

Actor* MzActorMap::Remove(Actor* actor) {
  if (!actor || !OnGrid(actor->Column, actor->Row)) return nullptr;
  Actor*& place = Occupants[actor->Column][actor->Row];
  // When another actor holds the cell it stays and is returned, so a caller sees failure as a
  // result different from its argument.
  if (place != actor) return place;
  place = nullptr;
  return actor;
}

void MzActorMap::Clear() {
  for (auto& column : Occupants)
    for (Actor*& a : column) a = nullptr;
}

// --- MzActorList ------------------------------------------------------------------

MzActorList::MzActorList() = default;

MzActorList::~MzActorList() { Clear(); }

bool MzActorList::Makes(uint8_t kind, bool player, int32_t others) {
  // The player kind is made only while no player is held; the enemy limit does not count it.
  if (kind == KindCode::OfficeLady) return !player;
  const KindRow* row = FindKind(kind);
  // An enemy needs a kind row, a registered maker and room: with others at MaxEnemies - 1 the last
  // slot is still given.
  return others < MaxEnemies && row && Makers[int(row->Does)];
}

Actor* MzActorList::MakeActor(ChipCode record, TMzImageList* images) {
  if (!Makes(record.Kind, Player != nullptr, Count)) return nullptr;
  if (record.Kind == KindCode::OfficeLady) {
    Player = std::make_unique<OfficeLady>(images);
    ::Player = Player.get();
    return Player.get();
  }
  const KindRow* kind = FindKind(record.Kind);
  // kind is not null here, since Makes is true for an enemy only with a row.
  Actor* made = Makers[int(kind->Does)](images, *kind);
  Others[Count].reset(made);
  Count += 1;
  return made;
}

void MzActorList::Clear() {
  // The global is emptied only when it points at this list's player.
  if (::Player == Player.get()) ::Player = nullptr;
  Player.reset();
  for (auto& a : Others) a.reset();
  Count = 0;
  // Dasher is not owned, and the object it pointed to may just have been deleted.
  Dasher = nullptr;
  Outcome = OutcomePlaying;
}

bool MzActorList::Read(plat::Stream& stream, TMzImageManager& images) {
  if (!stream.IsOpen()) return false;
  Clear();
  // A negative Peek ends the section; a record cut short after that fails in ReadExact.
  while (stream.Peek() >= 0) {
    uint8_t rec[2];
    if (!ReadExact(stream, rec, 2)) return false;
    ChipCode chip{rec[0], rec[1]};
    Actor* made = MakeActor(chip, images.GetImageList(chip.Kind));
    // A record that makes nothing (unknown kind, second player, too many enemies) or fails to load
    // rejects the whole section; actors made so far stay until the next Clear.
    if (!made || !made->Load(stream)) return false;
  }
  return true;
}

void MzActorList::Tick(TBitmap& buffer) {
  if (Player) Player->Updated = false;
  for (int32_t i = 0; i < Count; ++i) Others[i]->Updated = false;
  // The moving chain first (each member moves its front), then the player,
  // then the enemies row by row; Updated keeps everyone to one turn.
  if (Dasher) Dasher->Update(buffer);
  if (Player) Player->Update(buffer);
  for (int32_t row = 0; row < GridSize; ++row)
    for (int32_t column = 0; column < GridSize; ++column)
      if (Actor* a = ActorMap->Occupants[column][row]) a->Update(buffer);
  // Without a player nothing is drawn above the others and no contact is checked.
  if (!Player) return;
  Player->DrawUpper(buffer);
  // Once the stage is cleared or lost, the chain sweep and contact check stop.
  if (Outcome != OutcomePlaying) return;
  if (Dasher) Actor::SweepChain(Dasher);
  // When the player is itself the rear of the chain, its contact check is skipped.
  if (Player.get() != Dasher) Player->ContactCheck();
}

void MzActorList::DrawAll(TBitmap& buffer) {
  if (Player) Player->DrawStill(buffer);
  for (int32_t i = 0; i < Count; ++i) Others[i]->DrawStill(buffer);
}
