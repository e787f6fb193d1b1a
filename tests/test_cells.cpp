// Stage cells and the cell section of the stage file.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/MzImageList.h"
#include "objects/RootObject.h"
#include "stage/MzStageMap.h"
#include "support/TestWorld.h"

namespace {

using yztest::SyntheticColour;

using Sheets = yztest::SyntheticImages;

TEST(World, GeometryAndDirections) {
  EXPECT_EQ(CellWidth, 32);
  EXPECT_EQ(CellHeight, 24);
  EXPECT_EQ(CellStep[3], GridPoint(0, -1));
  EXPECT_EQ(PixelStep[2], GridPoint(-4, 0));
  EXPECT_EQ(PixelStep[1], GridPoint(0, 3));
  EXPECT_EQ(TurnedLeft(0), 3);
  EXPECT_EQ(TurnedRight(3), 0);
  EXPECT_EQ(Reversed(1), 3);
  EXPECT_EQ(Reversed(2), 0);
}

TEST(World, RandomIsSeededAndInRange) {
  SeedRandom(42);
  int32_t a[8];
  for (auto& x : a) x = NextRandom();
  SeedRandom(42);
  for (int32_t x : a) EXPECT_EQ(NextRandom(), x);
  int even = 0;
  for (int i = 0; i < 10000; ++i) {
    int32_t r = NextRandom();
    ASSERT_GE(r, 0);
    even += (r % 2 == 0);
  }
  EXPECT_GT(even, 4500);
  EXPECT_LT(even, 5500);
}

TEST(Cells, FloorPositionPictureAndDraw) {
  Sheets s;
  TMzImageList* floors = ImageManager->GetImageList(KindCode::Floor);
  Floor f(5, floors, 3, 7);
  EXPECT_EQ(f.PixelX, 96);
  EXPECT_EQ(f.PixelY, 168);
  EXPECT_EQ(f.Chip.Index, 5);
  EXPECT_EQ(f.Chip.Kind, KindCode::Floor);
  EXPECT_TRUE(f.IsPassable());
  EXPECT_FALSE(f.CanPushOff());
  TBitmap b(512, 432, 0);
  f.Draw(b);
  EXPECT_EQ(b.Pixel(96 + 4, 168 + 3), SyntheticColour(2, 5, 0, 4, 3));  // image 10
  EXPECT_EQ(b.Pixel(96 + 4, 192 + 3), SyntheticColour(2, 5, 1, 4, 3));  // image 11
  TBitmap before = b;
  f.DrawUpper(b);  // a floor never covers anything
  EXPECT_TRUE(b == before);
}

TEST(Cells, ObstacleBlocksAndDrawsOnlyItsUpperHalfOnDemand) {
  Sheets s;
  Obstacle o(2, ImageManager->GetImageList(KindCode::Obstacle), 1, 1);
  EXPECT_FALSE(o.IsPassable());
  EXPECT_TRUE(o.CanPushOff());
  EXPECT_EQ(o.Chip.Kind, KindCode::Obstacle);
  TBitmap b(512, 432, 0);
  o.DrawUpper(b);
  EXPECT_EQ(b.Pixel(32 + 4, 24 + 3), SyntheticColour(2, 2, 2, 4, 3));  // band 1, upper row
  EXPECT_EQ(b.Pixel(32 + 4, 48 + 3), 0u);
}

TEST(Cells, LoadReadsTwoSignedBytesOrNothing) {
  Floor f(0, nullptr, 9, 9);
  plat::MemoryStream one(std::vector<uint8_t>{0x02});
  EXPECT_FALSE(f.Load(one));
  EXPECT_EQ(f.Column, 9);
  EXPECT_EQ(f.Row, 9);
  EXPECT_EQ(f.PixelX, 288);
  EXPECT_EQ(f.PixelY, 216);
  plat::MemoryStream two(std::vector<uint8_t>{0x02, 0x0E});
  EXPECT_TRUE(f.Load(two));
  EXPECT_EQ(f.Column, 2);
  EXPECT_EQ(f.Row, 14);
  EXPECT_EQ(f.PixelX, 64);
  EXPECT_EQ(f.PixelY, 336);
  plat::MemoryStream neg(std::vector<uint8_t>{0xFF, 0x80});
  EXPECT_TRUE(f.Load(neg));
  EXPECT_EQ(f.Column, -1);
  EXPECT_EQ(f.Row, -128);
}

TEST(Cells, SaveWritesChipAndPosition) {
  Obstacle o(7, nullptr, 4, 12);
  plat::MemoryStream out(std::vector<uint8_t>{});
  ASSERT_TRUE(o.Save(out));
  EXPECT_EQ(out.Data(), (std::vector<uint8_t>{7, KindCode::Obstacle, 4, 12}));
}

TEST(Cells, FacingByteMustBeZeroToThree) {
  for (int v : {0, 1, 2, 3}) {
    plat::MemoryStream s(std::vector<uint8_t>{uint8_t(v)});
    Angle a = 9;
    EXPECT_TRUE(ReadFacing(s, a));
    EXPECT_EQ(a, v);
  }
  for (int v : {4, 0xFF, 0x80}) {
    plat::MemoryStream s(std::vector<uint8_t>{uint8_t(v)});
    Angle a = 9;
    EXPECT_FALSE(ReadFacing(s, a)) << v;
  }
  plat::MemoryStream empty(std::vector<uint8_t>{});
  Angle a;
  EXPECT_FALSE(ReadFacing(empty, a));
}

TEST(StageMap, PlaceRecordRules) {
  Sheets s;
  MzStageMap m;
  TMzImageList* l = ImageManager->GetImageList(KindCode::Floor);
  EXPECT_TRUE(m.PlaceRecord(ChipCode{0, 0x00}, nullptr, 1, 1));
  EXPECT_EQ(m.Cells[1][1], nullptr);
  EXPECT_FALSE(m.PlaceRecord(ChipCode{0, 0x91}, nullptr, 1, 1));
  EXPECT_TRUE(m.PlaceRecord(ChipCode{3, KindCode::Floor}, l, 1, 1));
  EXPECT_FALSE(m.PlaceRecord(ChipCode{0, 0x00}, nullptr, 1, 1));  // occupied, whatever the kind
  EXPECT_FALSE(m.PlaceRecord(ChipCode{0, KindCode::Floor}, l, 1, 1));
  EXPECT_FALSE(m.PlaceRecord(ChipCode{0, KindCode::Floor}, l, 16, 0));  // off the grid
  m.RemoveAt(1, 1);
  EXPECT_EQ(m.Cells[1][1], nullptr);
  EXPECT_TRUE(m.PlaceRecord(ChipCode{0, KindCode::Obstacle}, l, 1, 1));
}

TEST(StageMap, ReadsTheCellSection) {
  Sheets s;
  std::vector<uint8_t> bytes = yztest::BuildStageBytes(yztest::OpenFloor());
  bytes[104] = 0x05;  // record 52: column 4, row 3
  bytes[105] = KindCode::Floor;
  MzStageMap m;
  plat::MemoryStream st(bytes);
  ASSERT_TRUE(m.Read(st, *ImageManager));
  ASSERT_NE(m.Cells[4][3], nullptr);
  EXPECT_EQ(m.Cells[4][3]->Chip.Index, 5);
  EXPECT_EQ(m.Cells[4][3]->Chip.Kind, KindCode::Floor);
  EXPECT_EQ(m.Cells[4][3]->Column, 4);
  EXPECT_EQ(m.Cells[4][3]->Row, 3);
  EXPECT_FALSE(m.Cells[0][0]->IsPassable());
  EXPECT_TRUE(m.Cells[1][1]->IsPassable());
  // Reading again replaces every cell place by place.
  plat::MemoryStream again(yztest::BuildStageBytes(std::vector<std::string>(16, std::string(16, '#'))));
  ASSERT_TRUE(m.Read(again, *ImageManager));
  EXPECT_FALSE(m.Cells[4][3]->IsPassable());
}

// Every obstacle stands on the floor of the nearest floor cell, counted in
// steps across the grid, the one in front of it (south) first on a tie: a
// piece in the tiled room shows tiles, one in the carpeted room carpet, and
// the walls between take the floor of one side.
TEST(StageMap, EachObstacleStandsOnTheFloorOfItsRoom) {
  Sheets s;
  // '#' wall, 'O' furniture, 'a' floor 3, 'b' floor 0
  const char* rows[16] = {
      "################", "#aaaa#bbbbbbbbb#", "#aOaa#bbOOObbbb#", "#aaaa#bbOOObbbb#",
      "#aaaa#bbbbbbbbb#", "#aaaaObbbbbbbbb#", "#aaaabbbbbbbbbb#", "#bbbbbbbbbbbbbb#",
      "#bbbbbbbbbbbbbb#", "#bbbbbbbbbbbbbb#", "#bbbbbbbbbbbbbb#", "#bbbbbbbbbbbbbb#",
      "#bbbbbbbbbbbbbb#", "#bbbbbbbbbbbbbb#", "#bbbbbbbbbbbbbb#", "################",
  };
  MzStageMap m;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      const char ch = rows[r][c];
      const ChipCode chip = ch == 'a'   ? ChipCode{3, KindCode::Floor}
                            : ch == 'b' ? ChipCode{0, KindCode::Floor}
                                        : ChipCode{uint8_t(ch == 'O' ? 39 : 0), KindCode::Obstacle};
      ASSERT_TRUE(m.PlaceRecord(chip, ImageManager->GetImageList(chip.Kind), c, r));
    }
  m.FindGrounds();
  TMzImageList* floors = ImageManager->GetImageList(KindCode::Floor);
  struct Case {
    int column, row, ground;
  };
  const Case cases[] = {
      {2, 2, 3},    // furniture in the tiled room
      {9, 2, 0},    // the middle of a block: through the block to the floor behind
      {9, 3, 0},    // in front of it
      {5, 5, 0},    // floor 3 to the west, floor 0 to the south: the south wins
      {5, 2, 3},    // the wall between the rooms: the west, with another wall south
      {0, 0, 3},    // the corner: two steps in
      {15, 15, 0},  // the other corner
  };
  for (const Case& c : cases) {
    auto* o = dynamic_cast<Obstacle*>(m.At(c.column, c.row));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GroundImages, floors) << c.column << "," << c.row;
    EXPECT_EQ(o->GroundIndex, c.ground) << c.column << "," << c.row;
  }
}

