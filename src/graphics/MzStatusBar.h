// The status strip below the play field: hearts, the stage time in picture
// digits and the score, redrawn whole in every frame.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/ImageList.h"
#include "stage/World.h"

// The ground of the status strip and of the title's score line.
constexpr plat::Colour StripColour = 6504204;  // 0x633F0C

class MzStatusBar {
 public:
  // Loads ".\bmp\heart.bmp" and ".\bmp\TimeFont.bmp"; throws LoadError.
  MzStatusBar();
  // From pictures already in memory (tools and tests).
  MzStatusBar(const plat::Bitmap& heart, const plat::Bitmap& timeFont);
  ~MzStatusBar();
  MzStatusBar(const MzStatusBar&) = delete;
  MzStatusBar& operator=(const MzStatusBar&) = delete;

  // Writes the strip's texts and pictures over the ground the target holds.
  void Paint(TBitmap& target, const OfficeLady& player, int32_t elapsedMs);

  std::unique_ptr<plat::ImageList> Hearts;  // 16 x 16, image 0 the heart
  std::unique_ptr<plat::ImageList> Digits;  // 24 x 27, images 0 to 9
};
