// Route finding on the grid: the breadth-first search and the ways of
// walking along a route, straight at a target or at random.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/OfficeLady.h"
#include "enemies/OfficeWorker.h"
#include "objects/RootObject.h"
#include "stage/MzActorList.h"
#include "stage/RouteFinder.h"
#include "support/TestWorld.h"

using yztest::ActorSpec;
using yztest::TestWorld;

namespace {

// Copies only the first PathLength entries of Path, so stale cells left past the end of a shorter
// route never enter a comparison.
std::vector<GridPoint> PathOf(const RouteFinder& r) { return std::vector<GridPoint>(r.Path, r.Path + r.PathLength); }

std::string Show(const std::vector<GridPoint>& path) {
  std::string s;
  // Writes each cell as "(x,y)" with nothing between, so a failed match prints both routes
  // readably; an empty route gives an empty string.
  for (const GridPoint& p : path) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return s;
}

// A worker at (column, row) with the given facing and the player far off in
// the top-left corner.
OfficeWorker* WorkerIn(TestWorld& w, const std::vector<std::string>& cells, int column, int row, int facing,
                       std::vector<ActorSpec> more = {}) {
  // The heroine always comes first at (1,1), so every world built here has a Player; any extra
  // actors are added after the worker.
  std::vector<ActorSpec> actors{{KindCode::OfficeLady, 1, 1, 0}, {KindCode::OfficeWorker, column, row, facing}};
  actors.insert(actors.end(), more.begin(), more.end());
  // EXPECT rather than ASSERT, since gtest's fatal assertions work only in functions returning
  // void; after a failed load the cast below can give null, which callers check with ASSERT_NE.
  EXPECT_TRUE(w.Load(cells, {}, actors));
  // dynamic_cast gives null when the cell holds no actor or one that is not an OfficeWorker.
  return dynamic_cast<OfficeWorker*>(ActorMap->At(column, row));
}

struct RouteCase {
  const char* name;
  std::vector<std::string> cells;  // empty: the open floor
  GridPoint from, to;
  // The expected route leaves out the starting cell and ends on the target, as the diagonal case
  // shows: (2,2) to (4,4) starts with (2,3).
  std::vector<GridPoint> path;
};

// Lets gtest report a failing case by its name alone instead of dumping the struct's bytes.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class FindRouteTable : public ::testing::TestWithParam<RouteCase> {};

// Among routes of equal length the table pins one: the diagonal case moves along y before x. Other
// cases show that the target is reached even when it is an obstacle cell. When from equals to, the
// route is two steps, out to (4,3) and back. An off-grid or walled-off target gives no route. A
// nine-step route such as (1,1) to (10,1) keeps only eight cells, ending at (9,1).
TEST_P(FindRouteTable, FindsTheShortestRouteAndKeepsItsFirstEightSteps) {
  const RouteCase& c = GetParam();
  TestWorld w;
  ASSERT_TRUE(w.Load(c.cells.empty() ? yztest::OpenFloor() : c.cells));
  RouteFinder r;
  // Nonzero values are set beforehand, so the checks at the end show FindRoute clears both rather
  // than leaving them at a default.
  r.PathIndex = 3;
  r.Stalls = 7;
  r.FindRoute(c.from, c.to);
  EXPECT_EQ(Show(PathOf(r)), Show(c.path));
  EXPECT_EQ(r.PathIndex, 0);
  EXPECT_EQ(r.Stalls, 0);
}

// clang-format off
const std::vector<std::string> kObstacleAt53 = {
    "################",
    "#..............#",
    "#..............#",
    "#....#.........#",
    "#..............#",
};
// clang-format on

// (1,1) can reach nothing: the target lies beyond a wall.
const std::vector<std::string> kWalledOff = {
    "################",
    "#.#............#",
    "###............#",
    "#..............#",
};

// No wall ring: the search runs along the edge of the grid.
const std::vector<std::string> kNoRing(16, std::string(16, '.'));

// A corridor that bends: fourteen steps, only the first eight are kept.
// clang-format off
const std::vector<std::string> kBend = {
    "################",
    "#......#########",
    "######.#########",
    "######.#########",
    "######.#########",
    "######.#########",
    "######.....#####",
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(
    Routes, FindRouteTable,
    ::testing::Values(
        RouteCase{"diagonal", {}, {2, 2}, {4, 4}, {{2, 3}, {2, 4}, {3, 4}, {4, 4}}},
        RouteCase{"next_door", {}, {5, 5}, {6, 5}, {{6, 5}}},
        RouteCase{
            "cut_after_eight", {}, {1, 1}, {10, 1}, {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}},
        RouteCase{"target_on_obstacle", kObstacleAt53, {2, 3}, {5, 3}, {{3, 3}, {4, 3}, {5, 3}}},
        RouteCase{"from_equals_to", {}, {3, 3}, {3, 3}, {{4, 3}, {3, 3}}},
        RouteCase{"unreachable", kWalledOff, {1, 1}, {8, 8}, {}}, RouteCase{"target_off_grid", {}, {1, 1}, {-1, 1}, {}},
        RouteCase{"along_the_edge", kNoRing, {0, 0}, {0, 3}, {{0, 1}, {0, 2}, {0, 3}}},
        RouteCase{"bend_cut_after_eight",
                  kBend,
                  {1, 1},
                  {10, 6},
                  {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {6, 2}, {6, 3}, {6, 4}}}),
    [](const ::testing::TestParamInfo<RouteCase>& i) { return std::string(i.param.name); });

TEST(FindRoute, UnreachableTargetFromAWholeOpenFloorEndsWithNoRoute) {
  // The target sits in a sealed pocket; every cell outside it gets visited
  // before the waves run dry.
  std::vector<std::string> cells = yztest::OpenFloor();
  // Rows 7 to 9 draw a ring of walls around the single open cell (7,8), which is the target.
  cells[7] = "#.....###......#";
  cells[8] = "#.....#.#......#";
  cells[9] = "#.....###......#";
  TestWorld w;
  ASSERT_TRUE(w.Load(cells));
  RouteFinder r;
  // A leftover length is set first, so the check shows the failed search writes 0 rather than
  // keeping the old route.
  r.PathLength = 5;
  r.FindRoute({1, 1}, {7, 8});
  EXPECT_EQ(r.PathLength, 0);
}

TEST(HeadFor, WithAUsedUpRouteOnlySearchesAndStandsThenStepsNextTime) {
  TestWorld w;
  OfficeWorker* a = WorkerIn(w, yztest::OpenFloor(), 4, 4, AngleRight);
  ASSERT_NE(a, nullptr);
  // The worker starts with no route, so this first call only searches: (4,4) to (7,4) is three
  // cells, and it stays where it is in Wait.
  a->Route.HeadFor(*a, {7, 4}, w.Frame);
  EXPECT_EQ(a->Cell(), GridPoint(4, 4));
  EXPECT_EQ(a->Route.PathLength, 3);
  EXPECT_STREQ(a->StateName(), "Wait");
  // With a route now in hand, the same call walks to the first cell and advances PathIndex to 1.
  a->Route.HeadFor(*a, {7, 4}, w.Frame);
  EXPECT_EQ(a->Cell(), GridPoint(5, 4));
  EXPECT_STREQ(a->StateName(), "Walk");
  EXPECT_EQ(a->Route.PathIndex, 1);
}

TEST(HeadFor, TurnsTowardARouteCellBesideOrBehind) {
  struct Case {
    int facing;
    GridPoint target;
    int expectedFacing;
  };
  // Target to the right of a worker at (4,4).
  for (const Case& c :
       {Case{AngleDown, {5, 4}, AngleRight}, Case{AngleUp, {5, 4}, AngleRight}, Case{AngleLeft, {5, 4}, AngleUp}}) {
    TestWorld w;
    OfficeWorker* a = WorkerIn(w, yztest::OpenFloor(), 4, 4, c.facing);
    a->Route.FindRoute(a->Cell(), c.target);
    a->Route.HeadFor(*a, c.target, w.Frame);
    // A route cell to either side gets a turn straight to it. One behind gets only a quarter turn,
    // from left to up. In every case the worker stays put in TurnPause.
    EXPECT_EQ(a->Facing, c.expectedFacing) << "facing " << c.facing;
    EXPECT_EQ(a->Cell(), GridPoint(4, 4));
    EXPECT_STREQ(a->StateName(), "TurnPause");
  }
}

TEST(HeadFor, SearchesAnewAfterSixteenFailedSteps) {
  TestWorld w;
  // A second worker blocks the cell ahead; the search ignores actors.
  OfficeWorker* a = WorkerIn(w, yztest::OpenFloor(), 4, 4, AngleRight, {{KindCode::OfficeWorker, 5, 4, 0}});
  a->Route.FindRoute(a->Cell(), {7, 4});
  for (int i = 1; i <= 16; ++i) {
    a->Route.HeadFor(*a, {7, 4}, w.Frame);
    // Each blocked try adds one stall and leaves the worker at (4,4), because the other worker
    // holds (5,4).
    EXPECT_EQ(a->Route.Stalls, i);
    EXPECT_EQ(a->Cell(), GridPoint(4, 4));
  }
  a->Route.PathIndex = 0;
  // Rewinding the index and writing an off-route cell make a fresh search visible: only a new
  // FindRoute can put (5,4) back in Path[0].
  a->Route.Path[0] = {9, 9};  // marks the old route
  a->Route.HeadFor(*a, {7, 4}, w.Frame);
  // The seventeenth call starts again from a new search with the count at 0, and on this call it
  // does not step.
  EXPECT_EQ(a->Route.Stalls, 0);
  EXPECT_EQ(a->Route.Path[0], GridPoint(5, 4));
  EXPECT_EQ(a->Cell(), GridPoint(4, 4));
}

TEST(FollowRoute, AnswersFalseAndDropsTheRouteWhenItsNextCellIsBehind) {
  TestWorld w;
  OfficeWorker* a = WorkerIn(w, yztest::OpenFloor(), 4, 4, AngleLeft);
  a->Route.FindRoute(a->Cell(), {6, 4});
  ASSERT_EQ(a->Route.PathLength, 2);
  // Facing left with the route's first cell (5,4) straight behind, FollowRoute neither turns nor
  // walks: it drops the route and answers false.
  EXPECT_FALSE(a->Route.FollowRoute(*a, w.Frame));
  EXPECT_EQ(a->Route.PathLength, 0);
  EXPECT_EQ(a->Facing, AngleLeft);
  EXPECT_STREQ(a->StateName(), "Wait");
}

TEST(FollowRoute, StepsTurnsAndGivesUpAfterSixteenStalls) {
  TestWorld w;
  OfficeWorker* a = WorkerIn(w, yztest::OpenFloor(), 4, 4, AngleDown, {{KindCode::OfficeWorker, 6, 4, 0}});
  a->Route.FindRoute(a->Cell(), {7, 4});           // (5,4) (6,4) (7,4)
  // Facing down, the east neighbour (5,4) lies on the worker's left, so this call only turns it to
  // face right and still answers true.
  EXPECT_TRUE(a->Route.FollowRoute(*a, w.Frame));  // route cell on its left
  EXPECT_EQ(a->Facing, AngleRight);
  // Step is set to zero between the turn and the walk, the state in which the next call is
  // expected to move the worker one cell.
  a->Step = 0;
  EXPECT_TRUE(a->Route.FollowRoute(*a, w.Frame));
  EXPECT_EQ(a->Cell(), GridPoint(5, 4));
  EXPECT_EQ(a->Route.PathIndex, 1);
  // (6,4) is taken: every try is a stall, and the sixteenth ends the route.
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(a->Route.FollowRoute(*a, w.Frame));
  EXPECT_EQ(a->Route.Stalls, 16);
  // Unlike HeadFor, which searches again, FollowRoute gives up on the seventeenth call: it answers
  // false and clears both the route and the stall count.
  EXPECT_FALSE(a->Route.FollowRoute(*a, w.Frame));
  EXPECT_EQ(a->Route.PathLength, 0);
  EXPECT_EQ(a->Route.Stalls, 0);
}

TEST(FollowRoute, WithNoRouteAnswersFalseAndDoesNothing) {
  TestWorld w;
  OfficeWorker* a = WorkerIn(w, yztest::OpenFloor(), 4, 4, AngleRight);
  // An off-grid target leaves PathLength at 0, the "no route" case.
  a->Route.FindRoute(a->Cell(), {-3, 4});
  EXPECT_FALSE(a->Route.FollowRoute(*a, w.Frame));
  EXPECT_EQ(a->Cell(), GridPoint(4, 4));
  EXPECT_STREQ(a->StateName(), "Wait");
}

struct ApproachCase {
  int facing;
  const char* expect;  // "turn-left", "turn-right", "step"
  int facingAfter;
};

TEST(ApproachInLine, TurnsOrStepsTowardATargetTwoCellsAbove) {
  for (const ApproachCase& c :
       {ApproachCase{AngleRight, "turn-left", AngleUp}, ApproachCase{AngleDown, "turn-left", AngleRight},
        ApproachCase{AngleLeft, "turn-right", AngleUp}, ApproachCase{AngleUp, "step", AngleUp}}) {
    TestWorld w;
    ASSERT_TRUE(
        w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 6, 4, 0}, {KindCode::OfficeWorker, 6, 6, c.facing}}));
    auto* a = dynamic_cast<OfficeWorker*>(ActorMap->At(6, 6));
    a->Route.PathLength = 5;
    // The heroine at (6,4) is two cells straight above the worker at (6,6). Facing up, it steps to
    // (6,5). Facing sideways, it turns up. Facing down, it turns a quarter, to the right. Every
    // case answers true and drops the route.
    EXPECT_TRUE(a->Route.ApproachInLine(*a, *Player, 3, w.Frame)) << c.expect;
    EXPECT_EQ(a->Facing, c.facingAfter) << c.expect;
    const bool stepped = std::string(c.expect) == "step";
    EXPECT_EQ(a->Cell(), stepped ? GridPoint(6, 5) : GridPoint(6, 6)) << c.expect;
    EXPECT_STREQ(a->StateName(), stepped ? "Walk" : "TurnPause") << c.expect;
    EXPECT_EQ(a->Route.PathLength, 0) << c.expect;
  }
}

