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

namespace {
// Slot of each kind code.
int SlotOf(uint8_t kind) {
  switch (kind) {
    case 0x01: return 0;
    case 0x80: return 1;
    case 0x90: return 2;
    case 0x11: return 3;
    case 0x7F: return 4;
    case 0xD0: return 5;
    case 0xE0: return 6;
    case 0x10: return 7;
    case 0x12: return 8;
    case 0x13: return 9;
    case 0xC0: return 10;
    case 0xC1: return 11;
    case 0xC2: return 12;
    case 0x14: return 13;
    case 0xA0: return 14;
    case 0x15: return 15;
    default: return -1;
  }
}
}  // namespace

TMzImageManager::TMzImageManager(KLoadBitmap& sheet1, KLoadBitmap& sheet2) {
  for (auto& l : ImageLists) l = std::make_unique<TMzImageList>();
  struct Fill {
    int slot, band, count;
  };
  static const Fill kSheet1[] = {{0, 0, 64},  {3, 4, 16},  {7, 5, 40},   {8, 8, 29},
                                 {9, 10, 36}, {4, 13, 16}, {13, 14, 16}, {15, 15, 16}};
  static const Fill kSheet2[] = {{1, 0, 8},   {2, 1, 48},  {5, 13, 4}, {6, 6, 16},
                                 {10, 8, 16}, {11, 4, 12}, {12, 5, 4}, {14, 7, 4}};
  for (const Fill& f : kSheet1) ImageLists[f.slot]->AddPictures(sheet1, 0, f.band, f.count);
  for (const Fill& f : kSheet2) ImageLists[f.slot]->AddPictures(sheet2, 0, f.band, f.count);
  PaperMarks = std::make_unique<TMzImageList>();
  PaperMarks->AddPictures(sheet2, 4, 13, 8);
}

TMzImageList* TMzImageManager::GetImageList(uint8_t kind) const {
  int slot = SlotOf(kind);
  return slot < 0 ? nullptr : ImageLists[slot].get();
}
