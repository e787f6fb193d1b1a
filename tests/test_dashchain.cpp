// Dash chains and contacts: catches, crushes at once and at the wall, knocks
// from the side, bumps by a gliding player.
#include <gtest/gtest.h>

#include <algorithm>

#include "characters/OfficeLady.h"
#include "enemies/DummyDoll.h"
#include "enemies/MachoMan.h"
#include "enemies/OfficeWorker.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"
#include "support/Invariants.h"
#include "support/TestWorld.h"

using yztest::TestWorld;

namespace {

int Count(const std::vector<std::string>& v, const std::string& what) {
  return int(std::count(v.begin(), v.end(), what));
}

DummyDoll* Doll(int i) { return static_cast<DummyDoll*>(ActorList->Others[i].get()); }

// Row 5 with a wall at `wallColumn`; open floor elsewhere.
std::vector<std::string> RowWithWall(int wallColumn) {
  auto cells = yztest::OpenFloor();
  cells[5][wallColumn] = '#';
  return cells;
}

// Charges for n ticks and releases.
void Launch(TestWorld& w, int charge) {
  w.Backend.SetKey(plat::VK_Z, true);
  w.Ticks(charge);
  w.Backend.SetKey(plat::VK_Z, false);
}

void RunUntilIdle(TestWorld& w, int limit = 300) {
  w.Tick();
  for (int i = 0; i < limit && std::string(Player->StateName()) != "Idle"; ++i) w.Tick();
}

}  // namespace

TEST(DashChain, DollWithAWallRightBehindIsCrushedAtOnce) {
  TestWorld w;
  ASSERT_TRUE(w.Load(RowWithWall(3), {}, {{KindCode::OfficeLady, 1, 5, 0}, {KindCode::DummyDoll, 2, 5, 1}}));
  Launch(w, 10);
  w.Tick();  // launch: boxes apart still
  EXPECT_STREQ(Doll(0)->StateName(), "Stand");
  w.Tick();  // the boxes meet: no room ahead of her
  EXPECT_STREQ(Doll(0)->StateName(), "Dizzy");
  EXPECT_EQ(Doll(0)->Cell(), (GridPoint{2, 5}));
  EXPECT_EQ(Doll(0)->PixelX, 64);
  EXPECT_EQ(Doll(0)->Facing, 0);  // faces the way it was pushed
  EXPECT_EQ(ActorMap->At(2, 5), Doll(0));
  EXPECT_STREQ(Player->StateName(), "Idle");
  EXPECT_EQ(Player->Cell(), (GridPoint{1, 5}));
  EXPECT_EQ(Player->PixelX, 32);
  EXPECT_EQ(ActorList->Dasher, nullptr);
  EXPECT_EQ(ItemMap->SpawnPoints, Doll(0)->CrushValue);
  EXPECT_EQ(Count(w.Backend.EffectsPlayed(), ".\\wav\\crush2.wav"), 1);
}

TEST(DashChain, ThreeDollsAreCaughtInTurnAndCrushedWithTheSumOfTheirValues) {
  TestWorld w;
  ASSERT_TRUE(w.Load(RowWithWall(10), {},
                     {{KindCode::OfficeLady, 1, 5, 0},
                      {KindCode::DummyDoll, 4, 5, 1},
                      {KindCode::DummyDoll, 6, 5, 2},
                      {KindCode::DummyDoll, 8, 5, 3}}));
  Launch(w, 16);
  int caught = 0;
  for (int i = 0; i < 200 && std::string(Player->StateName()) != "Idle"; ++i) {
    w.Tick();
    int carried = 0;
    for (int d = 0; d < 3; ++d) carried += std::string(Doll(d)->StateName()) == "Carried";
    if (ActorList->Dasher) {
      EXPECT_GE(carried, caught) << "a doll left the moving chain";
    }
    caught = std::max(caught, carried);
  }
  EXPECT_EQ(caught, 3);
  // The front stops on the last free cell, the others behind it, all dizzy.
  for (int d = 0; d < 3; ++d) {
    EXPECT_STREQ(Doll(d)->StateName(), "Dizzy") << d;
    EXPECT_EQ(Doll(d)->Cell(), (GridPoint{7 + d, 5})) << d;
    EXPECT_EQ(Doll(d)->PixelX, (7 + d) * 32) << d;
    EXPECT_EQ(ActorMap->At(7 + d, 5), Doll(d)) << d;
    EXPECT_TRUE(Doll(d)->Free);
    EXPECT_EQ(Doll(d)->Front, nullptr);
    EXPECT_EQ(Doll(d)->Rear, nullptr);
  }
  EXPECT_EQ(Player->Cell(), (GridPoint{6, 5}));
  EXPECT_EQ(Player->PixelX, 6 * 32);
  EXPECT_EQ(ItemMap->SpawnPoints, 3 * Doll(0)->CrushValue);
  EXPECT_EQ(ActorList->Dasher, nullptr);
  EXPECT_EQ(Count(w.Backend.EffectsPlayed(), ".\\wav\\crush2.wav"), 1);
  EXPECT_EQ(Count(w.Backend.EffectsPlayed(), ".\\wav\\crush.wav"), 3);
}

