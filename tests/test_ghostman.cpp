// The ghost's casting and the fire it lays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/OfficeLady.h"
#include "enemies/GhostMan.h"
#include "objects/FireBall.h"
#include "objects/RootObject.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "support/TestWorld.h"

using yztest::ItemSpec;
using yztest::TestWorld;

namespace {

// Two corridors crossing at (5,5); everything else is wall.
std::vector<std::string> Crossing() {
  // Every row is wall except column 5, rows 0 and 15 are solid wall, and row 5 is open from column
  // 1 to column 14.
  std::vector<std::string> cells(16, "#####.##########");
  cells[0] = cells[15] = std::string(16, '#');
  cells[5] = "#..............#";
  return cells;
}

// A one-cell pocket at (5,3): a ghost there can only turn.
const std::vector<std::string> kPocket = {"################", "################", "################",
                                          "#####.##########"};

GhostMan* LoadGhost(TestWorld& w, const std::vector<std::string>& cells, int column, int row,
                    const std::vector<ItemSpec>& items = {}) {
  // The player stands in the row-5 corridor facing the wall, and the ghost faces direction 1.
  EXPECT_TRUE(w.Load(cells, items, {{KindCode::OfficeLady, 1, 5, AngleLeft}, {KindCode::GhostMan, column, row, 1}}));
  // Returns null if the actor at that cell is not a ghost.
  return dynamic_cast<GhostMan*>(ActorMap->At(column, row));
}

// Decisions over many seeds; how many of them started a cast.
int CastsOver(const std::vector<std::string>& cells, int column, int row, const std::vector<ItemSpec>& items,
              int fireReady) {
  // Thirty worlds, each making one decision from the same start, differing only in seed.
  int casts = 0;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    TestWorld w(seed);
    GhostMan* g = LoadGhost(w, cells, column, row, items);
    // FireReady is 1 while the ghost holds its fire and 0 while a fire is laid.
    g->FireReady = fireReady;
    g->Decide(w.Frame);
    if (std::string(g->StateName()) == "CastFire") ++casts;
  }
  return casts;
}

TEST(GhostMan, CastsOnAboutHalfItsDecisionsAtACrossingWithItsFireInHand) {
  // Between 6 and 24 casts out of 30 allows for a rate of about one half.
  const int casts = CastsOver(Crossing(), 5, 5, {}, 1);
  EXPECT_GT(casts, 5);
  EXPECT_LT(casts, 25);
}

TEST(GhostMan, NeverCastsInACorridorOnAnItemOrWithItsFireOut) {
  // (8,5) lies inside the horizontal corridor, away from the junction at column 5.
  EXPECT_EQ(CastsOver(Crossing(), 8, 5, {}, 1), 0) << "corridor";
  EXPECT_EQ(CastsOver(Crossing(), 5, 5, {{KindCode::Paper, 0, 5, 5}}, 1), 0) << "item on its cell";
  EXPECT_EQ(CastsOver(Crossing(), 5, 5, {}, 0), 0) << "fire still out";
}

TEST(GhostMan, CountsCellsOffTheGridAsBlocked) {
  struct Case {
    int column, row;
    bool crossing;
  };
  // A floor without a wall ring.
  TestWorld w;
  ASSERT_TRUE(w.Load(std::vector<std::string>(16, std::string(16, '.')), {},
                     {{KindCode::OfficeLady, 8, 8, 0}, {KindCode::GhostMan, 3, 3, 0}}));
  auto* g = dynamic_cast<GhostMan*>(ActorMap->At(3, 3));
  for (const Case& c :
       {Case{0, 5, true}, Case{0, 0, false}, Case{15, 15, false}, Case{7, 15, true}, Case{7, 7, false}}) {
    // The same ghost is moved to each cell in turn.
    g->PlaceAt(c.column, c.row, 0);
    EXPECT_EQ(g->AtCrossing(), c.crossing) << c.column << "," << c.row;
  }
}

TEST(GhostMan, LaysItsFireOnTheTwentyEighthTickOfTheCast) {
  TestWorld w;
  GhostMan* g = LoadGhost(w, Crossing(), 5, 5);
  g->Step = 0;
  // 32 is the first casting picture.
  g->Frame = 32;
  g->State = &GhostMan::CastFire;
  for (int t = 1; t < 28; ++t) {
    w.Tick();
    ASSERT_STREQ(g->StateName(), "CastFire") << "tick " << t;
    ASSERT_EQ(ItemMap->At(5, 5), nullptr) << "tick " << t;
    // The picture advances once every four ticks; for example, tick 27 shows 32 + 6 = 38.
    EXPECT_EQ(g->Frame, 32 + t / 4) << "tick " << t;
  }
  w.Tick();
  EXPECT_STREQ(g->StateName(), "Decide");
  auto* fire = dynamic_cast<FireBall*>(ItemMap->At(5, 5));
  ASSERT_NE(fire, nullptr);
  // The fire records the ghost as its thrower, and the ghost's fire is counted as out.
  EXPECT_EQ(fire->Thrower, g);
  EXPECT_EQ(g->FireReady, 0);
  EXPECT_EQ(g->Cell(), GridPoint(5, 5));
}

