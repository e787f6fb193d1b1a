// What every walking enemy shares (cell moves, dizziness, being carried and
// crushed by a dash), and the choices of the office worker and the bosses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "characters/OfficeLady.h"
#include "enemies/Boss.h"
#include "enemies/GhostMan.h"
#include "enemies/MachoMan.h"
#include "enemies/OfficeWorker.h"
#include "enemies/Otubone.h"
#include "objects/RootObject.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "support/TestWorld.h"

using yztest::ActorSpec;
using yztest::TestWorld;

namespace {

// The player waits in the top-left corner, facing the wall; the enemy
// stands at (column, row).
Actor* LoadWith(TestWorld& w, uint8_t kind, int column, int row, int facing,
                const std::vector<std::string>& cells = yztest::OpenFloor(), std::vector<ActorSpec> more = {}) {
  // The player is always the first actor, in the corner cell (1,1), and the enemy under test is
  // second, so the extra actors from `more` are placed after both.
  std::vector<ActorSpec> actors{{KindCode::OfficeLady, 1, 1, AngleUp}, {kind, column, row, facing}};
  actors.insert(actors.end(), more.begin(), more.end());
  // The load uses EXPECT_TRUE rather than ASSERT_TRUE, so a failed load is recorded and the helper
  // still goes on to look up the cell.
  EXPECT_TRUE(w.Load(cells, {}, actors));
  // Returns whatever the actor map holds at the enemy's cell, which is null if nothing was placed
  // there; callers check this with ASSERT_NE where it matters.
  return ActorMap->At(column, row);
}

// Checks the actor's real class with dynamic_cast, so asking for the wrong kind records a test
// failure and yields null.
template <class E>
E* As(Actor* a) {
  auto* e = dynamic_cast<E*>(a);
  EXPECT_NE(e, nullptr);
  return e;
}

// One row of constants per walking kind. Every parameterised test below compares the enemy's
// behaviour against its row.
struct KindCase {
  uint8_t kind;
  const char* name;
  int ticksPerCell;
  const char* walkPictures;  // walking picture f after each tick of a move
  int dizzyTicks;
  int crushValue;
  bool dizzyDropsRoute;
};

// Each walkPictures string has one digit per tick, so its length equals ticksPerCell: 11 for the
// worker and the ghost, 9 for both bosses, 13 for the macho man and 8 for the otubone.
const KindCase kKinds[] = {
    {KindCode::OfficeWorker, "OfficeWorker", 11, "00111222330", 80, 2, false},
    {KindCode::GhostMan, "GhostMan", 11, "00111222330", 64, 2, false},
    {KindCode::Boss, "Boss", 9, "111223330", 80, 3, true},
    {KindCode::LassBoss, "LassBoss", 9, "111223330", 72, 3, true},
    {KindCode::MachoMan, "MachoMan", 13, "0111222333000", 56, 4, true},
    {KindCode::Otubone, "Otubone", 8, "01122330", 64, 4, false},
};

class EachKind : public ::testing::TestWithParam<KindCase> {};

// Lets gtest print a failing case as the kind's name instead of the raw bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

TEST_P(EachKind, StartsWaitingWithItsConstants) {
  const KindCase& k = GetParam();
  TestWorld w;
  Actor* e = LoadWith(w, k.kind, 7, 7, AngleDown);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->KindName(), k.name);
  EXPECT_STREQ(e->StateName(), "Wait");
  EXPECT_EQ(e->Chip.Kind, k.kind);
  EXPECT_EQ(e->CrushValue, k.crushValue);
  // The initial wait is drawn from 0 to 7 ticks.
  EXPECT_GE(e->WaitTicks, 0);
  EXPECT_LT(e->WaitTicks, 8);
  // Every kind shares the same hit box inside its cell.
  EXPECT_EQ(e->HitBox.Left, 4);
  EXPECT_EQ(e->HitBox.Top, 3);
  EXPECT_EQ(e->HitBox.Right, 27);
  EXPECT_EQ(e->HitBox.Bottom, 21);
  EXPECT_FALSE(e->IsIntangible());
  EXPECT_FALSE(e->CanPushOff());
}