TEST(DashChain, WhenTheChargeRunsOutTheCaughtDollFliesOnAlone) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 1, 5, 0}, {KindCode::DummyDoll, 2, 5, 1}}));
  Launch(w, 3);  // two dash cells and a glide
  bool dollWasDasher = false;
  for (int i = 0; i < 200 && std::string(Doll(0)->StateName()) != "Dizzy"; ++i) {
    w.Tick();
    dollWasDasher |= ActorList->Dasher == Doll(0);
  }
  EXPECT_TRUE(dollWasDasher);
  EXPECT_EQ(Doll(0)->Cell(), (GridPoint{14, 5}));
  EXPECT_EQ(ActorList->Dasher, nullptr);
  w.Ticks(10);
  EXPECT_STREQ(Player->StateName(), "Idle");
  EXPECT_EQ(Player->Cell(), (GridPoint{4, 5}));
}

TEST(DashChain, DollBrushedFromTheSideIsKnockedBackAgainstItsFacing) {
  TestWorld w;
  // Doll faces north; its box reaches 14 pixels into her row: overlapping but
  // not in line with her.
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 1, 5, 0}, {KindCode::DummyDoll, 4, 5, 3}}));
  Doll(0)->PixelY -= 14;
  Launch(w, 8);
  for (int i = 0; i < 30 && std::string(Doll(0)->StateName()) == "Stand"; ++i) w.Tick();
  EXPECT_STREQ(Doll(0)->StateName(), "Dizzy");
  EXPECT_EQ(Doll(0)->Cell(), (GridPoint{4, 6}));
  EXPECT_EQ(Doll(0)->PixelY, 6 * 24);
  EXPECT_EQ(ActorMap->At(4, 6), Doll(0));
  EXPECT_EQ(ActorMap->At(4, 5), nullptr);
  EXPECT_EQ(Count(w.Backend.EffectsPlayed(), ".\\wav\\crush.wav"), 1);
  EXPECT_STREQ(Player->StateName(), "Dash");  // she runs on
  w.Ticks(32);
  EXPECT_STREQ(Doll(0)->StateName(), "Stand");  // 32 ticks of spin
  EXPECT_EQ(Doll(0)->Facing, 3);
}

TEST(DashChain, GlideBumpsADollOneCellWhenThereIsRoom) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 1, 5, 0}, {KindCode::DummyDoll, 2, 5, 1}}));
  Launch(w, 1);  // a tap glides one cell
  RunUntilIdle(w);
  EXPECT_EQ(Doll(0)->Cell(), (GridPoint{3, 5}));
  EXPECT_STREQ(Doll(0)->StateName(), "Dizzy");
  EXPECT_EQ(ActorMap->At(3, 5), Doll(0));
  EXPECT_EQ(Player->Cell(), (GridPoint{2, 5}));
  EXPECT_EQ(Player->Life, 3);
  EXPECT_EQ(Count(w.Backend.EffectsPlayed(), ".\\wav\\crush2.wav"), 1);
}