TEST(ApproachInLine, RefusesAndKeepsTheRouteWhenTheLineIsClosedOrTooLongOrTheTargetBlinks) {
  struct Case {
    const char* name;
    std::vector<std::string> cells;
    GridPoint player;
    int blink;
  };
  std::vector<std::string> wallBetween = yztest::OpenFloor();
  // Row 4, column 7 lies between the worker at (5,4) and the heroine at (8,4), closing the line.
  wallBetween[4][7] = '#';
  for (const Case& c :
       {Case{"obstacle between", wallBetween, {8, 4}, 0}, Case{"four away", yztest::OpenFloor(), {9, 4}, 0},
        Case{"diagonal", yztest::OpenFloor(), {7, 5}, 0}, Case{"same cell", yztest::OpenFloor(), {5, 4}, 0},
        Case{"blinking", yztest::OpenFloor(), {7, 4}, 10}}) {
    TestWorld w;
    ASSERT_TRUE(w.Load(
        c.cells, {}, {{KindCode::OfficeLady, c.player.x, c.player.y, 0}, {KindCode::OfficeWorker, 5, 4, AngleRight}}));
    auto* a = dynamic_cast<OfficeWorker*>(ActorMap->At(5, 4));
    // A nonzero BlinkTicks makes the worker refuse even when the heroine is in line and in range,
    // as at (7,4).
    Player->BlinkTicks = c.blink;
    a->Route.PathLength = 5;
    EXPECT_FALSE(a->Route.ApproachInLine(*a, *Player, 3, w.Frame)) << c.name;
    EXPECT_EQ(a->Route.LineDistance(*a, *Player, 3), -1) << c.name;
    // A refusal leaves the route that was set before the call untouched, unlike the successful
    // approach, which clears it.
    EXPECT_EQ(a->Route.PathLength, 5) << c.name;
    EXPECT_EQ(a->Cell(), GridPoint(5, 4)) << c.name;
    EXPECT_EQ(a->Facing, AngleRight) << c.name;
  }
}

