/*
 * Cuts pictures out of the chip sheets into masked image lists and draws them. Each picture is two
 * cells stacked, upper image 2n and lower image 2n+1, drawn whole or upper half only, and drawn
 * see-through when SeeThrough is set. The manager builds one list per row of the kinds table in
 * the order of Kinds, plus a separate list of paper marks, and looks lists up by kind code. The
 * globals ClassicPicture, NoFlashing and ImageManager are defined here.
 */
#include "graphics/MzImageList.h"

#include <algorithm>
#include <vector>

#include "stage/World.h"

bool ClassicPicture = false;
bool NoFlashing = false;

TMzImageManager* ImageManager = nullptr;

TMzImageList::TMzImageList() : plat::ImageList(CellWidth, CellHeight) {}

// Picture i takes sheet rows 2*band and 2*band+1 of its column. For example, column 14, band 3 and
// count 4 read columns 14 and 15 of rows 6 and 7, then wrap to columns 0 and 1 of rows 8 and 9.
void TMzImageList::AddPictures(KLoadBitmap& sheet, int column, int band, int count) {
  for (int i = 0; i < count; ++i) {
    if (column > 15) {
      column = 0;
      band += 1;
    }
    AddMasked(sheet.GetCell(column, 2 * band), KeyColour);
    AddMasked(sheet.GetCell(column, 2 * band + 1), KeyColour);
    column += 1;
  }
}

void TMzImageList::DrawPicture(plat::Bitmap& target, int x, int y, int n) const {
  // halves 2 is the whole picture and halves 1 is the upper cell only, matching DrawPictureUpper.
  if (SeeThrough) return DrawSeeThrough(target, x, y, n, 2);
  Draw(target, x, y, 2 * n);
  Draw(target, x, y + CellHeight, 2 * n + 1);
}

void TMzImageList::DrawPictureUpper(plat::Bitmap& target, int x, int y, int n) const {
  if (SeeThrough) return DrawSeeThrough(target, x, y, n, 1);
  Draw(target, x, y, 2 * n);
}

void TMzImageList::DrawSeeThrough(plat::Bitmap& target, int x, int y, int n, int halves) const {
  // The rectangle is clipped to the target, so the off-screen parts of the sprite are neither
  // saved nor restored.
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + CellWidth, target.Width());
  const int bottom = std::min(y + halves * CellHeight, target.Height());
  if (left >= right || top >= bottom) return;
  std::vector<uint32_t> under;
  under.reserve(size_t(right - left) * size_t(bottom - top));
  // The covered pixels are saved row by row into one contiguous buffer, in the same order the
  // restore loop below walks them.
  for (int py = top; py < bottom; ++py) under.insert(under.end(), target.Row(py) + left, target.Row(py) + right);
  Draw(target, x, y, 2 * n);
  if (halves == 2) Draw(target, x, y + CellHeight, 2 * n + 1);
  // Only pixels inside what Draw logged change back: no damage of its own.
  const uint32_t* kept = under.data();
  // Pixels where px+py is odd get their old value back, a checkerboard tied to screen coordinates
  // rather than to the sprite. For example, (3,4) keeps the background while (4,4) shows the
  // sprite, so the pattern stays put as the sprite moves.
  for (int py = top; py < bottom; ++py) {
    uint32_t* row = target.Row(py);
    for (int px = left; px < right; ++px, ++kept)
      if ((px + py) % 2 != 0) row[px] = *kept;
  }
}

// Each kind's list starts at column 0 of its band on sheet 1 or 2.
TMzImageManager::TMzImageManager(KLoadBitmap& sheet1, KLoadBitmap& sheet2) {
  for (int i = 0; i < KindCount; ++i) {
    const KindRow& k = Kinds[i];
    ImageLists[i] = std::make_unique<TMzImageList>();
    ImageLists[i]->AddPictures(k.Sheet == 1 ? sheet1 : sheet2, 0, k.Band, k.Pictures);
  }
  // The marks follow the paper's own pictures on its band.
  constexpr const KindRow& paper = KindOf(KindCode::Paper);
  PaperMarks = std::make_unique<TMzImageList>();
  // The marks start at column paper.Pictures of the paper band, eight pictures in all, and wrap to
  // the next band past column 15.
  PaperMarks->AddPictures(sheet2, paper.Pictures, paper.Band, 8);
}

TMzImageList* TMzImageManager::GetImageList(uint8_t kind) const {
  const int i = KindIndex(kind);
  // A kind code unknown to KindIndex yields a null list.
  return i < 0 ? nullptr : ImageLists[i].get();
}
