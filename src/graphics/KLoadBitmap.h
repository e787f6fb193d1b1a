// A picture file cut into cells of a fixed size.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Bitmap.h"

// Thrown when a picture cannot be loaded; the text names the file.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class KLoadBitmap {
 public:
  // Loads the file (the game's relative name); throws LoadError.
  KLoadBitmap(const std::string& fileName, int cellW, int cellH);
  // A sheet already in memory (tools and tests).
  KLoadBitmap(const plat::Bitmap& sheet, int cellW, int cellH);

  // Copies cell (column, row) into Cell and returns it. The same bitmap is
  // returned every time and overwritten by the next call. Parts of a cell
  // beyond the sheet come out magenta, i.e. transparent.
  const plat::Bitmap& GetCell(int column, int row);

  std::unique_ptr<plat::Bitmap> Sheet;
  std::unique_ptr<plat::Bitmap> Cell;
  int32_t CellW;
  int32_t CellH;
};

// Loads a picture by the game's relative name into bitmap; throws LoadError.
void LoadPicture(const std::string& fileName, plat::Bitmap& bitmap);