TEST(LineDistance, CountsCellsInEveryDirectionAndIgnoresActorsBetween) {
  struct Case {
    GridPoint player;
    int range;
    int expected;
  };
  for (const Case& c : {Case{{8, 6}, 3, 3}, Case{{9, 6}, 3, -1}, Case{{2, 6}, 3, 3}, Case{{5, 2}, 8, 4},
                        Case{{5, 14}, 8, 8}, Case{{5, 14}, 7, -1}}) {
    TestWorld w;
    ASSERT_TRUE(w.Load(yztest::OpenFloor(), {},
                       {{KindCode::OfficeLady, c.player.x, c.player.y, 0},
                        {KindCode::OfficeWorker, 5, 6, AngleRight},
                        {KindCode::DummyDoll, 6, 6, 0},
                        {KindCode::DummyDoll, 5, 5, 0}}));
    auto* a = dynamic_cast<OfficeWorker*>(ActorMap->At(5, 6));
    // The worker faces right, yet targets behind it at (2,6) and above it at (5,2) count as well.
    // The dolls at (6,6) and (5,5) do not block the line. A distance equal to the range counts: 8
    // with range 8 gives 8, and with range 7 gives -1.
    EXPECT_EQ(a->Route.LineDistance(*a, *Player, c.range), c.expected)
        << "player at " << c.player.x << "," << c.player.y;
    EXPECT_EQ(a->Cell(), GridPoint(5, 6));
  }
}

