#include "stage/MzStageMap.h"

void MzStageMap::RemoveAt(int32_t column, int32_t row) {
  if (OnGrid(column, row)) Cells[column][row].reset();
}

bool MzStageMap::PlaceRecord(ChipCode record, TMzImageList* images, int32_t column, int32_t row) {
  if (!OnGrid(column, row) || Cells[column][row]) return false;
  switch (record.Kind) {
    case KindCode::None: return true;
    case KindCode::Floor: Cells[column][row] = std::make_unique<Floor>(record.Index, images, column, row); return true;
    case KindCode::Obstacle:
      Cells[column][row] = std::make_unique<Obstacle>(record.Index, images, column, row);
      return true;
    default: return false;
  }
}

bool MzStageMap::Read(plat::Stream& stream, TMzImageManager& images) {
  if (!stream.IsOpen()) return false;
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