TEST(DashChain, GlideBumpWithoutRoomSendsHerBack) {
  TestWorld w;
  ASSERT_TRUE(w.Load(RowWithWall(3), {}, {{KindCode::OfficeLady, 1, 5, 0}, {KindCode::DummyDoll, 2, 5, 1}}));
  Launch(w, 1);
  RunUntilIdle(w);
  EXPECT_EQ(Doll(0)->Cell(), (GridPoint{2, 5}));
  EXPECT_STREQ(Doll(0)->StateName(), "Dizzy");
  EXPECT_EQ(Player->Cell(), (GridPoint{1, 5}));
  EXPECT_EQ(Player->PixelX, 32);
  EXPECT_EQ(Player->Life, 3);
}

TEST(DashChain, BumpIntoTwoDollsWithAWallBehindTheSecond) {
  TestWorld w;
  ASSERT_TRUE(
      w.Load(RowWithWall(4), {},
             {{KindCode::OfficeLady, 1, 5, 0}, {KindCode::DummyDoll, 2, 5, 1}, {KindCode::DummyDoll, 3, 5, 1}}));
  Launch(w, 1);
  RunUntilIdle(w);
  EXPECT_EQ(Doll(1)->Cell(), (GridPoint{3, 5}));
  EXPECT_EQ(Doll(0)->Cell(), (GridPoint{2, 5}));
  EXPECT_EQ(Doll(0)->PixelX, 64);
  EXPECT_EQ(ActorMap->At(2, 5), Doll(0));
  EXPECT_EQ(ActorMap->At(3, 5), Doll(1));
  EXPECT_EQ(Player->Cell(), (GridPoint{1, 5}));
}

TEST(DashChain, IntangibleDollIsNeitherCaughtNorHurting) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 1, 5, 0}, {KindCode::DummyDoll, 3, 5, 1}}));
  Doll(0)->Reset();  // dizzy for 32 ticks
  Launch(w, 4);
  w.Ticks(12);
  EXPECT_STREQ(Doll(0)->StateName(), "Dizzy");
  EXPECT_EQ(Doll(0)->Cell(), (GridPoint{3, 5}));
  EXPECT_EQ(Player->Life, 3);
  EXPECT_FALSE(Actor::Overlaps(Player, Doll(0)));
}

TEST(DashChain, CrushValueSumsFromTheFrontToTheRear) {
  TestWorld w;
  ASSERT_TRUE(
      w.Load(yztest::OpenFloor(), {},
             {{KindCode::OfficeLady, 1, 5, 0}, {KindCode::DummyDoll, 2, 5, 1}, {KindCode::DummyDoll, 3, 5, 1}}));
  Doll(1)->CrushValue = 3;
  Player->Front = Doll(0);
  Doll(0)->Rear = Player;
  Doll(0)->Front = Doll(1);
  Doll(1)->Rear = Doll(0);
  EXPECT_EQ(Actor::ChainCrushValue(Doll(1)), 3 + Doll(0)->CrushValue + 0);
  EXPECT_EQ(Actor::ChainCrushValue(Doll(0)), Doll(0)->CrushValue);

  ActorList->Dasher = Player;
  Actor::DetachFront(Player);
  EXPECT_EQ(ActorList->Dasher, Doll(0));
  EXPECT_EQ(Doll(0)->Rear, nullptr);
  EXPECT_EQ(Player->Front, nullptr);
  EXPECT_TRUE(Player->Free);
  EXPECT_EQ(Doll(0)->Front, Doll(1));  // the rest of the chain stays linked
}