TEST_P(EachKind, ACellMoveTakesItsTicksAndCoversExactlyOneCell) {
  const KindCase& k = GetParam();
  // Runs once for each of the four directions, with a fresh world each time.
  for (Angle d = 0; d < 4; ++d) {
    TestWorld w;
    Actor* e = LoadWith(w, k.kind, 7, 7, d);
    ASSERT_NE(e, nullptr);
    const int base = k.kind == KindCode::GhostMan ? 16 : 0;  // its pictures with fire in hand
    e->Step = 0;
    // The first tick of the move is this call itself, so the picture loop below samples tick 1
    // without calling w.Tick().
    ASSERT_TRUE(e->StepForward(w.Frame));
    const GridPoint to = GridPoint{7, 7} + CellStep[d];
    EXPECT_EQ(e->Cell(), to) << "the cell changes at the start";
    EXPECT_EQ(ActorMap->At(to), e);
    EXPECT_EQ(ActorMap->At(7, 7), nullptr);
    std::string pictures;
    for (int t = 1; t <= k.ticksPerCell; ++t) {
      if (t > 1) w.Tick();
      // Each direction has four walking pictures, so subtracting d * 4 (and the ghost's offset)
      // leaves the digit. For example, a ghost facing direction 1 that shows frame 22 gives 22 -
      // 16 - 4 = '2'.
      pictures += char('0' + (e->Frame - base - d * 4));
      const bool last = t == k.ticksPerCell;
      EXPECT_STREQ(e->StateName(), last ? "Decide" : "Walk") << "tick " << t;
      // The enemy reaches its target pixel only on the final tick of the move, and never before
      // it.
      const bool arrived = e->PixelX == to.x * CellWidth && e->PixelY == to.y * CellHeight;
      EXPECT_EQ(arrived, last) << "tick " << t << " direction " << int(d);
    }
    EXPECT_EQ(pictures, k.walkPictures) << "direction " << int(d);
  }
}

TEST_P(EachKind, DizzinessLastsItsTicksAndEndsFacingAsItBegan) {
  const KindCase& k = GetParam();
  TestWorld w;
  Actor* e = LoadWith(w, k.kind, 7, 7, AngleLeft);
  // A route of 3 is set up so the end of the test can show which kinds clear their route when they
  // become dizzy.
  e->Route.PathLength = 3;
  e->Step = 0;
  // Reset puts the enemy into the Dizzy state, as the loop below checks.
  e->Reset();
  for (int t = 1; t < k.dizzyTicks; ++t) {
    w.Tick();
    ASSERT_STREQ(e->StateName(), "Dizzy") << "tick " << t;
    // The enemy turns a quarter every two ticks. Every dizzyTicks value is a multiple of 8, so it
    // makes whole turns; for example, 80 / 2 = 40 quarters, which is 10 full turns, and it ends
    // facing left again.
    EXPECT_EQ(e->Facing, (AngleLeft + t / 2) % 4) << "tick " << t;
    EXPECT_TRUE(e->IsIntangible());
    EXPECT_TRUE(e->CanPushOff());
  }
  w.Tick();
  EXPECT_STREQ(e->StateName(), "Wait");
  EXPECT_EQ(e->Facing, AngleLeft);
  EXPECT_EQ(e->Cell(), GridPoint(7, 7));
  EXPECT_FALSE(e->IsIntangible());
  EXPECT_EQ(e->Route.PathLength, k.dizzyDropsRoute ? 0 : 3);
  // Then it stands WaitTicks + 1 ticks, 1 to 8, and decides on the next.
  const int wait = e->WaitTicks;
  ASSERT_GE(wait, 0);
  ASSERT_LT(wait, 8);
  // After Ticks(wait) the enemy is still waiting, and the one extra tick makes the WaitTicks + 1
  // ticks described above.
  w.Ticks(wait);
  EXPECT_STREQ(e->StateName(), "Wait");
  w.Tick();
  EXPECT_STREQ(e->StateName(), "Decide");
}

