// Everything that stands on the stage grid and the two stage cells. The kind
// codes and every fact per kind are in the table of kinds (graphics/Kinds.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/Kinds.h"
#include "graphics/MzImageList.h"
#include "platform/Files.h"
#include "stage/World.h"

struct ChipCode {
  uint8_t Index = 0;
  uint8_t Kind = 0;
};

class RootObject {
 public:
  RootObject(TMzImageList* images, int32_t column, int32_t row);
  virtual ~RootObject() = default;
  RootObject(const RootObject&) = delete;
  RootObject& operator=(const RootObject&) = delete;

  // The player may push off from this object standing with her back to it.
  virtual bool CanPushOff() { return false; }
  // An actor may move into the cell that holds this object.
  virtual bool IsPassable() { return true; }
  // The whole picture Chip.Index at the pixel position.
  virtual void Draw(TBitmap& buffer);
  // Only its upper half, over what the buffer already holds.
  virtual void DrawUpper(TBitmap& buffer);
  // Column and row as two signed bytes; false (unchanged) on a short read.
  virtual bool Load(plat::Stream& stream);
  // Chip (Index, Kind), then the low bytes of Column and Row.
  virtual bool Save(plat::Stream& stream);

  int32_t Column;
  int32_t Row;
  int32_t PixelX;
  int32_t PixelY;
  TMzImageList* Images;  // not owned
  ChipCode Chip;
};

class Floor : public RootObject {
 public:
  Floor(uint8_t index, TMzImageList* images, int32_t column, int32_t row);
  void DrawUpper(TBitmap&) override {}  // floor never covers anything
};

class Obstacle : public RootObject {
 public:
  Obstacle(uint8_t index, TMzImageList* images, int32_t column, int32_t row);
  bool CanPushOff() override { return true; }
  bool IsPassable() override { return false; }
  // Its ground first, then its own picture over it: furniture shows the
  // floor of the room it stands in where it leaves the cell open.
  void Draw(TBitmap& buffer) override;
  // Nothing stands south of the bottom row: there its face would only hide
  // the legs of whoever walks the row above, so it is not drawn over them.
  void DrawUpper(TBitmap& buffer) override;

  // The floor picture under it (none: nothing is drawn under it). The stage
  // map sets it from the nearest floor cell once the cells are read.
  TMzImageList* GroundImages = nullptr;  // not owned
  uint8_t GroundIndex = 0;
};

// Stream operations for the objects' own bytes of a stage file.
bool ReadExact(plat::Stream& stream, void* buffer, size_t n);
bool WriteExact(plat::Stream& stream, const void* buffer, size_t n);
// One facing byte; fails when it is missing or not 0 to 3.
bool ReadFacing(plat::Stream& stream, Angle& facing);
bool WriteFacing(plat::Stream& stream, Angle facing);