TEST(Contacts, OverlapAndAlignment) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 5, 5, 0}, {KindCode::DummyDoll, 6, 5, 1}}));
  Actor* p = Player;
  Actor* d = Doll(0);
  struct Case {
    int dx, dy;
    bool overlaps;
  };
  // Her box x 6..24, the doll's 4..27 (right edges exclusive).
  const Case cases[] = {
      {0, 0, true},    {-21, 0, false}, {-20, 0, true}, {20, 0, false}, {19, 0, true},
      {0, -16, false}, {0, -15, true},  {0, 15, true},  {0, 16, false},
  };
  for (const Case& c : cases) {
    d->PixelX = p->PixelX + c.dx;
    d->PixelY = p->PixelY + c.dy;
    EXPECT_EQ(Actor::Overlaps(p, d), c.overlaps) << c.dx << "," << c.dy;
  }
  EXPECT_FALSE(Actor::Overlaps(p, p));
  EXPECT_FALSE(Actor::Overlaps(p, nullptr));

  struct Aligned {
    int facing, dx, dy;
    bool aligned;
  };
  const Aligned lines[] = {
      {0, 30, 13, true},  {0, 30, 14, false}, {2, -5, -13, true}, {1, 17, 40, true},
      {1, 18, 40, false}, {3, -17, 0, true},  {3, -18, 0, false},
  };
  for (const Aligned& a : lines) {
    p->Facing = Angle(a.facing);
    d->PixelX = p->PixelX + a.dx;
    d->PixelY = p->PixelY + a.dy;
    EXPECT_EQ(Actor::IsAligned(p, d), a.aligned) << a.facing << ": " << a.dx << "," << a.dy;
  }
}

// The candidates of a glide's contact check are the cells around the cell she
// glides into, fixed before the first bump: falling back after a failed bump
// must not make the cells around her new place candidates as well.
TEST(Contacts, FailedBumpKeepsTheCandidatesOfTheGlideCell) {
  TestWorld w;
  ASSERT_TRUE(
      w.Load(RowWithWall(6), {},
             {{KindCode::OfficeLady, 5, 5, 0}, {KindCode::DummyDoll, 5, 5, 1}, {KindCode::DummyDoll, 4, 6, 1}}));
  OfficeLady* p = Player;
  p->State = &OfficeLady::Glide;
  p->PixelX = 4 * 32 + 16;  // half-way from (4, 5) into (5, 5)
  // The second doll's cell is (4, 6), below the cell she comes from; its
  // picture still lies half in (4, 5), so it overlaps her before and after
  // she falls back, but (4, 6) is not next to (5, 5).
  Doll(1)->PixelY = 5 * 24 + 6;
  ASSERT_TRUE(Actor::Overlaps(p, Doll(1)));

  p->ContactCheck();

  EXPECT_STREQ(Doll(0)->StateName(), "Dizzy");  // bumped against the wall
  EXPECT_EQ(Doll(0)->Cell(), (GridPoint{5, 5}));
  EXPECT_EQ(p->Cell(), (GridPoint{4, 5}));
  EXPECT_STREQ(p->StateName(), "Idle");
  EXPECT_STREQ(Doll(1)->StateName(), "Stand");  // not looked at, so not knocked
  EXPECT_EQ(Doll(1)->Cell(), (GridPoint{4, 6}));
  EXPECT_EQ(Count(w.Backend.EffectsPlayed(), ".\\wav\\crush.wav"), 0);
  EXPECT_EQ(Count(w.Backend.EffectsPlayed(), ".\\wav\\crush2.wav"), 1);
}

// ------------------------------------------------------ crush at the catch --

// A carried doll runs into a second doll with the wall right behind it: the
// second is crushed at the moment of the catch, and the whole chain counts,
// as it does when there is one more cell of room.
TEST(DashChain, CrushAtTheCatchCountsTheWholeChain) {
  for (int wall : {6, 7}) {
    SCOPED_TRACE("wall at column " + std::to_string(wall));
    TestWorld w;
    auto cells = RowWithWall(wall);
    cells[5][1] = '#';
    ASSERT_TRUE(w.Load(
        cells, {}, {{KindCode::OfficeLady, 2, 5, 0}, {KindCode::DummyDoll, 3, 5, 1}, {KindCode::DummyDoll, 5, 5, 1}}));
    Launch(w, 6);
    for (int i = 0; i < 200 && (ActorList->Dasher || std::string(Doll(1)->StateName()) != "Dizzy"); ++i) w.Tick();
    EXPECT_STREQ(Doll(0)->StateName(), "Dizzy");
    EXPECT_STREQ(Doll(1)->StateName(), "Dizzy");
    EXPECT_EQ(ItemMap->SpawnPoints, Doll(0)->CrushValue + Doll(1)->CrushValue);
  }
}

// ------------------------------------------------------------ lost enemies --
//
// An enemy that is not carried must be the one the map names at its cell,
// or it is never run nor drawn again.

