// Everything that stands on the stage grid, the kind codes shared by the
// stage file, the image lists and the classes, and the two stage cells.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/MzImageList.h"
#include "platform/Files.h"
#include "stage/World.h"

struct ChipCode {
  uint8_t Index = 0;
  uint8_t Kind = 0;
};

namespace KindCode {
constexpr uint8_t None = 0x00;
constexpr uint8_t OfficeLady = 0x01;
constexpr uint8_t GhostMan = 0x10;
constexpr uint8_t Boss = 0x11;
constexpr uint8_t MachoMan = 0x12;
constexpr uint8_t Otubone = 0x13;
constexpr uint8_t OfficeWorker = 0x14;
constexpr uint8_t LassBoss = 0x15;
constexpr uint8_t DummyDoll = 0x7F;
constexpr uint8_t Floor = 0x80;
constexpr uint8_t Obstacle = 0x90;
constexpr uint8_t FireBall = 0xA0;
constexpr uint8_t Shortcake = 0xC0;
constexpr uint8_t Tyaki = 0xC1;
constexpr uint8_t Yunomi = 0xC2;
constexpr uint8_t Paper = 0xD0;
constexpr uint8_t ScoreItem = 0xE0;
}  // namespace KindCode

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
  // Nothing stands south of the bottom row: there its face would only hide
  // the legs of whoever walks the row above, so it is not drawn over them.
  void DrawUpper(TBitmap& buffer) override;
};

// Stream operations for the objects' own bytes of a stage file.
bool ReadExact(plat::Stream& stream, void* buffer, size_t n);
bool WriteExact(plat::Stream& stream, const void* buffer, size_t n);
// One facing byte; fails when it is missing or not 0 to 3.
bool ReadFacing(plat::Stream& stream, Angle& facing);
bool WriteFacing(plat::Stream& stream, Angle facing);
