// The image lists cut from the two chip sheets, one per row of the table of
// kinds.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "graphics/KLoadBitmap.h"
#include "graphics/Kinds.h"
#include "platform/ImageList.h"

constexpr plat::Colour KeyColour = plat::clFuchsia;

class TMzImageList : public plat::ImageList {
 public:
  TMzImageList();  // CellWidth x CellHeight images, masked
  // Appends count pictures (two images each) from the sheet, column by column
  // along band `band`, continuing on the next band after column 15.
  void AddPictures(KLoadBitmap& sheet, int column, int band, int count);
  // Picture n as a 32 x 48 sprite with its top-left corner at x, y.
  void DrawPicture(plat::Bitmap& target, int x, int y, int n) const;
  // Only the upper half (image 2n) of picture n.
  void DrawPictureUpper(plat::Bitmap& target, int x, int y, int n) const;

  // While set, the pictures are drawn see-through: every other pixel, in a
  // pattern fixed to the screen, keeps what lay under it. A look that holds
  // still, for what would otherwise blink (NoFlashing).
  bool SeeThrough = false;

 private:
  void DrawSeeThrough(plat::Bitmap& target, int x, int y, int n, int halves) const;
};

// True: draw the picture as it always was, without the paper numbers and the
// other overlays (the settings entry `classic = yes`, or --classic).
extern bool ClassicPicture;

// True: nothing blinks; what would is drawn steady and see-through (the
// assist `no_flashing = yes`, or --no-flashing). Only the picture changes.
extern bool NoFlashing;

class TMzImageManager {
 public:
  TMzImageManager(KLoadBitmap& sheet1, KLoadBitmap& sheet2);
  // The list of a kind code, or none.
  TMzImageList* GetImageList(uint8_t kind) const;

  std::array<std::unique_ptr<TMzImageList>, KindCount> ImageLists;  // in the order of Kinds
  // Beside the lists: the marks drawn on papers for a first-time
  // player, from the paper band after its four pictures. Pictures 0-3 the
  // order numbers 1-4, 4-7 the glow under the next paper to take.
  std::unique_ptr<TMzImageList> PaperMarks;
};

constexpr int PaperNumberMark = 0;
constexpr int PaperGlowMark = 4;

extern TMzImageManager* ImageManager;