namespace {

// Every enemy that no chain holds is named by the map at its own cell.
void ExpectAllInTheMap() {
  for (int i = 0; i < ActorList->Count; ++i) {
    Actor* a = ActorList->Others[i].get();
    if (!a->Free) continue;
    EXPECT_EQ(ActorMap->At(a->Cell()), a)
        << a->KindName() << " " << i << " at (" << a->Column << "," << a->Row << ") is lost";
  }
}

}  // namespace

// A walker steps into the cell the carried doll is about to reach; the doll
// is crushed there against the wall and settles on the free cell it came
// from instead of taking the walker's place.
TEST(LostEnemies, CarriedDollStoppingWhereAWorkerWalkedIn) {
  TestWorld w;
  ASSERT_TRUE(w.Load(
      RowWithWall(6), {},
      {{KindCode::OfficeLady, 1, 5, 0}, {KindCode::DummyDoll, 3, 5, 1}, {KindCode::OfficeWorker, 5, 4, AngleDown}}));
  auto* worker = static_cast<OfficeWorker*>(ActorList->Others[1].get());
  worker->WaitTicks = 1000;  // kept still until it is sent in
  Launch(w, 16);
  bool sent = false;
  for (int i = 0; i < 100 && !sent; ++i) {
    w.Tick();
    if (Doll(0)->Cell() == GridPoint{5, 5} && Doll(0)->Step == 3) {
      ASSERT_TRUE(worker->StepForward(w.Frame));  // into (5, 5): free in the map
      sent = true;
    }
  }
  ASSERT_TRUE(sent);
  w.Tick();  // the doll arrives and is crushed
  EXPECT_STREQ(Doll(0)->StateName(), "Dizzy");
  EXPECT_EQ(Doll(0)->Cell(), (GridPoint{4, 5}));
  EXPECT_EQ(Doll(0)->PixelX, 4 * 32);
  EXPECT_EQ(ActorMap->At(5, 5), worker);
  ExpectAllInTheMap();
  // It is run again: its step goes on to the end of the cell.
  for (int i = 0; i < 11 && std::string(worker->StateName()) == "Walk"; ++i) w.Tick();
  EXPECT_STRNE(worker->StateName(), "Walk");
  EXPECT_EQ(worker->PixelY, 5 * 24);
  ExpectAllInTheMap();
}

// A dash carries a doll past a dizzy worker (intangible, so passed by) into
// something that throws the chain back one cell: a guarding strongman, or a
// doll with the wall right behind it (crushed at the catch). The carried doll
// falls back onto the worker's cell and must not take its place.
TEST(LostEnemies, ChainThrownBackOntoADizzyEnemy) {
  struct Case {
    const char* name;
    uint8_t blocker;
    int wall;
  };
  for (const Case& c : {Case{"guard", KindCode::MachoMan, 15}, Case{"crush at the catch", KindCode::DummyDoll, 8}}) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    ASSERT_TRUE(w.Load(RowWithWall(c.wall), {},
                       {{KindCode::OfficeLady, 1, 5, 0},
                        {KindCode::DummyDoll, 4, 5, 1},
                        {KindCode::OfficeWorker, 6, 5, AngleDown},
                        {c.blocker, 7, 5, AngleLeft}}));
    Actor* worker = ActorList->Others[1].get();
    if (c.blocker == KindCode::MachoMan)
      static_cast<MachoMan*>(ActorList->Others[2].get())->State = &MachoMan::GuardHold;
    worker->Reset();  // dizzy while the chain goes by
    Launch(w, 8);
    w.Tick();  // the release launches her
    ASSERT_EQ(ActorList->Dasher, Player);
    for (int i = 0; i < 60 && ActorList->Dasher; ++i) w.Tick();
    ASSERT_EQ(ActorList->Dasher, nullptr);
    EXPECT_STREQ(worker->StateName(), "Dizzy");
    EXPECT_EQ(ActorMap->At(6, 5), worker);
    EXPECT_STREQ(Doll(0)->StateName(), "Dizzy");
    EXPECT_EQ(Doll(0)->Cell(), (GridPoint{5, 5}));
    ExpectAllInTheMap();
  }
}