TEST(GhostMan, AnInterruptedCastLaysNoFire) {
  TestWorld w;
  GhostMan* g = LoadGhost(w, Crossing(), 5, 5);
  g->Step = 0;
  g->Frame = 32;
  g->State = &GhostMan::CastFire;
  w.Ticks(20);
  // Knocking it 20 ticks into the cast stops the cast, so the fire is never laid during the 64
  // ticks that follow.
  g->Knocked();
  EXPECT_STREQ(g->StateName(), "Dizzy");
  for (int t = 0; t < 64; ++t) {
    w.Tick();
    ASSERT_EQ(ItemMap->At(g->Cell()), nullptr);
  }
  EXPECT_EQ(g->FireReady, 1);
}

TEST(GhostMan, CastsOnItsOwnInPlayAndNeverHasTwoFiresOut) {
  TestWorld w(11);
  GhostMan* g = LoadGhost(w, Crossing(), 5, 5);
  int laid = 0;
  for (int t = 0; t < 3000; ++t) {
    const int before = g->FireReady;
    w.Tick();
    int fires = 0;
    // Scans the whole grid each tick, so one fire at most can be out at a time, and exactly one
    // while FireReady is 0.
    for (int c = 0; c < 16; ++c)
      for (int r = 0; r < 16; ++r)
        if (dynamic_cast<FireBall*>(ItemMap->At(c, r))) ++fires;
    ASSERT_LE(fires, 1);
    EXPECT_EQ(fires, 1 - g->FireReady) << "tick " << t;
    // Counting changes from 1 to 0 shows that fires went out and the ghost cast again.
    if (before == 1 && g->FireReady == 0) ++laid;
  }
  EXPECT_GT(laid, 1);
}

TEST(FireBall, GoesOutAfterTwoHundredTicksAndGivesTheFireBack) {
  TestWorld w;
  // In the pocket the ghost cannot walk away from the fire it has laid.
  GhostMan* g = LoadGhost(w, kPocket, 5, 3);
  // Starting the stage clock at 1000 puts the expiry at 1000 + 200 = 1200.
  StageTicks = 1000;
  ASSERT_TRUE(ItemMap->DropFireBall(g->Column, g->Row, g));
  g->FireReady = 0;
  auto* fire = dynamic_cast<FireBall*>(ItemMap->At(5, 3));
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->Chip.Kind, KindCode::FireBall);
  EXPECT_EQ(fire->ExpiresAt, 1200);
  // The fire survives through tick 1199 and is gone on tick 1200, when the fire returns to the
  // ghost.
  while (StageTicks < 1199) {
    w.Tick();
    ASSERT_NE(ItemMap->At(5, 3), nullptr) << "tick " << StageTicks;
    ASSERT_EQ(g->FireReady, 0);
  }
  w.Tick();
  EXPECT_EQ(StageTicks, 1200);
  EXPECT_EQ(ItemMap->At(5, 3), nullptr);
  EXPECT_EQ(g->FireReady, 1);
}

TEST(FireBall, BurnsThePlayerUnlessSheBlinksAndGoesOutEitherWay) {
  struct Case {
    int blink;
    int lifeAfter;
  };
  for (const Case& c : {Case{0, 2}, Case{20, 3}}) {
    TestWorld w;
    GhostMan* g = LoadGhost(w, kPocket, 5, 3);
    // The ghost lays the fire where it stands; the player then reaches
    // that cell.
    ASSERT_TRUE(ItemMap->DropFireBall(g->Column, g->Row, g));
    g->FireReady = 0;
    // The player is put straight onto the fire's cell, and TakeAt applies whatever lies under her.
    Player->Column = 5;
    Player->Row = 3;
    Player->BlinkTicks = c.blink;
    ItemMap->TakeAt(Player);
    // With blink 0 she loses one heart (3 to 2); with blink 20 she keeps all three. Either way the
    // fire is removed and returned to the ghost.
    EXPECT_EQ(Player->Life, c.lifeAfter) << "blink " << c.blink;
    EXPECT_EQ(ItemMap->At(5, 3), nullptr) << "blink " << c.blink;
    EXPECT_EQ(g->FireReady, 1) << "blink " << c.blink;
  }
}

}  // namespace
