/*
 * Builds the stage's floor and obstacle cells from the cell section of a stage file and gives each
 * obstacle the look of a nearby floor. Read replaces every place, row by row, from two-byte
 * records, and runs FindGrounds only after the whole grid is read, since the search looks at cells
 * in every direction.
 */
#include "stage/MzStageMap.h"

void MzStageMap::RemoveAt(int32_t column, int32_t row) {
  if (OnGrid(column, row)) Cells[column][row].reset();
}

bool MzStageMap::PlaceRecord(ChipCode record, TMzImageList* images, int32_t column, int32_t row) {
  // An occupied place fails; Read empties each place just before reading it.
  if (!OnGrid(column, row) || Cells[column][row]) return false;
  switch (record.Kind) {
    case KindCode::None: return true;
    case KindCode::Floor: Cells[column][row] = std::make_unique<Floor>(record.Index, images, column, row); return true;
    case KindCode::Obstacle:
      Cells[column][row] = std::make_unique<Obstacle>(record.Index, images, column, row);
      return true;
    // An unknown kind stops Read; the cells read before it stay.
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
  FindGrounds();
  return true;
}

void MzStageMap::FindGrounds() {
  static constexpr int32_t Steps[4][2] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}};
  for (int32_t column = 0; column < GridSize; ++column)
    for (int32_t row = 0; row < GridSize; ++row) {
      auto* obstacle = dynamic_cast<Obstacle*>(Cells[column][row].get());
      if (!obstacle) continue;
      // Cleared first, so an obstacle that reaches no floor ends with no ground.
      obstacle->GroundImages = nullptr;
      // Breadth first from the obstacle over every cell, floors ending it.
      bool seen[GridSize][GridSize] = {};
      // Large enough for every cell, as seen lets each cell into the queue once.
      GridPoint queue[GridSize * GridSize];
      int head = 0, tail = 0;
      queue[tail++] = GridPoint{column, row};
      seen[column][row] = true;
      while (head < tail && !obstacle->GroundImages) {
        const GridPoint at = queue[head++];
        for (const auto& step : Steps) {
          const int32_t c = at.x + step[0], r = at.y + step[1];
          if (!OnGrid(c, r) || seen[c][r]) continue;
          seen[c][r] = true;
          RootObject* cell = Cells[c][r].get();
          // A floor ends the search and is not queued; obstacles and empty places are passed
          // through. Neighbours are tried in Steps order, and cells of one distance in queue
          // order, which settles ties.
          if (cell && cell->Chip.Kind == KindCode::Floor) {
            obstacle->GroundImages = cell->Images;
            obstacle->GroundIndex = cell->Chip.Index;
            // The break leaves only the step loop; the while condition then ends the search.
            break;
          }
          queue[tail++] = GridPoint{c, r};
        }
      }
    }
}
