/*
 * Loads a picture file through the platform's BMP reader and cuts it into fixed-size cells. The
 * object owns the sheet, and one reused cell bitmap receives each cut.
 */
#include "graphics/KLoadBitmap.h"

#include "platform/Bmp.h"
#include "platform/Files.h"

void LoadPicture(const std::string& fileName, plat::Bitmap& bitmap) {
  std::string error;
  if (!plat::LoadBmp(plat::NativePath(fileName), bitmap, error)) throw LoadError(error);
}

KLoadBitmap::KLoadBitmap(const std::string& fileName, int cellW, int cellH)
    : Sheet(std::make_unique<plat::Bitmap>()), CellW(cellW), CellH(cellH) {
  LoadPicture(fileName, *Sheet);
  Cell = std::make_unique<plat::Bitmap>(CellW, CellH);
}

KLoadBitmap::KLoadBitmap(const plat::Bitmap& sheet, int cellW, int cellH)
    : Sheet(std::make_unique<plat::Bitmap>(sheet)),
      Cell(std::make_unique<plat::Bitmap>(cellW, cellH)),
      CellW(cellW),
      CellH(cellH) {}

const plat::Bitmap& KLoadBitmap::GetCell(int column, int row) {
  // The fill comes first so that any part of src beyond the sheet stays magenta; with CellW 32,
  // column 3 reads pixels 96 to 128.
  Cell->FillRect(plat::Rect{0, 0, CellW, CellH}, plat::clFuchsia);
  plat::Rect src{column * CellW, row * CellH, (column + 1) * CellW, (row + 1) * CellH};
  Cell->CopyRect(plat::Rect{0, 0, CellW, CellH}, *Sheet, src);
  return *Cell;
}
