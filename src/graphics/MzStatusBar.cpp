/*
 * Builds the status strip's two image lists, either from the files or from bitmaps already in
 * memory. Hearts holds a single 16x16 heart, and Digits holds 0 to 9 from 24x27 font cells. Paint
 * then writes the labels, the score, one heart per life and a three-digit time over the target on
 * each call.
 */
#include "graphics/MzStatusBar.h"

#include <cstdio>

#include "characters/OfficeLady.h"
#include "graphics/KLoadBitmap.h"

namespace {

// Both constructors share this. Font cell d of row 0 becomes digit image d, so the image index is
// the digit itself.
void BuildLists(MzStatusBar& bar, const plat::Bitmap& heart, KLoadBitmap& font) {
  bar.Hearts = std::make_unique<plat::ImageList>(16, 16);
  bar.Hearts->AddMasked(heart, plat::clFuchsia);
  bar.Digits = std::make_unique<plat::ImageList>(24, 27);
  for (int d = 0; d < 10; ++d) bar.Digits->AddMasked(font.GetCell(d, 0), plat::clFuchsia);
}

}  // namespace

MzStatusBar::MzStatusBar() {
  plat::Bitmap heart;
  LoadPicture(".\\bmp\\heart.bmp", heart);
  KLoadBitmap font(".\\bmp\\TimeFont.bmp", 24, 27);
  BuildLists(*this, heart, font);
}

MzStatusBar::MzStatusBar(const plat::Bitmap& heart, const plat::Bitmap& timeFont) {
  KLoadBitmap font(timeFont, 24, 27);
  BuildLists(*this, heart, font);
}

MzStatusBar::~MzStatusBar() = default;

void MzStatusBar::Paint(TBitmap& target, const OfficeLady& player, int32_t elapsedMs) {
  target.BrushColor = StripColour;
  // The brush and font are set before any text so each TextOut uses the strip colour and white
  // lettering.
  target.Font = plat::FontSpec{"ＭＳ ゴシック", 20, plat::clWhite};
  target.TextOut(32, 404, "LIFE");
  target.TextOut(345, 404, "Score");
  char score[16];
  // "%.5d" zero-pads to at least five digits, so 1234 prints "01234"; longer scores print in full.
  std::snprintf(score, sizeof score, "%.5d", player.Score);
  target.TextOut(403, 403, score);

  // Hearts past the right edge would never show; stop there.
  for (int32_t i = 0; i < player.Life && 80 + 16 * i < target.Width(); ++i) Hearts->Draw(target, 80 + 16 * i, 407, 0);

  // The digits go over the hearts: a ninth heart lies partly beneath them.
  int32_t seconds = elapsedMs / 1000;
  // The digits are written right to left, the last one at x 268. For example, 83 s shows 0, 8, 3;
  // past 999 s only the low three digits show, so 1234 shows 2, 3, 4.
  for (int n = 2; n >= 0; --n) {
    Digits->Draw(target, 220 + 24 * n, 398, seconds % 10);
    seconds /= 10;
  }
}
