/*
 * Loads a stage into the game's global cell, item and actor maps and refuses one that breaks the
 * rules play depends on. ReadStageFile opens the file and hands it to ReadStageStream, which reads
 * the cell, item and actor sections in that order, runs StageRulesHold over what was read, and
 * only then hides the special items. Refuse stores a reason only when the caller passed somewhere
 * to put it.
 */
#include "stage/StageLoad.h"

#include "characters/OfficeLady.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"

namespace {
bool Refuse(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}
// Columns and rows 1 to 14 are the inside of the ring at 0 and 15.
bool Inside(int32_t column, int32_t row) { return column >= 1 && column <= 14 && row >= 1 && row <= 14; }
bool OnRing(int32_t column, int32_t row) { return column == 0 || row == 0 || column == 15 || row == 15; }
}  // namespace

bool StageRulesHold(std::string* why) {
  // Grid lookups during play do not test bounds or empty places: the wall
  // ring and a full grid are what keep them inside the arrays.
  for (int32_t c = 0; c < GridSize; ++c) {
    for (int32_t r = 0; r < GridSize; ++r) {
      // Here the map is indexed [column][row].
      RootObject* cell = StageMap->Cells[c][r].get();
      if (!cell) return Refuse(why, "a cell is empty");
      if (OnRing(c, r) && cell->Chip.Kind != KindCode::Obstacle) return Refuse(why, "the wall ring has a gap");
      if (OnRing(c, r) && ItemMap->Items[c][r]) return Refuse(why, "an item lies on the wall ring");
    }
  }
  // An empty Shortcake slot is skipped; the Tyaki and the Yunomi must be present.
  Item* slots[5] = {ItemMap->ShortcakeSlot, ItemMap->TyakiSlots[0], ItemMap->TyakiSlots[1], ItemMap->TyakiSlots[2],
                    ItemMap->YunomiSlot};
  for (Item* s : slots)
    if (s && !Inside(s->Column, s->Row)) return Refuse(why, "an item lies outside the ring");
  for (Item* t : ItemMap->TyakiSlots)
    if (!t) return Refuse(why, "a Tyaki is missing");
  if (!ItemMap->YunomiSlot) return Refuse(why, "the Yunomi is missing");
  if (!ActorList->Player) return Refuse(why, "no player");
  if (!Inside(ActorList->Player->Column, ActorList->Player->Row))
    return Refuse(why, "the player stands outside the ring");
  // Each enemy is compared with those before it; the player is checked on her own above and is not
  // compared with them.
  for (int32_t i = 0; i < ActorList->Count; ++i) {
    Actor* a = ActorList->Others[i].get();
    if (!Inside(a->Column, a->Row)) return Refuse(why, "an enemy stands outside the ring");
    for (int32_t j = 0; j < i; ++j) {
      Actor* b = ActorList->Others[j].get();
      if (a->Column == b->Column && a->Row == b->Row) return Refuse(why, "two enemies share a cell");
    }
  }
  return true;
}

bool ReadStageStream(plat::Stream& stream, std::string* why) {
  ActorMap->Clear();
  if (!StageMap->Read(stream, *ImageManager)) return Refuse(why, "the cell section cannot be read");
  if (!ItemMap->Read(stream, *ImageManager)) return Refuse(why, "the item section cannot be read");
  if (!ActorList->Read(stream, *ImageManager)) return Refuse(why, "the actor section cannot be read");
  if (!StageRulesHold(why)) return false;
  ItemMap->HideSpecials();
  return true;
}

StageReadResult ReadStageFile(const std::string& gamePath, std::string* why) {
  plat::FileStream file(plat::NativePath(gamePath));
  // The actor map is cleared even when the file cannot be opened, and a failure to open is kept
  // apart from a failure to read.
  ActorMap->Clear();
  if (!file.IsOpen()) {
    if (why) *why = "the stage file cannot be opened (" + file.OpenError() + ")";
    return StageReadResult::OpenFailed;
  }
  bool ok = ReadStageStream(file, why);
  file.Close();
  return ok ? StageReadResult::Ok : StageReadResult::ReadFailed;
}