TEST(WanderStep, TakesTheOnlyWayOpenAndDropsTheRoute) {
  struct Case {
    const char* name;
    std::vector<std::string> cells;
    GridPoint cell;
    int facing;
    const char* state;
    int facingAfter;
    GridPoint cellAfter;
  };
  // A worker at (3,3) facing right in three shapes of corridor.
  const std::vector<std::string> straight = {"################", "################", "################",
                                             "##......########"};
  const std::vector<std::string> downOnly = {"################", "################", "################",
                                             "#####...########", "###.#.##########"};
  // Only (3,2) above and (2,3) to the west are open around (3,3).
  const std::vector<std::string> upOnly = {"################", "################", "###.############",
                                           "##..############"};
  for (const Case& c : {Case{"ahead", straight, {3, 3}, AngleRight, "Walk", AngleRight, {4, 3}},
                        Case{"right only", upOnly, {3, 3}, AngleDown, "TurnPause", AngleLeft, {3, 3}},
                        Case{"left only", upOnly, {3, 3}, AngleRight, "TurnPause", AngleUp, {3, 3}},
                        Case{"left only, facing west", downOnly, {5, 3}, AngleLeft, "TurnPause", AngleDown, {5, 3}}}) {
    TestWorld w;
    OfficeWorker* a = WorkerIn(w, c.cells, c.cell.x, c.cell.y, c.facing);
    ASSERT_NE(a, nullptr) << c.name;
    a->Route.PathLength = 4;
    a->Route.WanderStep(*a, w.Frame);
    // The cell behind is never taken while a side is open. In "left only" the worker faces right,
    // its behind (2,3) is open, and it still turns up to (3,2). A turn leaves it in place in
    // TurnPause; only the straight case walks.
    EXPECT_STREQ(a->StateName(), c.state) << c.name;
    EXPECT_EQ(a->Facing, c.facingAfter) << c.name;
    EXPECT_EQ(a->Cell(), c.cellAfter) << c.name;
    // Every case clears the route of 4 set before the call.
    EXPECT_EQ(a->Route.PathLength, 0) << c.name;
  }
}

TEST(WanderStep, ShutInOnThreeSidesTurnsOneWayOrTheOtherAndTreatsActorsAsWalls) {
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    TestWorld w(seed);
    // Wall ahead and left; a doll on the right.
    OfficeWorker* a = WorkerIn(
        w, {"################", "################", "################", "##..############", "##.#############"}, 2, 3,
        AngleUp, {{KindCode::DummyDoll, 3, 3, 0}});
    ASSERT_NE(a, nullptr);
    // Ahead (2,2) and left (1,3) are walls and the doll holds (3,3), leaving only (2,4) behind
    // open.
    a->Route.WanderStep(*a, w.Frame);
    EXPECT_EQ(a->Cell(), GridPoint(2, 3));
    // Over eight seeds the worker stays put and makes a quarter turn either way. Facing left is as
    // good as facing right, so the doll's cell is not treated as the one open side.
    EXPECT_TRUE(a->Facing == AngleLeft || a->Facing == AngleRight) << int(a->Facing);
  }
}

}  // namespace
