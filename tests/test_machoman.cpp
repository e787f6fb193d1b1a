// The strongman's guard: when he raises it, how long he holds it, and what
// it does to a dash and to a glide.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "characters/OfficeLady.h"
#include "enemies/MachoMan.h"
#include "objects/RootObject.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "support/TestWorld.h"

using yztest::TestWorld;

namespace {

// Loads the player and the strongman at the given cells and facings, then finds him again through
// the actor map at his cell; the dynamic_cast yields null if something other than a strongman
// stands there.
MachoMan* LoadMacho(TestWorld& w, GridPoint player, int playerFacing, GridPoint macho, int machoFacing,
                    const std::vector<std::string>& cells = yztest::OpenFloor()) {
  // EXPECT rather than ASSERT because the helper returns a value; a failed load is still reported.
  EXPECT_TRUE(w.Load(
      cells, {},
      {{KindCode::OfficeLady, player.x, player.y, playerFacing}, {KindCode::MachoMan, macho.x, macho.y, machoFacing}}));
  return dynamic_cast<MachoMan*>(ActorMap->At(macho));
}

// Counts how many of 24 fresh worlds, seeded 1 to 24, leave him in GuardRaise after one Decide, so
// a chance-based choice can be checked against a range instead of one outcome. The player always
// faces up and he faces down.
int GuardsOver(GridPoint player, GridPoint macho, const std::vector<std::string>& cells, bool dashing = false) {
  int guards = 0;
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    TestWorld w(seed);
    MachoMan* m = LoadMacho(w, player, AngleUp, macho, AngleDown, cells);
    // Dash is set before Decide so the cases can test how he answers a dashing player.
    if (dashing) Player->State = &OfficeLady::Dash;
    m->Decide(w.Frame);
    if (std::string(m->StateName()) == "GuardRaise") ++guards;
  }
  return guards;
}

TEST(MachoMan, WhenToRaiseTheGuard) {
  std::vector<std::string> wall = yztest::OpenFloor();
  // Rows are indexed by y and then by x, so the wall stands at (8, 5), between him at (5, 5) and
  // the dashing player at (11, 5).
  wall[5][8] = '#';
  struct Case {
    const char* name;
    GridPoint player;
    std::vector<std::string> cells;
    bool dashing;
    // Bounds on the count: 24 and 24 means every seed raises, 0 and 0 means none does.
    int low, high;  // guards out of 24 decisions
  };
  // With him at (5, 5), (5, 13) is eight cells down his column and (5, 14) is nine, so a dash
  // draws the guard at eight cells but not at nine; a walking player four cells off in line draws
  // it on some seeds only.
  for (const Case& c : {Case{"next cell in line", {6, 5}, yztest::OpenFloor(), false, 24, 24},
                        Case{"dashing toward him", {11, 5}, yztest::OpenFloor(), true, 24, 24},
                        Case{"in line, walking", {9, 5}, yztest::OpenFloor(), false, 1, 16},
                        Case{"not in line", {9, 6}, yztest::OpenFloor(), false, 0, 0},
                        Case{"eight cells, dashing", {5, 13}, yztest::OpenFloor(), true, 24, 24},
                        Case{"nine cells, dashing", {5, 14}, yztest::OpenFloor(), true, 0, 0},
                        Case{"behind a wall", {11, 5}, wall, true, 0, 0}}) {
    const int guards = GuardsOver(c.player, {5, 5}, c.cells, c.dashing);
    EXPECT_GE(guards, c.low) << c.name;
    EXPECT_LE(guards, c.high) << c.name;
  }
}

TEST(MachoMan, RaisesForTwentyFiveTicksAndHoldsAtLeastFortyEight) {
  TestWorld w;
  // The player six cells off in his row: not near enough to keep the guard.
  MachoMan* m = LoadMacho(w, {11, 5}, AngleUp, {5, 5}, AngleDown);
  Player->State = &OfficeLady::Dash;
  m->Decide(w.Frame);
  // Back to Idle after the decision, so the ticks that follow measure a guard that nothing renews.
  Player->State = &OfficeLady::Idle;
  EXPECT_EQ(m->Frame, 16);
  std::string states;
  // The Decide call counts as tick 1: ticks 1 to 24 raise the guard, 25 to 72 (48 ticks) hold it,
  // and 73 is the first Decide again.
  for (int t = 2; t <= 73; ++t) {
    w.Tick();
    const std::string s = m->StateName();
    if (t < 25) {
      EXPECT_EQ(s, "GuardRaise") << "tick " << t;
    } else if (t == 25) {
      EXPECT_EQ(s, "GuardHold");
      EXPECT_EQ(m->Frame, 22);
    } else if (t < 73) {
      EXPECT_EQ(s, "GuardHold") << "tick " << t;
      EXPECT_GE(m->Frame, 23);
      EXPECT_LE(m->Frame, 28);
      EXPECT_TRUE(m->CanPushOff());
      EXPECT_FALSE(m->IsIntangible());
    } else {
      EXPECT_EQ(s, "Decide") << "tick " << t;
      EXPECT_EQ(m->Frame, AngleDown * 4);
    }
  }
  EXPECT_EQ(m->Facing, AngleDown);
  EXPECT_EQ(m->Cell(), GridPoint(5, 5));
}

