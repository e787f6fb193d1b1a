/*
 * Holds the running stage's items, by place and, for the special items, also by slot, and runs the
 * chain that hides and then shows them. Read fills every place from two-byte records. HideSpecials
 * then takes the Tyaki and Yunomi items off the grid, leaving them to their slots. RevealTyaki
 * shows the Tyaki items, and TyakiTaken shows the Yunomi once the last Tyaki slot empties.
 * AddSpawnPoints gathers points and places score items early in the stage. ForgetSlotsOf runs
 * before each delete, so an item leaves its slot before it is freed.
 */
#include "stage/MzItemMap.h"

#include <vector>

#include "characters/OfficeLady.h"
#include "objects/FireBall.h"
#include "platform/Sound.h"
#include "stage/MzStageMap.h"

namespace {
// Each score item placed uses 14 points; what is left is kept for later calls.
constexpr int32_t kSpawnCost = 14;
// From tick 2400 on no score item appears, whatever points are held.
constexpr int32_t kSpawnUntilTick = 2400;
// Random draws before the free cells are counted one by one.
constexpr int kSpawnDraws = 64;
}  // namespace

MzItemMap::~MzItemMap() {
  // Hidden specials are deleted through their slots and all slots emptied; the grid pass then
  // deletes each shown item.
  DeleteHiddenSpecials();
  for (int32_t c = 0; c < GridSize; ++c)
    for (int32_t r = 0; r < GridSize; ++r) RemoveAt(c, r);
}

void MzItemMap::ForgetSlotsOf(Item* item) {
  if (ShortcakeSlot == item) ShortcakeSlot = nullptr;
  for (Item*& t : TyakiSlots)
    if (t == item) t = nullptr;
  if (YunomiSlot == item) YunomiSlot = nullptr;
}

void MzItemMap::DeleteHiddenSpecials() {
  // A slot's item that is not shown in its place is owned by the slot alone.
  Item** slots[5] = {&ShortcakeSlot, &TyakiSlots[0], &TyakiSlots[1], &TyakiSlots[2], &YunomiSlot};
  for (Item** s : slots) {
    Item* item = *s;
    // A slot's item still shown is left for its place to delete; only the slot is emptied.
    if (item && At(item->Column, item->Row) != item) delete item;
    *s = nullptr;
  }
}

void MzItemMap::RemoveAt(int32_t column, int32_t row) {
  if (!OnGrid(column, row)) return;
  Item* item = Items[column][row];
  if (!item) return;
  // The slot is emptied first, so a later DeleteHiddenSpecials cannot delete this item again.
  ForgetSlotsOf(item);
  Items[column][row] = nullptr;
  delete item;
}

bool MzItemMap::PlaceRecord(ChipCode record, TMzImageList* images, int32_t column, int32_t row) {
  if (!OnGrid(column, row) || Items[column][row]) return false;
  // Kind None is an empty place and counts as read.
  if (record.Kind == KindCode::None) return true;
  // The special items have one slot each (the Tyaki one a number, 0 to 2).
  Item** slot = nullptr;
  switch (record.Kind) {
    case KindCode::Shortcake: slot = &ShortcakeSlot; break;
    case KindCode::Tyaki:
      if (record.Index > 2) return false;
      slot = &TyakiSlots[record.Index];
      break;
    case KindCode::Yunomi: slot = &YunomiSlot; break;
    default: break;
  }
  // A second Shortcake or Yunomi, or a second Tyaki of one number, fails the record and so the
  // read.
  if (slot && *slot) return false;
  Item* made = MakeItem(record, images, column, row);
  if (!made) return false;
  if (slot) *slot = made;
  Items[column][row] = made;
  return true;
}

bool MzItemMap::Read(plat::Stream& stream, TMzImageManager& images) {
  if (!stream.IsOpen()) return false;
  // Items of the last stage held only by slots go first; RemoveAt deletes each shown item as its
  // place is read.
  DeleteHiddenSpecials();
  SpawnPoints = 0;
  for (int32_t row = 0; row < GridSize; ++row) {
    for (int32_t column = 0; column < GridSize; ++column) {
      RemoveAt(column, row);
      uint8_t rec[2];
      if (!ReadExact(stream, rec, 2)) return false;
      ChipCode chip{rec[0], rec[1]};
      if (!PlaceRecord(chip, images.GetImageList(chip.Kind), column, row)) return false;
    }
  }
  return true;
}