TEST_P(EachKind, IsCarriedByADashAndCrushedAtTheNextWall) {
  const KindCase& k = GetParam();
  TestWorld w;
  // Player at (1,5) with the wall at her back, the enemy two cells ahead;
  // the row ends at the ring wall in column 15.
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 1, 5, AngleRight}, {k.kind, 3, 5, AngleUp}}));
  Actor* e = ActorMap->At(3, 5);
  e->WaitTicks = 100000;  // stands still meanwhile
  // Holding Z for 20 ticks makes the player dash into the enemy that stands two cells ahead of
  // her.
  w.Backend.SetKey(plat::VK_Z, true);
  w.Ticks(20);
  w.Backend.SetKey(plat::VK_Z, false);
  bool carried = false;
  // Watches for at most 120 ticks, stopping as soon as the crush leaves the enemy dizzy.
  for (int t = 0; t < 120 && std::string(e->StateName()) != "Dizzy"; ++t) {
    w.Tick();
    if (std::string(e->StateName()) == "Carried") {
      carried = true;
      EXPECT_EQ(ActorMap->At(e->Cell()), nullptr) << "a carried enemy holds no place";
    }
  }
  EXPECT_TRUE(carried);
  EXPECT_STREQ(e->StateName(), "Dizzy");
  // The enemy is crushed in column 14, the last open cell before the ring wall, and it takes that
  // cell in the actor map again.
  EXPECT_EQ(e->Cell(), GridPoint(14, 5));
  EXPECT_EQ(e->PixelX, 14 * CellWidth);
  EXPECT_EQ(e->Facing, AngleRight);
  EXPECT_EQ(ActorMap->At(14, 5), e);
  // After the crush no actor is left dashing.
  EXPECT_EQ(ActorList->Dasher, nullptr);
  // After this single crush, the item map's spawn points equal the kind's crush value.
  EXPECT_EQ(ItemMap->SpawnPoints, k.crushValue);
  EXPECT_TRUE(e->Free);
  EXPECT_EQ(e->Rear, nullptr);
  auto fx = w.Backend.EffectsPlayed();
  // The crush sound is played exactly once.
  EXPECT_EQ(std::count(fx.begin(), fx.end(), ".\\wav\\crush2.wav"), 1);
}

// The name generator gives each instance the kind's name, so tests appear as EachKind.X/Boss and
// so on.
INSTANTIATE_TEST_SUITE_P(Kinds, EachKind, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& i) { return std::string(i.param.name); });

// --- the office worker ---------------------------------------------------------

TEST(OfficeWorker, LooksAroundForTwentyNineTicksWithoutTurning) {
  TestWorld w;
  auto* e = As<OfficeWorker>(LoadWith(w, KindCode::OfficeWorker, 7, 7, AngleDown));
  e->Step = 0;
  // The state is set directly as a member pointer, which skips the decision that would normally
  // start the look.
  e->State = &OfficeWorker::LookAround;
  std::string seen;
  for (int t = 1; t <= 29; ++t) {
    w.Tick();
    // Frame / 4 gives the direction the worker shows. The expected string is five glances of 6, 6,
    // 6, 6 and 5 ticks: down, left, down, right, down.
    seen += char('0' + e->Frame / 4);
    EXPECT_EQ(e->Facing, AngleDown);
    EXPECT_STREQ(e->StateName(), t < 29 ? "LookAround" : "Decide") << "tick " << t;
  }
  // Facing down (1), right of it is left (2), left of it is right (0).
  EXPECT_EQ(seen, "11111122222211111100000011111");
}

TEST(OfficeWorker, AtAJunctionStartsALookUnlessItsCooldownRuns) {
  int looks = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    {
      TestWorld w(seed);
      auto* e = As<OfficeWorker>(LoadWith(w, KindCode::OfficeWorker, 7, 7, AngleDown));
      // A cooldown of 0 allows a look, and the route of 2 is there to show that a look clears it.
      e->LookCooldown = 0;
      e->Route.PathLength = 2;
      e->Decide(w.Frame);
      if (std::string(e->StateName()) == "LookAround") {
        ++looks;
        // Starting a look draws a new cooldown from 3 to 5, drops the route, and leaves the worker
        // on its cell.
        EXPECT_GE(e->LookCooldown, 3);
        EXPECT_LE(e->LookCooldown, 5);
        EXPECT_EQ(e->Route.PathLength, 0);
        EXPECT_EQ(e->Cell(), GridPoint(7, 7));
      }
    }
    // One world at a time: a second one would replace the first's containers.
    TestWorld w2(seed);
    auto* f = As<OfficeWorker>(LoadWith(w2, KindCode::OfficeWorker, 7, 7, AngleDown));
    // Any cooldown above zero, even 1, blocks the look.
    f->LookCooldown = 1;
    f->Decide(w2.Frame);
    EXPECT_STRNE(f->StateName(), "LookAround");
  }
  // 7 in 8 of the decisions that wander look around here.
  EXPECT_GT(looks, 20);
}

