// Long runs on stages crowded with every kind of enemy, the keys pressed at
// random: the world's bookkeeping must hold after every single tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "characters/Actor.h"
#include "characters/OfficeLady.h"
#include "enemies/GhostMan.h"
#include "enemies/MachoMan.h"
#include "enemies/Otubone.h"
#include "graphics/MzStatusBar.h"
#include "objects/RootObject.h"
#include "shell/PlayTick.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "support/Invariants.h"
#include "support/TestWorld.h"

using yztest::ActorSpec;
using yztest::TestWorld;

namespace {

// Every enemy kind of the table of kinds.
const std::vector<uint8_t> kKinds = [] {
  std::vector<uint8_t> kinds;
  for (const KindRow& k : Kinds)
    if (k.Group == KindGroup::Enemy) kinds.push_back(k.Code);
  return kinds;
}();

// Pillars and short walls make corridors, crossings and dead ends.
std::vector<std::string> Office() {
  // clang-format off
  return {
      "################",
      "#......#.......#",
      "#.##.#.#.##.##.#",
      "#..............#",
      "#.#.####.#.###.#",
      "#.#......#.....#",
      "#...##.#...#.#.#",
      "###....#.#.#...#",
      "#...##...#...###",
      "#.#....#...#...#",
      "#.#.##.###.#.#.#",
      "#..............#",
      "#.##.#.##.#.##.#",
      "#....#.....#...#",
      "#..#......#....#",
      "################",
  };
  // clang-format on
}

// Sixteen enemies, all kinds, on free floor cells; the player in a corner.
std::vector<ActorSpec> Crowd(std::mt19937& rng, const std::vector<std::string>& cells, int count) {
  std::vector<ActorSpec> actors{{KindCode::OfficeLady, 1, 1, AngleRight}};
  std::set<std::pair<int, int>> used{{1, 1}};
  for (int i = 0; i < count;) {
    const int c = 1 + int(rng() % 14), r = 1 + int(rng() % 14);
    if (cells[r][c] != '.' || used.count({c, r})) continue;
    used.insert({c, r});
    actors.push_back({kKinds[i % kKinds.size()], c, r, int(rng() % 4)});
    ++i;
  }
  return actors;
}

// Keys as a restless player presses them: held for a few ticks at a time,
// with long presses of the action key so that dashes happen.
struct RandomKeys {
  std::mt19937 rng;
  int held = -1;
  int left = 0;
  void Next(plat::HeadlessBackend& b) {
    if (left-- > 0) return;
    static const int kKeys[] = {plat::VK_LEFT, plat::VK_RIGHT, plat::VK_UP, plat::VK_DOWN, plat::VK_Z, plat::VK_X};
    b.ReleaseAllKeys();
    const int pick = int(rng() % 9);
    if (pick < 6) {
      held = kKeys[pick];
      b.SetKey(held, true);
      left = held == plat::VK_Z ? 4 + int(rng() % 20) : int(rng() % 6);
    } else {
      left = int(rng() % 4);  // nothing held
    }
  }
};

void Soak(uint64_t seed, const std::vector<std::string>& cells, int enemies, int ticks) {
  TestWorld w(seed);
  std::mt19937 rng(uint32_t(seed * 7919));
  ASSERT_TRUE(w.Load(cells, {}, Crowd(rng, cells, enemies)));
  RandomKeys keys{std::mt19937(uint32_t(seed))};
  std::set<std::string> statesSeen;
  yztest::WorldWatch watch;
  int dashes = 0;
  for (int t = 0; t < ticks; ++t) {
    if (ActorList->Outcome != OutcomePlaying || (Player && std::string(Player->StateName()) == "Collapse")) {
      // A lost stage starts over with a fresh crowd.
      ASSERT_TRUE(w.Load(cells, {}, Crowd(rng, cells, enemies)));
      watch.Forget();
    }
    keys.Next(w.Backend);
    const bool hadDasher = ActorList->Dasher != nullptr;
    w.Tick();
    if (!hadDasher && ActorList->Dasher) ++dashes;
    const std::vector<std::string> problems = watch.Check();
    ASSERT_TRUE(problems.empty()) << "seed " << seed << " tick " << t << ": " << problems.front();
    // Once the last heart is gone the game runs only her (the spotlight).
    const std::vector<std::string> notRun = Player->Life > 0 ? yztest::ActorsNotRun() : std::vector<std::string>{};
    ASSERT_TRUE(notRun.empty()) << "seed " << seed << " tick " << t << ": " << notRun.front();
    for (int i = 0; i < ActorList->Count; ++i)
      statesSeen.insert(std::string(ActorList->Others[i]->KindName()) + "." + ActorList->Others[i]->StateName());
  }
  EXPECT_GT(dashes, 0) << "seed " << seed;
  // The run went through the enemies' moves, not only their waiting.
  for (const char* s :
       {"OfficeWorker.Walk", "GhostMan.Walk", "Boss.Walk", "LassBoss.Walk", "MachoMan.Walk", "Otubone.Walk"})
    EXPECT_TRUE(statesSeen.count(s)) << "seed " << seed << " never saw " << s;
  const bool carried =
      std::any_of(statesSeen.begin(), statesSeen.end(), [](const std::string& s) { return s.ends_with(".Carried"); });
  EXPECT_TRUE(carried) << "seed " << seed << ": no enemy was ever carried";
  // Every state an enemy was in is in its kind's table of state names.
  for (const std::string& s : statesSeen)
    EXPECT_FALSE(s.ends_with(".")) << "seed " << seed << ": unnamed state of " << s;
}

TEST(Soak, CrowdedOfficeWithRandomKeys) {
  for (uint64_t seed : {1u, 2u, 3u}) Soak(seed, Office(), 16, 6000);
}

TEST(Soak, OpenFloorWithRandomKeys) {
  for (uint64_t seed : {4u, 5u}) Soak(seed, yztest::OpenFloor(), 16, 6000);
}

// Dashes into small random knots of enemies, over and over: the contacts of
// a chain (catches, crushes, knocks, hand-overs) meet far more shapes here
// than in a whole game. Each round puts the player against a wall and two
// to five enemies on and beside her line, some of them walking, between two
// cells, then charges, releases and plays
// on with random keys for six seconds.
void KnotRound(TestWorld& w, std::mt19937& rng, yztest::WorldWatch& watch, int round) {
  const int column = 1 + int(rng() % 14);
  std::vector<ActorSpec> actors{{KindCode::OfficeLady, column, 1, AngleDown}};
  std::set<std::pair<int, int>> used{{column, 1}};
  const int count = 2 + int(rng() % 4), top = 3 + int(rng() % 8);
  while (int(actors.size()) < count + 1) {
    const int c = std::clamp(column + int(rng() % 3) - 1, 1, 14), r = top + int(rng() % 5);
    if (!used.insert({c, r}).second) continue;
    actors.push_back({kKinds[rng() % kKinds.size()], c, r, int(rng() % 4)});
  }
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, actors));
  watch.Forget();
  for (int i = 0; i < ActorList->Count; ++i) {
    Actor* a = ActorList->Others[i].get();
    // Caught between two cells: a step begun and a few of its ticks walked
    // (fewer than the quickest walk has), so that the dash meets it there.
    if (a->Chip.Kind == KindCode::DummyDoll || rng() % 2 != 0 || !a->StepForward(w.Frame)) continue;
    for (int k = int(rng() % 7); k > 0; --k) {
      a->Updated = false;
      a->Update(w.Frame);
    }
    a->Updated = false;
  }
  RandomKeys keys{std::mt19937(uint32_t(rng()))};
  w.Backend.SetKey(plat::VK_Z, true);
  w.Ticks(2 + int(rng() % 20));
  w.Backend.SetKey(plat::VK_Z, false);
  for (int t = 0; t < 120; ++t) {
    if (ActorList->Outcome != OutcomePlaying) return;
    if (t >= 8) keys.Next(w.Backend);
    w.Tick();
    const std::vector<std::string> problems = watch.Check();
    ASSERT_TRUE(problems.empty()) << "round " << round << " tick " << t << ": " << problems.front();
  }
}

