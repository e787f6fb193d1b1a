// Items and the item map: animation, lifetimes, the special chain, the score
// item spawner and fireball drops.
#include <gtest/gtest.h>

#include <algorithm>

#include "characters/OfficeLady.h"
#include "enemies/GhostMan.h"
#include "objects/FireBall.h"
#include "objects/Items.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"
#include "support/TestWorld.h"

using yztest::ItemSpec;
using yztest::TestWorld;

namespace {

int Count(const std::vector<std::string>& v, const std::string& what) {
  return int(std::count(v.begin(), v.end(), what));
}

// Shortcake at (3,5), Tyaki 0-2 at (5,5) (6,5) (7,5), Yunomi at (8,5).
const std::vector<ItemSpec> kChain = {
    {KindCode::Shortcake, 1, 3, 5}, {KindCode::Tyaki, 0, 5, 5},  {KindCode::Tyaki, 1, 6, 5},
    {KindCode::Tyaki, 2, 7, 5},     {KindCode::Yunomi, 0, 8, 5},
};

void TakeWith(int column, int row) {
  Player->PlaceAt(column, row, 0);
  ItemMap->TakeAt(Player);
}

}  // namespace

// Each four stage ticks move the picture one step through 4, 5, 6 and 7, so tick 16 wraps back to
// 4; the item keeps no clock of its own.
TEST(Items, AllItemsAnimateFromTheStageClock) {
  TestWorld w;
  Tyaki t(nullptr, 1, 2, 2);
  const int frames[][2] = {{0, 4}, {3, 4}, {4, 5}, {7, 5}, {8, 6}, {12, 7}, {15, 7}, {16, 4}};
  for (const auto& f : frames) {
    StageTicks = f[0];
    EXPECT_EQ(t.CurrentPicture(), f[1]) << "tick " << f[0];
  }
}

TEST(Items, ScoreItemValueClassIsCappedAtThree) {
  TestWorld w;
  struct Case {
    uint8_t index;
    int chipIndex;
    int frameBase;
    int points;
  };
  // Indexes above 3 fall back to class 3: index 7 or 9 gives chip 3, frame base 12 and 250 points,
  // the same as index 3. Frame base is four times the chip (2 gives 8), and points are 100 plus 50
  // per class (2 gives 200).
  const Case cases[] = {{0, 0, 0, 100},  {1, 1, 4, 150},  {2, 2, 8, 200},
                        {3, 3, 12, 250}, {7, 3, 12, 250}, {9, 3, 12, 250}};
  for (const Case& c : cases) {
    // The world is loaded again for each case, so the cell (4,4) is empty before the item goes in
    // and the score starts from zero.
    ASSERT_TRUE(w.Load(yztest::OpenFloor(), {{KindCode::ScoreItem, c.index, 4, 4}}, {{KindCode::OfficeLady, 3, 4, 0}}));
    Item* it = ItemMap->At(4, 4);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->Chip.Index, c.chipIndex);
    EXPECT_EQ(it->FrameBase, c.frameBase);
    TakeWith(4, 4);
    EXPECT_EQ(Player->Score, c.points) << int(c.index);
    EXPECT_EQ(ItemMap->At(4, 4), nullptr);
  }
}

// Placed at tick 100 and taken away at 400, the item lasts 300 ticks.
TEST(Items, ScoreItemLivesThreeHundredTicks) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 1, 1, 0}}));
  StageTicks = 100;
  ASSERT_TRUE(
      ItemMap->PlaceRecord(ChipCode{0, KindCode::ScoreItem}, ImageManager->GetImageList(KindCode::ScoreItem), 4, 4));
  StageTicks = 398;
  w.Tick();  // 399: still drawn
  EXPECT_NE(ItemMap->At(4, 4), nullptr);
  TBitmap before = w.Frame;
  w.Tick();  // 400: gone before it is drawn
  EXPECT_EQ(ItemMap->At(4, 4), nullptr);
  // The pixel sits 10 across and 10 down inside cell (4,4), with cells 32 wide and 24 high. After
  // the removal it shows the background, and one tick earlier it did not.
  EXPECT_EQ(w.Frame.Row(4 * 24 + 10)[4 * 32 + 10], w.Background.Row(4 * 24 + 10)[4 * 32 + 10]);
  EXPECT_NE(before.Row(4 * 24 + 10)[4 * 32 + 10], w.Background.Row(4 * 24 + 10)[4 * 32 + 10]);
}