void MzItemMap::HideSpecials() {
  // The Shortcake is not hidden; it stays shown, its slot kept until RevealTyaki empties it.
  Item* specials[4] = {TyakiSlots[0], TyakiSlots[1], TyakiSlots[2], YunomiSlot};
  for (Item* s : specials)
    if (s && At(s->Column, s->Row) == s) Items[s->Column][s->Row] = nullptr;
}

void MzItemMap::TakeAt(OfficeLady* player) {
  int32_t c = player->Column, r = player->Row;
  Item* item = At(c, r);
  // When Touch returns false the item stays where it is.
  if (!item || !item->Touch(player)) return;
  // Touch may have changed the map; remove only what is still there.
  if (At(c, r) == item) RemoveAt(c, r);
}

void MzItemMap::Show(Item* item) {
  if (!item || At(item->Column, item->Row) == item) return;
  // Whatever appeared there meanwhile goes. A fire put out this way gives its
  // ghost the fire back, or the ghost could never cast again.
  if (Item* before = At(item->Column, item->Row)) before->PutOut();
  // RemoveAt deletes the old item and forgets its slot after PutOut has run.
  RemoveAt(item->Column, item->Row);
  Items[item->Column][item->Row] = item;
}

void MzItemMap::RevealTyaki() {
  // The slot is emptied without a delete; a shown Shortcake stays owned by its place.
  ShortcakeSlot = nullptr;
  for (Item* t : TyakiSlots) Show(t);
}

void MzItemMap::TyakiTaken(int32_t number) {
  if (number < 0 || number > 2) return;
  TyakiSlots[number] = nullptr;
  // A Tyaki slot never filled also counts as empty here.
  if (!TyakiSlots[0] && !TyakiSlots[1] && !TyakiSlots[2]) Show(YunomiSlot);
}

bool MzItemMap::DropFireBall(int32_t c, int32_t r, FireOwner* thrower) {
  // A fire ball takes no slot, so its place alone owns it.
  if (!OnGrid(c, r) || Items[c][r]) return false;
  TMzImageList* images = ImageManager ? ImageManager->GetImageList(KindCode::FireBall) : nullptr;
  Items[c][r] = new FireBall(images, c, r, thrower);
  return true;
}

bool MzItemMap::FreeForSpawn(int32_t column, int32_t row) const {
  return StageMap->Passable(column, row) && !At(column, row);
}

void MzItemMap::AddSpawnPoints(int32_t points) {
  SpawnPoints += points;
  // With 10 points, adding 5 makes 15, so one item is placed and 1 point kept; 30 points still
  // place just one item per call.
  if (SpawnPoints < kSpawnCost || StageTicks >= kSpawnUntilTick) return;
  int32_t column = -1, row = -1;
  // Only the inner cells 1 to 14 are tried, at most 64 random draws.
  for (int i = 0; i < kSpawnDraws && column < 0; ++i) {
    int32_t c = NextRandom() % 14 + 1;
    int32_t r = NextRandom() % 14 + 1;
    if (FreeForSpawn(c, r)) column = c, row = r;
  }
  if (column < 0) {
    // Crowded stage: pick among the free inner cells, or keep the points.
    std::vector<GridPoint> free;
    for (int32_t r = 1; r <= 14; ++r)
      for (int32_t c = 1; c <= 14; ++c)
        if (FreeForSpawn(c, r)) free.push_back({c, r});
    // With no free inner cell the points are kept for a later call.
    if (free.empty()) return;
    GridPoint p = free[size_t(NextRandom()) % free.size()];
    column = p.x;
    row = p.y;
  }
  SpawnPoints -= kSpawnCost;
  // The class falls with the ticks: 0 to 599 gives 3, 600 to 1199 gives 2, 1200 to 1799 gives 1,
  // 1800 to 2399 gives 0.
  uint8_t valueClass = StageTicks < 600 ? 3 : StageTicks < 1200 ? 2 : StageTicks < 1800 ? 1 : 0;
  PlaceRecord(ChipCode{valueClass, KindCode::ScoreItem},
              ImageManager ? ImageManager->GetImageList(KindCode::ScoreItem) : nullptr, column, row);
  PlayWave(Effect::ItemSet);
}

void MzItemMap::Tick(TBitmap& buffer) {
  for (int32_t row = 0; row < GridSize; ++row) {
    for (int32_t column = 0; column < GridSize; ++column) {
      Item* item = Items[column][row];
      if (!item) continue;
      // Expired items are deleted instead of drawn.
      if (item->IsExpired()) RemoveAt(column, row);
      else item->Draw(buffer);
    }
  }
}
