// The items of the running stage, the special-item chain and the points that
// make score items appear.
#pragma once
#include <cstdint>

#include "objects/Items.h"

class FireOwner;
class OfficeLady;

class MzItemMap {
 public:
  MzItemMap() = default;
  ~MzItemMap();
  MzItemMap(const MzItemMap&) = delete;
  MzItemMap& operator=(const MzItemMap&) = delete;

  void RemoveAt(int32_t column, int32_t row);
  bool PlaceRecord(ChipCode record, TMzImageList* images, int32_t column, int32_t row);
  bool Read(plat::Stream& stream, TMzImageManager& images);
  void HideSpecials();
  void TakeAt(OfficeLady* player);
  void RevealTyaki();
  void TyakiTaken(int32_t number);
  // A fire laid by `thrower` on its cell; false (nothing made) when an item
  // lies there.
  bool DropFireBall(int32_t column, int32_t row, FireOwner* thrower);
  void AddSpawnPoints(int32_t points);
  void Tick(TBitmap& buffer);

  // The item shown at a place, or none off the grid.
  Item* At(int32_t column, int32_t row) const { return OnGrid(column, row) ? Items[column][row] : nullptr; }
  Item* At(const GridPoint& p) const { return At(p.x, p.y); }

  // Deletes the special items held only by their slots and empties all slots.
  void DeleteHiddenSpecials();

  // Owned: a shown item through its place, a hidden special item through its
  // slot. Every delete first empties the slot that refers to the item, so each
  // item is deleted exactly once.
  Item* Items[GridSize][GridSize] = {};  // [column][row]
  Item* ShortcakeSlot = nullptr;
  Item* TyakiSlots[3] = {};
  Item* YunomiSlot = nullptr;
  int32_t SpawnPoints = 0;

 private:
  void ForgetSlotsOf(Item* item);
  // Puts a special item back into its place, replacing what lies there.
  void Show(Item* item);
  bool FreeForSpawn(int32_t column, int32_t row) const;
};