TEST(Items, ItemBelowAnObstacleHasItsLowerHalfCovered) {
  TestWorld w;
  auto cells = yztest::OpenFloor();
  // Cells are indexed row first, so the wall goes at column 4, row 6, just below the item at
  // (4,5).
  cells[6][4] = '#';
  ASSERT_TRUE(w.Load(cells, {{KindCode::Paper, 0, 4, 5}}, {{KindCode::OfficeLady, 1, 1, 0}}));
  TBitmap wallOnly(512, 432);
  // Only the wall's upper part is drawn here, so a matching pixel shows the wall drawn over the
  // item and not under it.
  StageMap->At(4, 6)->DrawUpper(wallOnly);
  w.Tick();
  // Inside the item's lower half, which overlaps the wall's upper half.
  EXPECT_EQ(w.Frame.Row(6 * 24 + 10)[4 * 32 + 10], wallOnly.Row(6 * 24 + 10)[4 * 32 + 10]);
}

// After loading, only the Shortcake is on the grid. The three Tyaki and the Yunomi are held only
// in their slots until the chain reveals them.
TEST(ItemMap, SpecialsAreHiddenAfterLoadingAndRevealedInChain) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), kChain, {{KindCode::OfficeLady, 1, 1, 0}}));
  EXPECT_NE(ItemMap->At(3, 5), nullptr);
  for (int c = 5; c <= 8; ++c) EXPECT_EQ(ItemMap->At(c, 5), nullptr) << c;
  for (Item* t : ItemMap->TyakiSlots) EXPECT_NE(t, nullptr);
  EXPECT_NE(ItemMap->YunomiSlot, nullptr);

  // A score item that appeared on a Tyaki's cell makes way for it.
  ASSERT_TRUE(ItemMap->PlaceRecord(ChipCode{0, KindCode::ScoreItem}, nullptr, 6, 5));
  TakeWith(3, 5);
  EXPECT_EQ(Player->Score, 100);
  EXPECT_EQ(ItemMap->ShortcakeSlot, nullptr);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(ItemMap->At(5 + n, 5), ItemMap->TyakiSlots[n]);
  EXPECT_EQ(ItemMap->At(8, 5), nullptr);

  // Any order; the Yunomi shows only after the third.
  TakeWith(7, 5);
  TakeWith(5, 5);
  EXPECT_EQ(ItemMap->At(8, 5), nullptr);
  TakeWith(6, 5);
  EXPECT_EQ(ItemMap->At(8, 5), ItemMap->YunomiSlot);
  EXPECT_EQ(Player->Score, 100 + 3 * 150);
  // Four pickups each play the sound once: the Shortcake and the three Tyaki.
  EXPECT_EQ(Count(w.Backend.EffectsPlayed(), ".\\wav\\ItemGet2.wav"), 4);

  // The count is taken before the Yunomi, so an unchanged size shows that taking it plays nothing.
  size_t sounds = w.Backend.EffectsPlayed().size();
  TakeWith(8, 5);
  EXPECT_EQ(ActorList->Outcome, OutcomeCleared);
  EXPECT_EQ(Player->Score, 100 + 3 * 150 + 200);
  EXPECT_EQ(w.Backend.EffectsPlayed().size(), sounds);  // no sound
  EXPECT_EQ(ItemMap->YunomiSlot, nullptr);
}

