// Long runs on stages crowded with every kind of enemy, the keys pressed at
// random: the world's bookkeeping must hold after every single tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "characters/Actor.h"
#include "characters/OfficeLady.h"
#include "objects/RootObject.h"
#include "stage/MzActorList.h"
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

}  // namespace