TEST(MachoMan, AHeldGuardThrowsADashBackOneCell) {
  TestWorld w;
  // Putting him straight into GuardHold at frame 23 with Step 0 skips the raise, so the guard is
  // already held when she arrives.
  MachoMan* m = LoadMacho(w, {1, 5}, AngleRight, {8, 5}, AngleLeft);
  m->Step = 0;
  m->Frame = 23;
  m->State = &MachoMan::GuardHold;
  // Z held for 12 ticks and then let go; the loop below waits for the player to become the dasher.
  w.Backend.SetKey(plat::VK_Z, true);
  w.Ticks(12);
  w.Backend.SetKey(plat::VK_Z, false);
  // Each wait is capped at 60 ticks, so a dash that never starts or never ends fails the assertion
  // instead of hanging.
  for (int t = 0; t < 60 && ActorList->Dasher == nullptr; ++t) w.Tick();
  ASSERT_EQ(ActorList->Dasher, Player);
  for (int t = 0; t < 60 && ActorList->Dasher != nullptr; ++t) w.Tick();
  EXPECT_EQ(ActorList->Dasher, nullptr);
  EXPECT_STREQ(Player->StateName(), "Idle");
  // She is thrown back one cell from (8, 5) to (7, 5) and left aligned on that cell's pixel
  // boundary.
  EXPECT_EQ(Player->Cell(), GridPoint(7, 5));
  EXPECT_EQ(Player->PixelX, 7 * CellWidth);
  EXPECT_STREQ(m->StateName(), "GuardHold");
  EXPECT_EQ(m->Cell(), GridPoint(8, 5));
  EXPECT_EQ(m->Front, nullptr);
  EXPECT_EQ(m->Rear, nullptr);
  EXPECT_EQ(Player->Front, nullptr);
  EXPECT_EQ(ItemMap->SpawnPoints, 4);
  auto fx = w.Backend.EffectsPlayed();
  EXPECT_EQ(std::count(fx.begin(), fx.end(), ".\\wav\\crush2.wav"), 1);
}

TEST(MachoMan, AHeldGuardThrowsBackAWholeChain) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {},
                     {{KindCode::OfficeLady, 1, 5, AngleRight},
                      {KindCode::OfficeWorker, 3, 5, AngleUp},
                      {KindCode::MachoMan, 9, 5, AngleLeft}}));
  auto* m = dynamic_cast<MachoMan*>(ActorMap->At(9, 5));
  Actor* worker = ActorMap->At(3, 5);
  // A huge WaitTicks keeps the worker in place at (3, 5) on the dash line until she reaches him.
  worker->WaitTicks = 100000;
  m->Step = 0;
  m->Frame = 23;
  m->State = &MachoMan::GuardHold;
  w.Backend.SetKey(plat::VK_Z, true);
  w.Ticks(14);
  w.Backend.SetKey(plat::VK_Z, false);
  bool carried = false;
  for (int t = 0; t < 80; ++t) {
    w.Tick();
    carried = carried || std::string(worker->StateName()) == "Carried";
    // Stops once the worker has been seen carried and the dash is over, or after 80 ticks.
    if (carried && ActorList->Dasher == nullptr) break;
  }
  ASSERT_TRUE(carried);
  EXPECT_STREQ(worker->StateName(), "Dizzy");
  EXPECT_EQ(worker->Cell(), GridPoint(8, 5));
  EXPECT_EQ(ActorMap->At(8, 5), worker);
  EXPECT_EQ(Player->Cell(), GridPoint(7, 5));
  EXPECT_STREQ(m->StateName(), "GuardHold");
  EXPECT_EQ(ItemMap->SpawnPoints, 4);
}

// A gliding player's cell already names the cell she glides into, his.
TEST(MachoMan, AGlideIntoHisGuardMakesHimDizzyOnHerCellWithoutASound) {
  TestWorld w;
  // Both stand on (8, 5) because a gliding player's cell is the cell she enters.
  MachoMan* m = LoadMacho(w, {8, 5}, AngleRight, {8, 5}, AngleUp);
  m->State = &MachoMan::GuardHold;
  // The 3-pixel nudge shows that the bump snaps him back to his cell's pixel boundary.
  m->PixelX += 3;
  w.Backend.ClearRecords();
  // false means he is not pushed on: he stays in his cell, turns to face her and is left dizzy.
  EXPECT_FALSE(m->BumpedBy(Player, AngleRight));
  EXPECT_EQ(m->Cell(), GridPoint(8, 5));
  EXPECT_EQ(m->PixelX, 8 * CellWidth);
  EXPECT_EQ(ActorMap->At(8, 5), m);
  EXPECT_EQ(ActorMap->At(9, 5), nullptr);
  EXPECT_EQ(m->Facing, AngleLeft);
  EXPECT_STREQ(m->StateName(), "Dizzy");
  EXPECT_TRUE(w.Backend.EffectsPlayed().empty());
}

TEST(MachoMan, AGlideWithoutGuardPushesHimOnLikeAnyEnemy) {
  TestWorld w;
  MachoMan* m = LoadMacho(w, {8, 5}, AngleRight, {8, 5}, AngleUp);
  m->State = &MachoMan::Decide;
  w.Backend.ClearRecords();
  // true means the glide pushed him one cell on, to (9, 5), with the crush sound played once.
  EXPECT_TRUE(m->BumpedBy(Player, AngleRight));
  EXPECT_EQ(m->Cell(), GridPoint(9, 5));
  EXPECT_EQ(m->Facing, AngleLeft);
  EXPECT_STREQ(m->StateName(), "Dizzy");
  EXPECT_EQ(w.Backend.EffectsPlayed(), std::vector<std::string>{".\\wav\\crush2.wav"});
}

}  // namespace