// Taking at (5,5) finds nothing, because a hidden Tyaki cannot be taken. The world is then loaded
// with the chain again and then without it. All three special slots must end empty across both
// loads.
TEST(ItemMap, ReadingAnotherStageDeletesHiddenSpecialsOnce) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), kChain, {{KindCode::OfficeLady, 1, 1, 0}}));
  TakeWith(5, 5);  // nothing there: hidden
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), kChain, {{KindCode::OfficeLady, 1, 1, 0}}));
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 1, 1, 0}}));
  for (Item* t : ItemMap->TyakiSlots) EXPECT_EQ(t, nullptr);
  EXPECT_EQ(ItemMap->ShortcakeSlot, nullptr);
  EXPECT_EQ(ItemMap->YunomiSlot, nullptr);
}

TEST(ItemMap, PlaceRecordRules) {
  TestWorld w;
  struct Case {
    uint8_t kind, index;
    bool ok;
  };
  // The column moves on for each case, so every record lands on a free cell. Tyaki index 3 is
  // refused because there are only three Tyaki slots. Fire balls and floor chips cannot come from
  // a record.
  const Case cases[] = {
      {0x00, 0, true},
      {KindCode::Tyaki, 2, true},
      {KindCode::Tyaki, 3, false},
      {KindCode::Paper, 9, true},
      {KindCode::FireBall, 0, false},
      {KindCode::Floor, 0, false},
  };
  int column = 1;
  for (const Case& c : cases) {
    EXPECT_EQ(ItemMap->PlaceRecord(ChipCode{c.index, c.kind}, nullptr, column, 1), c.ok)
        << std::hex << int(c.kind) << " " << int(c.index);
    ++column;
  }
  // Column 2 still holds the Tyaki with index 2 from the table, so this cell is taken. Column 16
  // lies past the last column, 15.
  EXPECT_FALSE(ItemMap->PlaceRecord(ChipCode{0, KindCode::Paper}, nullptr, 2, 1));   // occupied
  EXPECT_FALSE(ItemMap->PlaceRecord(ChipCode{1, KindCode::Tyaki}, nullptr, 16, 1));  // off the grid
  EXPECT_TRUE(ItemMap->PlaceRecord(ChipCode{0, KindCode::Shortcake}, nullptr, 1, 2));
  // There is one Shortcake slot and one Yunomi slot, so a second of either is refused even on a
  // free cell.
  EXPECT_FALSE(ItemMap->PlaceRecord(ChipCode{1, KindCode::Shortcake}, nullptr, 2, 2));
  EXPECT_TRUE(ItemMap->PlaceRecord(ChipCode{0, KindCode::Yunomi}, nullptr, 3, 2));
  EXPECT_FALSE(ItemMap->PlaceRecord(ChipCode{0, KindCode::Yunomi}, nullptr, 4, 2));
}

// Traced with 14 points to an item: 13 makes nothing; one more makes an item and leaves 0. Then 30
// makes one item and keeps 16. Then adding 0 spends 14 of those 16 and leaves 2. So a call makes
// at most one item and keeps the rest.
TEST(SpawnPoints, FourteenPointsBuyOneScoreItem) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 1, 1, 0}}));
  auto scoreItems = [] {
    int n = 0;
    for (int c = 0; c < 16; ++c)
      for (int r = 0; r < 16; ++r) {
        Item* it = ItemMap->At(c, r);
        if (it) {
          EXPECT_EQ(it->Chip.Kind, KindCode::ScoreItem);
          // Items are only made on inner cells, never in the outer ring of the 16 by 16 grid.
          EXPECT_TRUE(c >= 1 && c <= 14 && r >= 1 && r <= 14);
        }
        n += it != nullptr;
      }
    return n;
  };
  ItemMap->AddSpawnPoints(13);
  EXPECT_EQ(scoreItems(), 0);
  ItemMap->AddSpawnPoints(1);
  EXPECT_EQ(scoreItems(), 1);
  EXPECT_EQ(ItemMap->SpawnPoints, 0);
  EXPECT_EQ(Count(w.Backend.EffectsPlayed(), ".\\wav\\ItemSet.wav"), 1);
  ItemMap->AddSpawnPoints(30);
  EXPECT_EQ(scoreItems(), 2);
  EXPECT_EQ(ItemMap->SpawnPoints, 16);
  ItemMap->AddSpawnPoints(0);
  EXPECT_EQ(scoreItems(), 3);
  EXPECT_EQ(ItemMap->SpawnPoints, 2);

  // From tick 2400 no item is made: 2 + 20 + 20 points pile up to 42.
  StageTicks = 2400;
  ItemMap->AddSpawnPoints(20);
  ItemMap->AddSpawnPoints(20);
  EXPECT_EQ(scoreItems(), 3);
  EXPECT_EQ(ItemMap->SpawnPoints, 42);
}

