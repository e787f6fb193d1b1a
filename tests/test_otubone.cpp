// The hunter's lanes, wind-up, rush and cooldown.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "characters/OfficeLady.h"
#include "enemies/Otubone.h"
#include "objects/RootObject.h"
#include "stage/MzActorList.h"
#include "support/TestWorld.h"

using yztest::ActorSpec;
using yztest::TestWorld;

namespace {

// Loads the open floor, or the given cells, with the player facing up at player and a hunter at
// hunter with the given facing, plus any extra actors, and returns the hunter from the actor map.
Otubone* LoadHunter(TestWorld& w, GridPoint player, GridPoint hunter, int facing,
                    const std::vector<std::string>& cells = yztest::OpenFloor(), std::vector<ActorSpec> more = {}) {
  std::vector<ActorSpec> actors{{KindCode::OfficeLady, player.x, player.y, AngleUp},
                                {KindCode::Otubone, hunter.x, hunter.y, facing}};
  actors.insert(actors.end(), more.begin(), more.end());
  EXPECT_TRUE(w.Load(cells, {}, actors));
  // dynamic_cast gives null when the cell holds something other than an Otubone, which callers
  // assert against.
  return dynamic_cast<Otubone*>(ActorMap->At(hunter));
}

TEST(Otubone, PlayerInLaneLooksThreeCellsWideUpToTheFirstWall) {
  std::vector<std::string> wall = yztest::OpenFloor();
  // Rows are indexed first, so this walls cell (5,6): it lies between the hunter at (5,8) and a
  // player at (5,3), but is farther than (4,7).
  wall[6][5] = '#';
  struct Case {
    const char* name;
    std::vector<std::string> cells;
    GridPoint player;
    Angle d;
    bool expected;
  };
  // The hunter stands at (5,8).
  for (const Case& c :
       {Case{"straight north", yztest::OpenFloor(), {5, 3}, AngleUp, true},
        Case{"beside the lane", yztest::OpenFloor(), {6, 3}, AngleUp, true},
        Case{"two aside", yztest::OpenFloor(), {7, 3}, AngleUp, false},
        Case{"wrong way", yztest::OpenFloor(), {5, 3}, AngleDown, false},
        Case{"eight cells", yztest::OpenFloor(), {13, 9}, AngleRight, true},
        Case{"nine cells", yztest::OpenFloor(), {14, 8}, AngleRight, false},
        Case{"wall first", wall, {5, 3}, AngleUp, false}, Case{"before the wall", wall, {4, 7}, AngleUp, true}}) {
    TestWorld w;
    Otubone* o = LoadHunter(w, c.player, {5, 8}, AngleDown, c.cells);
    ASSERT_NE(o, nullptr) << c.name;
    // The lane is the hunter's column or row plus one on each side, eight cells long, so (13,9),
    // eight cells east and one row off, counts while (14,8), nine cells east, does not.
    EXPECT_EQ(o->PlayerInLane(c.d, 8), c.expected) << c.name;
  }
}

TEST(Otubone, RushesOnlyWhenThePlayerIsAtMostOneCellOffItsLine) {
  struct Case {
    GridPoint player;
    int rushes;  // out of 10 seeds
  };
  for (const Case& c : {Case{{6, 2}, 10}, Case{{7, 2}, 0}, Case{{12, 9}, 10}, Case{{12, 10}, 0}}) {
    int rushes = 0;
    // The outcome must not depend on the seed: a player one cell off the line draws a rush on all
    // ten seeds, and two cells off draws none.
    for (uint64_t seed = 1; seed <= 10; ++seed) {
      TestWorld w(seed);
      Otubone* o = LoadHunter(w, c.player, {5, 8}, AngleDown);
      o->Decide(w.Frame);
      if (std::string(o->StateName()) == "RushWindUp") ++rushes;
    }
    EXPECT_EQ(rushes, c.rushes) << c.player.x << "," << c.player.y;
  }
}

TEST(Otubone, RushesACellEveryFourTicksAndStopsInFrontOfAnActor) {
  TestWorld w;
  // The player at (9,5) in its row; a doll at (7,5) in between.
  Otubone* o = LoadHunter(w, {9, 5}, {2, 5}, AngleUp, yztest::OpenFloor(), {{KindCode::DummyDoll, 7, 5, 0}});
  // This decision counts as tick 1, and the hunter turns to face the player in its row before
  // winding up.
  o->Decide(w.Frame);
  EXPECT_EQ(o->Facing, AngleRight);
  EXPECT_STREQ(o->StateName(), "RushWindUp");
  EXPECT_EQ(o->Frame, 32);
  for (int t = 2; t <= 8; ++t) {
    w.Tick();
    // Through the wind-up the hunter stays drawn at column 2, but on tick 8 it already claims cell
    // (3,5).
    EXPECT_EQ(o->Cell(), t < 8 ? GridPoint(2, 5) : GridPoint(3, 5)) << "tick " << t;
    EXPECT_EQ(o->PixelX, 2 * CellWidth);
  }
  EXPECT_STREQ(o->StateName(), "Rush");
  EXPECT_EQ(o->RushCooldown, 6);
  for (int t = 9; t <= 24; ++t) {
    w.Tick();
    // Eight pixels a tick, reaching 6 * CellWidth at tick 24, means CellWidth is 32 and a cell is
    // crossed every four ticks.
    EXPECT_EQ(o->PixelX, 2 * CellWidth + 8 * (t - 8)) << "tick " << t;
    // The column leads the pixels by one cell: at tick 12 the column is 4 while PixelX is 96,
    // three cells. The doll at (7,5) caps the column at 6.
    const int cell = 3 + (t - 8) / 4;
    EXPECT_EQ(o->Column, std::min(cell, 6)) << "tick " << t;
    EXPECT_STREQ(o->StateName(), t < 24 ? "Rush" : "Decide") << "tick " << t;
  }
  EXPECT_EQ(o->Cell(), GridPoint(6, 5));
  EXPECT_EQ(o->PixelX, 6 * CellWidth);
  EXPECT_EQ(o->Frame, AngleRight * 4);
  EXPECT_EQ(ActorMap->At(6, 5), o);
}

TEST(Otubone, AWindUpIntoAnOccupiedCellEndsWithoutMoving) {
  TestWorld w;
  Otubone* o = LoadHunter(w, {9, 5}, {2, 5}, AngleRight, yztest::OpenFloor(), {{KindCode::DummyDoll, 7, 9, 0}});
  o->RushCooldown = 0;
  o->Decide(w.Frame);
  ASSERT_STREQ(o->StateName(), "RushWindUp");
  // Moving the doll into (3,5) after the wind-up has begun blocks the first cell the rush would
  // enter.
  ActorMap->At(7, 9)->PlaceAt(3, 5, 0);
  w.Ticks(7);
  EXPECT_STREQ(o->StateName(), "Decide");
  EXPECT_EQ(o->Cell(), GridPoint(2, 5));
  EXPECT_EQ(o->Frame, AngleRight * 4);
  // A rush that never moves leaves the cooldown at 0, unlike the 6 set once a rush starts.
  EXPECT_EQ(o->RushCooldown, 0);
}

TEST(Otubone, CooldownCountsOnlyDecisionsTakenWhileThePlayerIsTargetable) {
  TestWorld w;
  Otubone* o = LoadHunter(w, {10, 5}, {2, 5}, AngleRight);
  o->RushCooldown = 6;
  auto decide = [&] {
    // Putting the hunter back before each decision keeps its place, facing and distance to the
    // player the same every time.
    o->PlaceAt(2, 5, AngleRight);
    o->Decide(w.Frame);
  };
  // While the player blinks she is not targetable, so these decisions leave the cooldown
  // untouched.
  Player->BlinkTicks = 40;
  for (int i = 0; i < 10; ++i) {
    decide();
    EXPECT_EQ(o->RushCooldown, 6);
    EXPECT_STRNE(o->StateName(), "RushWindUp");
  }
  Player->BlinkTicks = 0;
  // Each decision with a targetable player takes one off the cooldown, so 6 falls to 0 over six
  // decisions with no rush.
  for (int i = 5; i >= 0; --i) {
    decide();
    EXPECT_EQ(o->RushCooldown, i);
    EXPECT_STRNE(o->StateName(), "RushWindUp");
  }
  // Only this seventh decision, with the cooldown at 0, starts a rush.
  decide();
  EXPECT_STREQ(o->StateName(), "RushWindUp");
}

TEST(Otubone, RunsThroughThePlayersCellAndHurtsHer) {
  TestWorld w;
  Otubone* o = LoadHunter(w, {6, 5}, {2, 5}, AngleRight);
  Player->Facing = AngleUp;
  o->Decide(w.Frame);
  ASSERT_STREQ(o->StateName(), "RushWindUp");
  // Ticks until the hunter is back to deciding, giving up after 60 ticks.
  for (int t = 0; t < 60 && std::string(o->StateName()) != "Decide"; ++t) w.Tick();
  // The rush carries on through the player's cell at (6,5) and stops only at (14,5).
  EXPECT_EQ(o->Cell(), GridPoint(14, 5));
  // Being run through costs the player life, leaving her with 2.
  EXPECT_EQ(Player->Life, 2);
}

}  // namespace
