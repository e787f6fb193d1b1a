// The stage cells: a Floor or an Obstacle on each of the 16 x 16 places.
#pragma once
#include <memory>

#include "objects/RootObject.h"

class MzStageMap {
 public:
  MzStageMap() = default;
  ~MzStageMap() = default;

  void RemoveAt(int32_t column, int32_t row);
  // Fails on an occupied place or an unknown kind; kind 0 leaves it empty.
  bool PlaceRecord(ChipCode record, TMzImageList* images, int32_t column, int32_t row);
  // The cell section of a stage file.
  bool Read(plat::Stream& stream, TMzImageManager& images);
  // Gives every obstacle the floor of the nearest floor cell as its ground
  // (nearest in steps across the grid; on a tie south first, then west,
  // east, north: the floor in front of a piece is the room it stands in).
  void FindGrounds();

  // The cell at a place, or none off the grid or on an empty place.
  RootObject* At(int32_t column, int32_t row) const { return OnGrid(column, row) ? Cells[column][row].get() : nullptr; }
  RootObject* At(const GridPoint& p) const { return At(p.x, p.y); }
  // Passability as movement asks it; places off the grid or empty are walls.
  bool Passable(int32_t column, int32_t row) const {
    RootObject* c = At(column, row);
    return c && c->IsPassable();
  }
  bool Passable(const GridPoint& p) const { return Passable(p.x, p.y); }

  std::unique_ptr<RootObject> Cells[GridSize][GridSize];  // [column][row]
};