TEST(SpawnPoints, ValueClassFollowsTheStageTime) {
  // The class drops one step for every 600 ticks, from 3 at the start to 0 between 1800 and 2399.
  const int table[][2] = {{0, 3}, {599, 3}, {600, 2}, {1199, 2}, {1200, 1}, {1799, 1}, {1800, 0}, {2399, 0}};
  for (const auto& t : table) {
    // Each row uses a new world, so the one item found is the one just made.
    TestWorld w;
    ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 1, 1, 0}}));
    StageTicks = t[0];
    ItemMap->AddSpawnPoints(14);
    int found = -1;
    for (int c = 0; c < 16; ++c)
      for (int r = 0; r < 16; ++r)
        if (Item* it = ItemMap->At(c, r)) found = it->Chip.Index;
    EXPECT_EQ(found, t[1]) << "tick " << t[0];
  }
}

TEST(SpawnPoints, CrowdedStageGivesUpTheSpawnAndKeepsThePoints) {
  TestWorld w;
  // Everything is wall except (3,3), which the paper and the player fill, and column 12, row 9.
  // That leaves one free inner cell.
  std::vector<std::string> cells(16, std::string(16, '#'));
  cells[3][3] = '.';
  cells[9][12] = '.';
  ASSERT_TRUE(w.Load(cells, {{KindCode::Paper, 0, 3, 3}}, {{KindCode::OfficeLady, 3, 3, 0}}));
  // One free inner cell left: found even if the random draws miss it.
  ItemMap->AddSpawnPoints(14);
  ASSERT_NE(ItemMap->At(12, 9), nullptr);
  EXPECT_EQ(ItemMap->SpawnPoints, 0);
  // None left: nothing is made, the points stay, the call returns.
  ItemMap->AddSpawnPoints(20);
  EXPECT_EQ(ItemMap->SpawnPoints, 20);
  // The sound was played only once: the give-up at 718 was silent.
  EXPECT_EQ(Count(w.Backend.EffectsPlayed(), ".\\wav\\ItemSet.wav"), 1);
}

TEST(FireBalls, DroppedOnlyOnAnEmptyCellAndRevealingATyakiGivesTheFireBack) {
  TestWorld w;
  // The first GhostMan stands on the hidden first Tyaki's cell, which looks empty. The second
  // stands on the Shortcake.
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), kChain,
                     {{KindCode::OfficeLady, 1, 1, 0}, {KindCode::GhostMan, 5, 5, 0}, {KindCode::GhostMan, 3, 5, 0}}));
  auto* onTyakiCell = static_cast<GhostMan*>(ActorList->Others[0].get());
  auto* onShortcake = static_cast<GhostMan*>(ActorList->Others[1].get());
  EXPECT_FALSE(ItemMap->DropFireBall(onShortcake->Column, onShortcake->Row, onShortcake));
  ASSERT_TRUE(ItemMap->DropFireBall(onTyakiCell->Column, onTyakiCell->Row, onTyakiCell));
  EXPECT_EQ(ItemMap->At(5, 5)->Chip.Kind, KindCode::FireBall);
  onTyakiCell->FireReady = 0;
  // Revealing the Tyaki puts it in place of the fire ball, and the fire ball's owner gets its fire
  // back, from 0 to 1.
  TakeWith(3, 5);
  EXPECT_EQ(ItemMap->At(5, 5), ItemMap->TyakiSlots[0]);
  EXPECT_EQ(onTyakiCell->FireReady, 1);
}
