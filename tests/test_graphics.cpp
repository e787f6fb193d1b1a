// Sprite sheets cut into the sixteen image lists, and the two drawing
// operations of a 32 x 48 picture.
#include <gtest/gtest.h>

#include "graphics/KLoadBitmap.h"
#include "graphics/Kinds.h"
#include "graphics/MzImageList.h"

#include <memory>
#include "support/TestWorld.h"

namespace {

using yztest::SyntheticColour;

// The image manager cut from the synthetic sheets, without a world.
using Sheets = yztest::SyntheticImages;

TEST(ImageManager, SixteenListsWithTheirCounts) {
  Sheets w;
  struct Case {
    uint8_t kind;
    int pictures;
  };
  const Case cases[] = {
      {KindCode::OfficeLady, 64}, {KindCode::Floor, 8},         {KindCode::Obstacle, 48},  {KindCode::Boss, 16},
      {KindCode::DummyDoll, 16},  {KindCode::Paper, 4},         {KindCode::ScoreItem, 16}, {KindCode::GhostMan, 40},
      {KindCode::MachoMan, 29},   {KindCode::Otubone, 36},      {KindCode::Shortcake, 16}, {KindCode::Tyaki, 12},
      {KindCode::Yunomi, 4},      {KindCode::OfficeWorker, 16}, {KindCode::FireBall, 4},   {KindCode::LassBoss, 16}};
  for (const Case& c : cases) {
    TMzImageList* l = ImageManager->GetImageList(c.kind);
    ASSERT_NE(l, nullptr) << int(c.kind);
    EXPECT_EQ(l->Count(), 2 * c.pictures) << int(c.kind);
    EXPECT_EQ(l->Width(), 32);
    EXPECT_EQ(l->Height(), 24);
  }
  // Codes no row uses, in each range of the table.
  for (uint8_t refused : {uint8_t(0x00), FirstFreeCode(0x02), FirstFreeCode(KindCode::GhostMan), FirstFreeCode(0x7E),
                          FirstFreeCode(KindCode::Floor), FirstFreeCode(0xF0)})
    EXPECT_EQ(ImageManager->GetImageList(refused), nullptr) << int(refused);
}

// Picture n of a list comes from (sheet, band, column) as the layout says:
// pictures run along a band and continue on the next one after column 15.
TEST(ImageManager, PicturesComeFromTheirBandsAndColumns) {
  Sheets w;
  struct Case {
    uint8_t kind;
    int picture, sheet, band, column;
  };
  const Case cases[] = {
      {KindCode::OfficeLady, 0, 1, 0, 0},  {KindCode::OfficeLady, 16, 1, 1, 0}, {KindCode::OfficeLady, 63, 1, 3, 15},
      {KindCode::GhostMan, 37, 1, 7, 5},   {KindCode::MachoMan, 28, 1, 9, 12},  {KindCode::Otubone, 35, 1, 12, 3},
      {KindCode::LassBoss, 15, 1, 15, 15}, {KindCode::DummyDoll, 0, 1, 13, 0},  {KindCode::Floor, 7, 2, 0, 7},
      {KindCode::Obstacle, 47, 2, 3, 15},  {KindCode::Tyaki, 11, 2, 4, 11},     {KindCode::Paper, 3, 2, 13, 3},
      {KindCode::FireBall, 2, 2, 7, 2},    {KindCode::ScoreItem, 15, 2, 6, 15},
  };
  for (const Case& c : cases) {
    TMzImageList* l = ImageManager->GetImageList(c.kind);
    // Upper image: cell row 2 x band; lower: 2 x band + 1. Pixel (5, 7) is
    // away from the transparent corner.
    EXPECT_EQ(l->ImagePixel(2 * c.picture, 5, 7), SyntheticColour(c.sheet, c.column, 2 * c.band, 5, 7))
        << int(c.kind) << " picture " << c.picture;
    EXPECT_EQ(l->ImagePixel(2 * c.picture + 1, 5, 7), SyntheticColour(c.sheet, c.column, 2 * c.band + 1, 5, 7))
        << int(c.kind) << " picture " << c.picture;
  }
}

TEST(ImageManager, DrawPictureIsTransparentAndDrawPictureUpperStopsAtHalf) {
  Sheets w;
  TMzImageList* l = ImageManager->GetImageList(KindCode::Floor);
  TBitmap target(64, 64, 0x0A0B0C);
  l->DrawPicture(target, 10, 5, 3);
  // The top-left 2 x 2 of each half is magenta in the sheet: untouched.
  EXPECT_EQ(target.Pixel(10, 5), 0x0A0B0Cu);
  EXPECT_EQ(target.Pixel(11, 6), 0x0A0B0Cu);
  EXPECT_EQ(target.Pixel(10, 29), 0x0A0B0Cu);
  EXPECT_EQ(target.Pixel(12, 5), SyntheticColour(2, 3, 0, 2, 0));
  EXPECT_EQ(target.Pixel(12, 29), SyntheticColour(2, 3, 1, 2, 0));
  EXPECT_EQ(target.Pixel(41, 52), SyntheticColour(2, 3, 1, 31, 23));
  EXPECT_EQ(target.Pixel(42, 52), 0x0A0B0Cu);

  TBitmap upper(64, 64, 0x0A0B0C);
  l->DrawPictureUpper(upper, 10, 5, 3);
  EXPECT_EQ(upper.Pixel(12, 28), SyntheticColour(2, 3, 0, 2, 23));  // y + 23: last upper row
  for (int y = 29; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(upper.Pixel(x, y), 0x0A0B0Cu) << x << "," << y;
}

TEST(KLoadBitmap, GetCellReusesOneBitmapAndPadsOutsideTheSheet) {
  plat::Bitmap sheet(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) sheet.SetPixel(x, y, plat::RGBColour(x, y, 1));
  KLoadBitmap k(sheet, 32, 24);
  const plat::Bitmap& a = k.GetCell(0, 0);
  const plat::Bitmap& b = k.GetCell(1, 1);
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(b.Pixel(0, 0), plat::RGBColour(32, 24, 1));
  const plat::Bitmap& c = k.GetCell(5, 5);  // outside the sheet: transparent
  EXPECT_EQ(c.Pixel(0, 0), plat::clFuchsia);
}

TEST(KLoadBitmap, MissingFileThrowsWithItsName) {
  try {
    KLoadBitmap k(".\\nowhere\\MzChips1.bmp", 32, 24);
    FAIL() << "no error";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("MzChips1.bmp"), std::string::npos) << e.what();
  }
}

}  // namespace