// A gliding player bumps an enemy against a wall: it is put on her cell,
// where a dizzy enemy stands. It takes the nearest free cell instead.
TEST(LostEnemies, BumpAgainstAWallOntoADizzyEnemy) {
  for (uint8_t kind : {KindCode::DummyDoll, KindCode::MachoMan}) {
    SCOPED_TRACE(int(kind));
    TestWorld w;
    ASSERT_TRUE(w.Load(RowWithWall(3), {},
                       {{KindCode::OfficeLady, 2, 5, 0}, {kind, 2, 4, AngleDown}, {KindCode::DummyDoll, 2, 5, 1}}));
    Actor* bumped = ActorList->Others[0].get();
    Actor* dizzy = ActorList->Others[1].get();
    dizzy->Reset();
    EXPECT_FALSE(bumped->BumpedBy(Player, AngleRight));
    EXPECT_STREQ(bumped->StateName(), "Dizzy");
    EXPECT_EQ(ActorMap->At(2, 5), dizzy);
    EXPECT_EQ(bumped->Cell(), (GridPoint{1, 5}));  // the cell she falls back to
    EXPECT_EQ(bumped->PixelX, 32);
    ExpectAllInTheMap();
  }
}

// When her charge runs out, the doll she pushes flies on as the Dasher. The
// Dasher's turn in that tick is past, so it moves from the next tick on; in
// that tick it is drawn where it stands, so it does not blink.
TEST(LostEnemies, HandedOnDollIsDrawnInTheHandOverTickAndMovesFromTheNext) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 1, 5, 0}, {KindCode::DummyDoll, 2, 5, 1}}));
  Launch(w, 3);
  std::vector<int32_t> moves;  // pixels moved in each tick it was carried
  int handOverTick = -1;
  for (int i = 0; i < 200 && std::string(Doll(0)->StateName()) != "Dizzy"; ++i) {
    const bool wasCarried = std::string(Doll(0)->StateName()) == "Carried";
    const bool herChain = ActorList->Dasher == Player;
    const int32_t x = Doll(0)->PixelX;
    w.Tick();
    EXPECT_TRUE(Doll(0)->Updated) << "tick " << i;
    if (wasCarried) moves.push_back(Doll(0)->PixelX - x);
    if (herChain && ActorList->Dasher == Doll(0)) handOverTick = int(moves.size()) - 1;
  }
  ASSERT_GE(handOverTick, 0);
  for (int i = 0; i < int(moves.size()); ++i) EXPECT_EQ(moves[i], i == handOverTick ? 0 : 8) << "carried tick " << i;
  EXPECT_EQ(Doll(0)->Cell(), (GridPoint{14, 5}));
}

// ------------------------------------------------- one chain, and whole --
//
// Every carried actor belongs to the chain a Dasher drives, and every other
// enemy is named by the map at its cell: checked after every tick.

namespace {

// Ticks until the chain has landed and `more` ticks after, failing on the
// first tick that breaks the world's bookkeeping.
void TickWatched(TestWorld& w, int ticks) {
  yztest::WorldWatch watch;
  for (int i = 0; i < ticks; ++i) {
    w.Tick();
    const std::vector<std::string> problems = watch.Check();
    ASSERT_TRUE(problems.empty()) << "tick " << i << ": " << problems.front();
  }
}

struct KeyRun {
  int ticks;
  int vk;  // 0: nothing held
};

void PlayWatched(TestWorld& w, const std::vector<KeyRun>& runs) {
  yztest::WorldWatch watch;
  int tick = 0;
  for (const KeyRun& r : runs) {
    w.Backend.ReleaseAllKeys();
    if (r.vk) w.Backend.SetKey(r.vk, true);
    for (int i = 0; i < r.ticks; ++i, ++tick) {
      w.Tick();
      const std::vector<std::string> problems = watch.Check();
      ASSERT_TRUE(problems.empty()) << "tick " << tick << ": " << problems.front();
    }
  }
}

}  // namespace

