// A fresh world for a test: the headless back-end, the world containers, a
// seeded random source and an image manager cut from synthetic sheets (each
// cell its own colour, its top-left 2 x 2 pixels magenta), so that tests need
// no data files. Stages are built from a few lines of text.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "graphics/MzImageList.h"
#include "platform/headless/Headless.h"
#include "stage/World.h"

namespace yztest {

struct ItemSpec {
  uint8_t kind;
  uint8_t index;
  int column, row;
};

struct ActorSpec {
  uint8_t kind;
  int column, row;
  int facing;
};

// Cells: 16 strings of 16 characters. '#' Obstacle 0, '.' Floor 0,
// '0'-'7' Floor of that picture, 'A'-'Z' Obstacle 0-25, ' ' no cell.
// Fewer than 16 rows or columns are padded with Obstacle.
std::vector<uint8_t> BuildStageBytes(const std::vector<std::string>& cells, const std::vector<ItemSpec>& items = {},
                                     const std::vector<ActorSpec>& actors = {});

// An open 16 x 16 floor inside the wall ring.
std::vector<std::string> OpenFloor();

// The synthetic chip sheets (512 x 768 and 512 x 672).
plat::Bitmap SyntheticSheet(int sheet);
// The colour of the pixel (x, y) of cell (column, row) of a synthetic sheet.
plat::Colour SyntheticColour(int sheet, int column, int row, int x, int y);

// ImageManager cut from the synthetic sheets, without a world; restored to
// none when it goes.
class SyntheticImages {
 public:
  SyntheticImages();
  ~SyntheticImages();
  SyntheticImages(const SyntheticImages&) = delete;
  SyntheticImages& operator=(const SyntheticImages&) = delete;

 private:
  std::unique_ptr<TMzImageManager> manager_;
};

class TestWorld {
 public:
  explicit TestWorld(uint64_t seed = 1);
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  // Reads the three sections as the stage load does (ActorMap cleared first,
  // HideSpecials after a good read). False when a section refuses the file.
  bool Load(const std::vector<uint8_t>& bytes);
  bool Load(const std::vector<std::string>& cells, const std::vector<ItemSpec>& items = {},
            const std::vector<ActorSpec>& actors = {}) {
    return Load(BuildStageBytes(cells, items, actors));
  }

  // One play tick of the world as the play tick runs it (without the shell):
  // StageTicks + 1, background copy, ItemMap.Tick, SampleKeys,
  // ActorList.Tick. Keys come from the headless keyboard.
  void Tick();
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }

  plat::HeadlessBackend Backend;
  TBitmap Frame{512, 432};
  TBitmap Background{512, 432};

 private:
  std::unique_ptr<TMzImageManager> images_;
};

}  // namespace yztest