TEST(OfficeWorker, OnlySuccessfulStepsLowerTheLookCooldown) {
  TestWorld w;
  auto* e = As<OfficeWorker>(
      LoadWith(w, KindCode::OfficeWorker, 7, 7, AngleRight, yztest::OpenFloor(), {{KindCode::DummyDoll, 8, 7, 0}}));
  e->LookCooldown = 3;
  // A blocked step returns false and leaves the cooldown unchanged; the open step down then lowers
  // it from 3 to 2.
  EXPECT_FALSE(e->StepForward(w.Frame));
  EXPECT_EQ(e->LookCooldown, 3);
  e->Facing = AngleDown;
  EXPECT_TRUE(e->StepForward(w.Frame));
  EXPECT_EQ(e->LookCooldown, 2);
}

TEST(OfficeWorker, FarFromHomeStandsOneTickWhileFindingTheWayBack) {
  int routes = 0;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    TestWorld w(seed);
    auto* e = As<OfficeWorker>(LoadWith(w, KindCode::OfficeWorker, 12, 12, AngleDown));
    e->Home = {3, 3};  // 18 cells away
    // The state is set to Decide so that the test can check that the decision keeps the worker in
    // Decide.
    e->State = &OfficeWorker::Decide;
    e->Decide(w.Frame);
    // Only some seeds lead to a route home, so the checks run only on those.
    if (e->OnRoute) {
      ++routes;
      EXPECT_EQ(e->Cell(), GridPoint(12, 12));
      EXPECT_STREQ(e->StateName(), "Decide");
      EXPECT_EQ(e->Route.PathLength, 8);
      // The next decisions walk the route (or wander when the draw says so).
      e->Decide(w.Frame);
      EXPECT_STRNE(e->StateName(), "LookAround");
    }
  }
  // More than half of the 20 seeds must have found the route home.
  EXPECT_GT(routes, 10);
}

TEST(OfficeWorker, WalledInOnThreeSidesTurnsUntilItCanLeave) {
  TestWorld w(3);
  // A dead end: only the cell behind (west) is free.
  std::vector<std::string> cells = {"################", "################", "################", "##....##########"};
  auto* e = As<OfficeWorker>(LoadWith(w, KindCode::OfficeWorker, 5, 3, AngleRight, cells));
  // A wait of zero lets it decide on the first tick.
  e->WaitTicks = 0;
  bool left = false;
  for (int t = 0; t < 200 && !left; ++t) {
    w.Tick();
    left = e->Column != 5;
  }
  EXPECT_TRUE(left);
  // When it leaves, it has moved exactly one cell west.
  EXPECT_EQ(e->Cell(), GridPoint(4, 3));
}

TEST(OfficeWorker, ShutInOnAllSidesKeepsTurningOnItsCell) {
  TestWorld w(5);
  // Only (5,3) is open, so every move fails and turning is all that can change.
  std::vector<std::string> cells = {"################", "################", "################", "#####.##########"};
  auto* e = As<OfficeWorker>(LoadWith(w, KindCode::OfficeWorker, 5, 3, AngleRight, cells));
  int turns = 0;
  Angle last = e->Facing;
  for (int t = 0; t < 300; ++t) {
    w.Tick();
    EXPECT_EQ(e->Cell(), GridPoint(5, 3));
    if (e->Facing != last) ++turns;
    last = e->Facing;
  }
  EXPECT_GT(turns, 20);
}

// --- the bosses ------------------------------------------------------------------

template <class B>
void ChasePhaseStandsWhileThePlayerBlinks(uint8_t kind) {
  // The phases cover chasing (negative), zero and wandering (positive); while the player blinks,
  // none of them may change.
  for (int phase : {-4, 0, 5}) {
    TestWorld w;
    auto* b = As<B>(LoadWith(w, kind, 7, 7, AngleDown));
    Player->BlinkTicks = 30;
    for (int i = 0; i < 10; ++i) {
      b->ChasePhase = phase;
      // The boss is placed back each round because a decision may walk it off the cell.
      b->PlaceAt(7, 7, AngleDown);
      b->Decide(w.Frame);
      EXPECT_EQ(b->ChasePhase, phase);
    }
  }
}