TEST(Soak, DashesIntoKnotsOfEnemies) {
  TestWorld w(7);
  std::mt19937 rng(7);
  yztest::WorldWatch watch;
  for (int round = 0; round < 1000; ++round) {
    KnotRound(w, rng, watch, round);
    if (HasFatalFailure()) return;
  }
}

// Dashes into small walled rooms packed with lines of enemies: the shapes a
// whole game seldom deals, where the contacts of a chain meet walls and
// actors that cannot give way in the same tick. Each round builds a room
// around one lane, the player at its start facing along it:
// - an enemy often stands at the lane's end with the wall right behind it,
//   so that the catch crushes it at once;
// - lines of enemies stand across the lane, from beside it to the room's
//   wall; a line is often moved up one cell, its front walking (or rushing)
//   into the lane and the others behind it walking, or standing on the next
//   cell facing anywhere, so that a knock-back of the front runs into an
//   actor that cannot give way and the line stops short with walkers in it;
// - enemies that stand do what their kind does in the middle of a line: a
//   GhostMan casts, a MachoMan raises or holds his guard, an Otubone winds
//   up or rushes;
// - the player has often one heart left, and a ghost's fire lies on the lane
//   near its end, so that her last hit falls in the tick of a crush.
// Then she charges, dashes and plays on with random keys.
namespace rooms {

int64_t EnvNumber(const char* name, int64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoll(v, nullptr, 10) : fallback;
}

Angle AngleOf(GridPoint v) {
  for (Angle d = 0; d < 4; ++d)
    if (CellStep[d] == v) return d;
  return AngleRight;
}

// Starts a rush into the cell ahead and runs a few of its ticks.
bool RushPart(Otubone* o, std::mt19937& rng, TBitmap& frame) {
  if (!o->StepForward(frame)) return false;
  // From the cell behind, at rush speed.
  const GridPoint b = o->CellBehind();
  o->PixelX = b.x * CellWidth;
  o->PixelY = b.y * CellHeight;
  o->Step = 0;
  o->Frame = 16 + o->Facing * 4;
  o->State = &Otubone::Rush;
  for (int k = int(rng() % 4); k > 0; --k) {
    o->Updated = false;
    o->Update(frame);
  }
  o->Updated = false;
  return true;
}

// Puts an enemy that stands on its cell into one of its kind's own busy
// states, at a random point of it.
void BusyState(Actor* a, std::mt19937& rng, TBitmap& frame) {
  if (auto* m = dynamic_cast<MachoMan*>(a)) {
    if (rng() % 2) {
      const int j = int(rng() % 6);
      m->Frame = 16 + j;
      m->Step = 4 * j + 1;
      m->State = &MachoMan::GuardRaise;
    } else {
      m->Frame = 22 + int(rng() % 7);
      m->Step = int(rng() % 48);
      m->State = &MachoMan::GuardHold;
    }
  } else if (auto* g = dynamic_cast<GhostMan*>(a)) {
    const int j = int(rng() % 7);
    g->Frame = 32 + j;
    g->Step = 4 * j;
    g->State = &GhostMan::CastFire;
  } else if (auto* o = dynamic_cast<Otubone*>(a)) {
    if (rng() % 2 && RushPart(o, rng, frame)) return;
    const int j = int(rng() % 4);
    o->Frame = 32 + j;
    o->Step = 2 * j + 1;
    o->State = &Otubone::RushWindUp;
  }
}

// Starts a step into the cell ahead and walks a few of its ticks.
bool WalkPart(Actor* a, std::mt19937& rng, TBitmap& frame) {
  if (a->Chip.Kind == KindCode::DummyDoll || !a->StepForward(frame)) return false;
  for (int k = int(rng() % 7); k > 0; --k) {
    a->Updated = false;
    a->Update(frame);
  }
  a->Updated = false;
  return true;
}

struct Room {
  Angle lane = AngleRight;  // the player's facing, along the lane
  GridPoint origin{1, 1};   // the lane's first cell
  int length = 0, left = 0, right = 0;
  GridPoint At(int f, int s) const {
    return origin + GridPoint{CellStep[lane].x * f, CellStep[lane].y * f} +
           GridPoint{CellStep[TurnedRight(lane)].x * s, CellStep[TurnedRight(lane)].y * s};
  }
};

void RoomRound(TestWorld& w, PlayBuffers& buffers, std::mt19937& rng, yztest::WorldWatch& watch, int round,
               int& lastHits) {
  Room room;
  room.lane = Angle(rng() % 4);
  room.length = 4 + int(rng() % 9);
  room.left = int(rng() % 4);
  room.right = int(rng() % 4);
  // A round for her last heart: fire under the lane's last cell, and a
  // hunter rushing across it from the side as she comes, to be caught and
  // crushed against the wall in the tick the fire takes her heart.
  const bool lastHeart = rng() % 3 == 0;
  if (lastHeart) room.right = std::max(room.right, 1);
  for (;;) {
    room.origin = {1 + int(rng() % 14), 1 + int(rng() % 14)};
    bool fits = true;
    for (int f : {0, room.length - 1})
      for (int s : {-room.left, room.right})
        fits = fits && OnGrid(room.At(f, s)) && room.At(f, s).x >= 1 && room.At(f, s).x <= 14 && room.At(f, s).y >= 1 &&
               room.At(f, s).y <= 14;
    if (fits) break;
  }
  std::vector<std::string> cells(16, std::string(16, '#'));
  for (int f = 0; f < room.length; ++f)
    for (int s = -room.left; s <= room.right; ++s) cells[room.At(f, s).y][room.At(f, s).x] = '.';
  // She pushes off from the wall behind the lane's first cell.
  const int start = 0;
  // A pillar or two off the lane.
  for (int k = int(rng() % 3); k > 0; --k) {
    const int f = int(rng() % room.length), s = int(rng() % (room.left + room.right + 1)) - room.left;
    if (s != 0) cells[room.At(f, s).y][room.At(f, s).x] = '#';
  }
  auto floor = [&](GridPoint p) { return cells[p.y][p.x] == '.'; };

  std::vector<ActorSpec> actors{{KindCode::OfficeLady, room.At(start, 0).x, room.At(start, 0).y, room.lane}};
  std::set<std::pair<int, int>> used{{room.At(start, 0).x, room.At(start, 0).y}};
  auto kind = [&] {
    // Ghosts, strongmen and hunters come more often: theirs are the busy
    // states met in a line.
    static const uint8_t kBusy[] = {KindCode::GhostMan, KindCode::MachoMan, KindCode::Otubone};
    return rng() % 2 ? kBusy[rng() % 3] : kKinds[rng() % kKinds.size()];
  };
  auto put = [&](GridPoint p, Angle facing, uint8_t code = 0) {
    // A stage holds sixteen enemies at most.
    if (actors.size() > 16 || !floor(p) || !used.insert({p.x, p.y}).second) return false;
    actors.push_back({code ? code : kind(), p.x, p.y, int(facing)});
    return true;
  };
  const Angle toward = Reversed(room.lane);
  if (lastHeart) {
    put(room.At(0, 1), Angle(rng() % 4), KindCode::GhostMan) ||
        put(room.At(0, -1), Angle(rng() % 4), KindCode::GhostMan);
  } else if (rng() % 4 != 0 && room.length - 1 > start)
    put(room.At(room.length - 1, 0), rng() % 2 ? toward : Angle(rng() % 4));
  if (rng() % 3 == 0 && room.length - 2 > start) put(room.At(room.length - 2, 0), Angle(rng() % 4));
  // Lines across the lane, from beside it out to the wall.
  struct Line {
    int f, side;
  };
  std::vector<Line> lines;
  for (int f = start + 1; f < room.length; ++f) {
    for (int side : {-1, 1}) {
      const int depth = side < 0 ? room.left : room.right;
      const bool rushLine = lastHeart && f == room.length - 1 && side > 0;
      if (depth == 0 || (!rushLine && rng() % 3 == 0)) continue;
      const Angle in =
          AngleOf({CellStep[TurnedRight(room.lane)].x * -side, CellStep[TurnedRight(room.lane)].y * -side});
      for (int s = 1; s <= depth; ++s)
        if (!put(room.At(f, side * s), rushLine || rng() % 3 ? in : Angle(rng() % 4),
                 rushLine && s == 1 ? KindCode::Otubone : 0))
          break;
      lines.push_back({f, side});
    }
  }
  StageTicks = 0;
  if (!w.Load(cells, {}, actors)) {
    ADD_FAILURE() << "room round " << round << ": the room is refused";
    return;
  }
  DrawStageBackground(w.Background);
  ComposeFirstFrame(buffers);
  watch.Forget();
  if (lastHeart || rng() % 3 != 0) Player->Life = 1;

  // Fire on the lane near its end, laid by a ghost of the room.
  GhostMan* ghost = nullptr;
  for (int i = 0; i < ActorList->Count && !ghost; ++i) ghost = dynamic_cast<GhostMan*>(ActorList->Others[i].get());
  if (ghost && (lastHeart || rng() % 4 != 0)) {
    // Often under the enemy at the end, as a ghost leaves it where it stands.
    const int f = std::max(start + 1, room.length - 1 - (lastHeart || rng() % 2 ? 0 : int(rng() % 4)));
    const GridPoint home = ghost->Cell(), p = room.At(std::min(f, room.length - 1), 0);
    ghost->Column = p.x, ghost->Row = p.y;
    if (ItemMap->DropFireBall(ghost->Column, ghost->Row, ghost)) ghost->FireReady = 0;
    ghost->Column = home.x, ghost->Row = home.y;
  }

  // Lines moved up one cell toward the lane, front first: some now, some
  // timed to the dash's coming (it passes a cell in four ticks).
  std::set<Actor*> busy;
  auto still = [](const Actor* a) {
    const std::string state = a->StateName();
    return a->Free && state != "Walk" && state != "Rush" && state != "Dizzy" && state != "Carried";
  };
  auto moveUp = [&](const Line& line) {
    for (int s = 1;; ++s) {
      Actor* a = ActorMap->At(room.At(line.f, line.side * s));
      if (!a || !still(a)) break;
      const GridPoint to = room.At(line.f, line.side * (s - 1));
      const Angle in = AngleOf({to.x - a->Column, to.y - a->Row});
      if (s > 1 && rng() % 3 == 0) {
        // Stands on the next cell, facing anywhere, perhaps busy.
        if (ActorMap->At(to) || !floor(to)) break;
        a->PlaceAt(to.x, to.y, Angle(rng() % 4));
        if (rng() % 2) BusyState(a, rng, w.Frame);
      } else {
        a->Facing = in;
        auto* hunter = dynamic_cast<Otubone*>(a);
        const bool rushed = hunter && s == 1 && (lastHeart || rng() % 2) && RushPart(hunter, rng, w.Frame);
        if (!rushed && !WalkPart(a, rng, w.Frame)) break;
      }
      busy.insert(a);
      if (rng() % 5 == 0) break;
    }
  };
  const int charge = lastHeart ? std::min(21, room.length + int(rng() % 6)) : 2 + int(rng() % 20);
  std::vector<std::pair<int, Line>> timed;
  for (const Line& line : lines) {
    const unsigned pick = rng() % 4;
    if (pick == 0) moveUp(line);
    if (lastHeart && line.f == room.length - 1 && line.side > 0)
      timed.push_back({std::max(0, charge + 4 * line.f - 10 + int(rng() % 10)), line});
    else if (pick >= 2) timed.push_back({std::max(0, charge + 4 * line.f - 8 + int(rng() % 12)), line});
  }
  // The others: busy in their kind's way, or walking a little.
  for (int i = 0; i < ActorList->Count; ++i) {
    Actor* a = ActorList->Others[i].get();
    if (busy.count(a)) continue;
    const unsigned pick = rng() % 4;
    if (pick == 0) BusyState(a, rng, w.Frame);
    if (pick == 1) WalkPart(a, rng, w.Frame);
  }

  std::vector<std::string> problems = watch.Check();
  ASSERT_TRUE(problems.empty()) << "room round " << round << " as set up: " << problems.front();
  RandomKeys keys{std::mt19937(uint32_t(rng()))};
  w.Backend.SetKey(plat::VK_Z, true);
  for (int t = 0; t < charge + 90; ++t) {
    if (ActorList->Outcome != OutcomePlaying) return;
    for (const auto& [when, line] : timed)
      if (when == t && Player->Life > 0) moveUp(line);
    if (t == charge) w.Backend.SetKey(plat::VK_Z, false);
    if (t >= charge + 8) keys.Next(w.Backend);
    const int life = Player->Life;
    // The whole play tick, as the shell runs it: once her last heart is gone
    // only she moves, until the stage is lost.
    PlayWorldTick(buffers);
    lastHits += Player->Life <= 0 && life > 0 && ActorList->Dasher;
    problems = watch.Check();
    ASSERT_TRUE(problems.empty()) << "room round " << round << " tick " << t << ": " << problems.front();
  }
}

}  // namespace rooms

TEST(Soak, DashesIntoWalledRoomsOfLines) {
  const int rounds = int(rooms::EnvNumber("YZ_SOAK_ROOMS", 1000));
  const uint64_t seed = uint64_t(rooms::EnvNumber("YZ_SOAK_ROOMS_SEED", 12));
  TestWorld w(seed);
  plat::Bitmap heart(16, 16, 0x0000FF), font(240, 27, 0xFFFFFF), spot(64, 64, 0x80C0E0);
  MzStatusBar strip(heart, font);
  PlayBuffers buffers{&w.Frame, &w.Background, &spot, &strip};
  std::mt19937 rng{uint32_t(seed)};
  yztest::WorldWatch watch;
  int lastHits = 0;
  for (int round = 0; round < rounds; ++round) {
    rooms::RoomRound(w, buffers, rng, watch, round, lastHits);
    if (HasFatalFailure()) return;
  }
  // The shapes were met: her last heart went while she dashed.
  EXPECT_GT(lastHits, 0);
  std::printf("rooms: %d rounds, %d last hearts lost in a dash\n", rounds, lastHits);
}

}  // namespace