// Two enemies in her way at once: one in the cell she dashes into, one on
// the cell beside it, both near enough to her line to be caught (a walker
// halfway between two cells). A front holds one actor ahead of it: the
// first is caught and the second left standing, not caught over it and
// lost in the air.
TEST(LostEnemies, TwoCatchesInOneTickTakeOnlyTheFirst) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {},
                     {{KindCode::OfficeLady, 7, 1, AngleDown},
                      {KindCode::DummyDoll, 7, 8, AngleLeft},
                      {KindCode::DummyDoll, 6, 8, AngleLeft}}));
  // Half a cell east of their cells, as two walkers heading west would be.
  Doll(0)->PixelX += 16;
  Doll(1)->PixelX += 16;
  Launch(w, 16);
  bool secondInHerWay = false;
  yztest::WorldWatch watch;
  for (int i = 0; i < 120; ++i) {
    const bool wasFree = Doll(0)->Free;
    w.Tick();
    // The tick of the catch: the second doll was a candidate as well.
    if (wasFree && !Doll(0)->Free)
      secondInHerWay = Actor::Overlaps(Player, Doll(1)) && Actor::IsAligned(Player, Doll(1));
    std::vector<std::string> problems = watch.Check();
    // The dolls stand in for two walkers held halfway: standing off their
    // cells is the fixture's doing.
    std::erase_if(problems, [](const std::string& p) { return p.find("[Stand]: pixels") != std::string::npos; });
    ASSERT_TRUE(problems.empty()) << "tick " << i << ": " << problems.front();
  }
  EXPECT_EQ(ActorList->Dasher, nullptr);
  EXPECT_EQ(Doll(0)->Cell(), (GridPoint{7, 14}));  // carried to the wall
  EXPECT_EQ(ActorMap->At(7, 14), Doll(0));
  EXPECT_EQ(ActorMap->At(Doll(1)->Cell()), Doll(1));
  EXPECT_STRNE(Doll(1)->StateName(), "Carried");
  EXPECT_TRUE(secondInHerWay) << "the fixture no longer puts both dolls in her way at once";
}

// She hands a doll on, turns, and charges and dashes again while it still
// flies alone. There is one moving chain at a time: the new dash is not
// launched (as when the wall behind her goes), so the flying doll keeps its
// Dasher and lands at the wall.
TEST(LostEnemies, NoNewDashWhileAHandedOnChainFlies) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {},
                     {{KindCode::OfficeLady, 1, 1, AngleRight}, {KindCode::DummyDoll, 3, 1, AngleLeft}}));
  PlayWatched(w, {{4, plat::VK_Z}, {19, 0}, {1, plat::VK_RIGHT}, {4, 0}, {2, plat::VK_Z}, {300, 0}});
  EXPECT_EQ(ActorList->Dasher, nullptr);
  EXPECT_EQ(Doll(0)->Cell(), (GridPoint{14, 1}));
  EXPECT_EQ(ActorMap->At(14, 1), Doll(0));
  // Her release was refused: she stands where she turned.
  EXPECT_EQ(Player->Facing, AngleDown);
  EXPECT_STREQ(Player->StateName(), "Idle");
}

// A line knocked back that closes on itself one actor further out: A is
// knocked east into B, B east into C, and C, facing the other way, west
// into B. B and C swap; A, whose cell behind C now holds, stays. Nobody
// ends on a cell the map gives to another.
TEST(LostEnemies, KnockBackLineClosingOnItselfFurtherOut) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {},
                     {{KindCode::OfficeLady, 1, 10, 0},
                      {KindCode::DummyDoll, 3, 5, AngleLeft},
                      {KindCode::DummyDoll, 4, 5, AngleLeft},
                      {KindCode::DummyDoll, 5, 5, AngleRight}}));
  Doll(0)->Knocked();
  EXPECT_EQ(Doll(0)->Cell(), (GridPoint{3, 5}));
  EXPECT_EQ(Doll(1)->Cell(), (GridPoint{5, 5}));
  EXPECT_EQ(Doll(2)->Cell(), (GridPoint{4, 5}));
  ExpectAllInTheMap();
  const std::vector<std::string> problems = yztest::CheckWorldInvariants();
  EXPECT_TRUE(problems.empty()) << problems.front();
  TickWatched(w, 40);
}