TEST(Boss, OnlyWandersWhileThePlayerBlinks) {
  ChasePhaseStandsWhileThePlayerBlinks<Boss>(KindCode::Boss);
  ChasePhaseStandsWhileThePlayerBlinks<LassBoss>(KindCode::LassBoss);
}

template <class B>
void DrawsPhases(uint8_t kind, int wanderLow, int wanderHigh, int& chases, int& wanders) {
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    TestWorld w(seed);
    auto* b = As<B>(LoadWith(w, kind, 7, 7, AngleDown));
    b->ChasePhase = 0;
    b->Decide(w.Frame);
    if (b->ChasePhase < 0) {
      ++chases;
      // A chase run is drawn as -(6..9) and the decision just taken raises it by one, giving -8 to
      // -5. Wander runs likewise end one below their drawn range.
      EXPECT_GE(b->ChasePhase, -8);  // -(6..9), one decision already taken
      EXPECT_LE(b->ChasePhase, -5);
    } else {
      ++wanders;
      EXPECT_GE(b->ChasePhase, wanderLow - 1);
      EXPECT_LE(b->ChasePhase, wanderHigh - 1);
    }
  }
}

TEST(Boss, DrawsChaseRunsOfSixToNineAndWanderRunsOfItsOwnLength) {
  int chases = 0, wanders = 0;
  // Wander runs are 8 to 11 decisions for the boss and 6 to 9 for the lass boss.
  DrawsPhases<Boss>(KindCode::Boss, 8, 11, chases, wanders);
  EXPECT_GT(chases, 0);
  EXPECT_GT(wanders, 0);
  chases = wanders = 0;
  DrawsPhases<LassBoss>(KindCode::LassBoss, 6, 9, chases, wanders);
  EXPECT_GT(chases, 0);
  EXPECT_GT(wanders, 0);
}

TEST(Boss, ChasingTurnsAndStepsTowardAPlayerInLineNearby) {
  struct Case {
    int facing;
    GridPoint cellAfter;
    int facingAfter;
  };
  for (const Case& c :
       {Case{AngleRight, {8, 7}, AngleRight}, Case{AngleUp, {7, 7}, AngleRight}, Case{AngleLeft, {7, 7}, AngleDown}}) {
    TestWorld w;
    ASSERT_TRUE(
        w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 10, 7, AngleUp}, {KindCode::Boss, 7, 7, c.facing}}));
    auto* b = As<Boss>(ActorMap->At(7, 7));
    b->ChasePhase = -5;
    b->Decide(w.Frame);
    // Each chase decision raises the phase by one.
    EXPECT_EQ(b->ChasePhase, -4);
    EXPECT_EQ(b->Cell(), c.cellAfter);
    EXPECT_EQ(b->Facing, c.facingAfter);
  }
}

TEST(Boss, ChasingAFarPlayerSearchesARouteToHerCellFirst) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {},
                     {{KindCode::OfficeLady, 12, 11, AngleUp}, {KindCode::LassBoss, 3, 3, AngleDown}}));
  auto* b = As<LassBoss>(ActorMap->At(3, 3));
  b->ChasePhase = -5;
  b->State = &LassBoss::Decide;
  // The player is far away in another row and column, so the first decision only finds a route and
  // stays on its cell.
  b->Decide(w.Frame);
  EXPECT_EQ(b->Cell(), GridPoint(3, 3));
  EXPECT_EQ(b->Route.PathLength, 8);
  EXPECT_STREQ(b->StateName(), "Decide");
  b->Decide(w.Frame);  // the route's first cell (3,4) lies ahead
  EXPECT_EQ(b->Cell(), GridPoint(3, 4));
  EXPECT_STREQ(b->StateName(), "Walk");
}

TEST(EnemyLoad, RejectsAPositionOffTheGrid) {
  TestWorld w;
  std::vector<uint8_t> bytes =
      yztest::BuildStageBytes(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 1, 1, 0}, {KindCode::Boss, 20, 3, 0}});
  EXPECT_FALSE(w.Load(bytes));
}

}  // namespace