// With its ground found, an obstacle draws that floor first and its own
// picture over it.
TEST(StageMap, AnObstacleDrawsItsGroundUnderItself) {
  Sheets s;
  Obstacle o(39, ImageManager->GetImageList(KindCode::Obstacle), 1, 1);
  TBitmap grounded(512, 432, 0), floorOnly(512, 432, 0);
  o.GroundImages = ImageManager->GetImageList(KindCode::Floor);
  o.GroundIndex = 6;
  o.Draw(grounded);
  o.GroundImages->DrawPicture(floorOnly, 32, 24, 6);
  o.RootObject::Draw(floorOnly);
  EXPECT_TRUE(grounded == floorOnly);
}

TEST(StageMap, ReadFailures) {
  Sheets s;
  MzStageMap m;
  std::vector<uint8_t> bytes = yztest::BuildStageBytes(yztest::OpenFloor());
  {
    plat::MemoryStream st(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 511));  // short
    EXPECT_FALSE(m.Read(st, *ImageManager));
  }
  {
    std::vector<uint8_t> bad = bytes;
    bad[201] = 0x91;
    plat::MemoryStream st(bad);
    EXPECT_FALSE(m.Read(st, *ImageManager));
  }
  {
    plat::MemoryStream st(bytes);
    st.Close();
    EXPECT_FALSE(m.Read(st, *ImageManager));
  }
}

TEST(StageMap, BoundsCheckedLookups) {
  Sheets s;
  MzStageMap m;
  plat::MemoryStream st(yztest::BuildStageBytes(yztest::OpenFloor()));
  ASSERT_TRUE(m.Read(st, *ImageManager));
  EXPECT_EQ(m.At(-1, 0), nullptr);
  EXPECT_EQ(m.At(16, 3), nullptr);
  EXPECT_FALSE(m.Passable(-1, 5));
  EXPECT_FALSE(m.Passable(5, 16));
  EXPECT_TRUE(m.Passable(5, 5));
}

}  // namespace
