#include "graphics/MzImageList.h"

#include "stage/World.h"

bool ClassicPicture = false;

TMzImageManager* ImageManager = nullptr;

TMzImageList::TMzImageList() : plat::ImageList(CellWidth, CellHeight) {}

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
  Draw(target, x, y, 2 * n);
  Draw(target, x, y + CellHeight, 2 * n + 1);
}

void TMzImageList::DrawPictureUpper(plat::Bitmap& target, int x, int y, int n) const { Draw(target, x, y, 2 * n); }

TMzImageManager::TMzImageManager(KLoadBitmap& sheet1, KLoadBitmap& sheet2) {
  for (int i = 0; i < KindCount; ++i) {
    const KindRow& k = Kinds[i];
    ImageLists[i] = std::make_unique<TMzImageList>();
    ImageLists[i]->AddPictures(k.Sheet == 1 ? sheet1 : sheet2, 0, k.Band, k.Pictures);
  }
  // The marks follow the paper's own pictures on its band.
  constexpr const KindRow& paper = KindOf(KindCode::Paper);
  PaperMarks = std::make_unique<TMzImageList>();
  PaperMarks->AddPictures(sheet2, paper.Pictures, paper.Band, 8);
}

TMzImageList* TMzImageManager::GetImageList(uint8_t kind) const {
  const int i = KindIndex(kind);
  return i < 0 ? nullptr : ImageLists[i].get();
}
