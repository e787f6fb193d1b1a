/*
 * Base for everything on the stage grid. Each object keeps its position both as a cell and as
 * pixels (cell times cell size) and draws picture Chip.Index of its list there. It reads and
 * writes its position bytes in a stage file. Floor never draws over anything; Obstacle blocks
 * movement, paints its ground first and skips its upper half on the bottom row. The free functions
 * wrap the stream's exact reads and writes and the one-byte facing.
 */
#include "objects/RootObject.h"

RootObject::RootObject(TMzImageList* images, int32_t column, int32_t row)
    : Column(column), Row(row), PixelX(column * CellWidth), PixelY(row * CellHeight), Images(images) {}

void RootObject::Draw(TBitmap& buffer) {
  if (Images) Images->DrawPicture(buffer, PixelX, PixelY, Chip.Index);
}

void RootObject::DrawUpper(TBitmap& buffer) {
  if (Images) Images->DrawPictureUpper(buffer, PixelX, PixelY, Chip.Index);
}

bool RootObject::Load(plat::Stream& stream) {
  int8_t pos[2];
  if (!ReadExact(stream, pos, 2)) return false;
  // Signed bytes, so a stored 255 comes back as -1. The pixel position is recomputed below to stay
  // in step with the cell.
  Column = pos[0];
  Row = pos[1];
  PixelX = Column * CellWidth;
  PixelY = Row * CellHeight;
  return true;
}

bool RootObject::Save(plat::Stream& stream) {
  uint8_t chip[2] = {Chip.Index, Chip.Kind};
  if (!WriteExact(stream, chip, 2)) return false;
  // Only the low byte is kept: column -1 is written as 255, which Load reads back as -1.
  uint8_t pos[2] = {uint8_t(Column & 0xFF), uint8_t(Row & 0xFF)};
  return WriteExact(stream, pos, 2);
}

Floor::Floor(uint8_t index, TMzImageList* images, int32_t column, int32_t row) : RootObject(images, column, row) {
  Chip = ChipCode{index, KindCode::Floor};
}

Obstacle::Obstacle(uint8_t index, TMzImageList* images, int32_t column, int32_t row) : RootObject(images, column, row) {
  Chip = ChipCode{index, KindCode::Obstacle};
}

void Obstacle::Draw(TBitmap& buffer) {
  // Without ground images nothing is drawn under the obstacle.
  if (GroundImages) GroundImages->DrawPicture(buffer, PixelX, PixelY, GroundIndex);
  RootObject::Draw(buffer);
}

void Obstacle::DrawUpper(TBitmap& buffer) {
  // On row GridSize-1 the upper half is left out.
  if (Row < GridSize - 1) RootObject::DrawUpper(buffer);
}

bool ReadExact(plat::Stream& stream, void* buffer, size_t n) { return stream.ReadExact(buffer, n); }

bool WriteExact(plat::Stream& stream, const void* buffer, size_t n) { return stream.WriteExact(buffer, n); }

bool ReadFacing(plat::Stream& stream, Angle& facing) {
  int8_t b;
  if (!ReadExact(stream, &b, 1)) return false;
  // Bytes outside 0 to 3 fail and leave facing unchanged.
  if (b < 0 || b > 3) return false;
  facing = Angle(b);
  return true;
}

bool WriteFacing(plat::Stream& stream, Angle facing) { return WriteExact(stream, &facing, 1); }
