// The player: walking, turning, charging, dashing, papers, hurt, blinking and
// death.
#include <gtest/gtest.h>

#include <algorithm>

#include "characters/OfficeLady.h"
#include "enemies/GhostMan.h"
#include "objects/Items.h"
#include "shell/KeyRules.h"
#include "shell/PlayTick.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"
#include "support/Invariants.h"
#include "support/TestWorld.h"

using yztest::ActorSpec;
using yztest::ItemSpec;
using yztest::TestWorld;

namespace {

int Count(const std::vector<std::string>& v, const std::string& what) {
  return int(std::count(v.begin(), v.end(), what));
}

// Holds a key for n ticks, then lets go.
void Hold(TestWorld& w, int vk, int n) {
  w.Backend.SetKey(vk, true);
  w.Ticks(n);
  w.Backend.SetKey(vk, false);
}

}  // namespace

TEST(PlayerWalk, EasedStepsCoverExactlyOneCellAndTakeEightTicks) {
  struct Case {
    int facing;
    int dx[8];
    int dy[8];
  };
  const Case cases[] = {
      {0, {4, 6, 5, 4, 4, 4, 3, 2}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {1, {0, 0, 0, 0, 0, 0, 0, 0}, {3, 5, 4, 3, 3, 3, 2, 1}},
      {2, {-4, -6, -5, -4, -4, -4, -3, -2}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {3, {0, 0, 0, 0, 0, 0, 0, 0}, {-3, -5, -4, -3, -3, -3, -2, -1}},
  };
  for (const Case& c : cases) {
    TestWorld w;
    ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 7, 7, c.facing}}));
    GridPoint dest = GridPoint{7, 7} + CellStep[Angle(c.facing)];
    w.Backend.SetKey(plat::VK_X, true);
    const int frames[8] = {0, 1, 1, 2, 2, 3, 3, 0};
    for (int i = 0; i < 8; ++i) {
      int x = Player->PixelX, y = Player->PixelY;
      w.Tick();
      w.Backend.SetKey(plat::VK_X, false);
      // The cell changes at the start of the move.
      EXPECT_EQ(Player->Cell(), dest) << "facing " << c.facing << " tick " << i;
      EXPECT_EQ(Player->PixelX - x, c.dx[i]) << "facing " << c.facing << " tick " << i;
      EXPECT_EQ(Player->PixelY - y, c.dy[i]) << "facing " << c.facing << " tick " << i;
      EXPECT_EQ(Player->Frame, 4 * c.facing + frames[i]) << "facing " << c.facing << " tick " << i;
    }
    EXPECT_STREQ(Player->StateName(), "Idle");
    EXPECT_EQ(Player->PixelX, dest.x * 32);
    EXPECT_EQ(Player->PixelY, dest.y * 24);
  }
}

TEST(PlayerWalk, WallAheadRefusesTheStep) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 14, 7, 0}}));
  Hold(w, plat::VK_UP, 3);
  EXPECT_EQ(Player->Cell(), (GridPoint{14, 7}));
  EXPECT_STREQ(Player->StateName(), "Idle");
}

TEST(PlayerWalk, EnemyAheadDoesNotStopHer) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 5, 7, 0}, {KindCode::DummyDoll, 6, 7, 2}}));
  w.Backend.SetKey(plat::VK_UP, true);
  w.Tick();
  EXPECT_EQ(Player->Cell(), (GridPoint{6, 7}));
}

TEST(PlayerTurn, TurnsShowTheDiagonalPoseAndHoldHerFiveTicks) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 7, 7, 0}}));
  w.Backend.SetKey(plat::VK_RIGHT, true);
  w.Tick();
  EXPECT_EQ(Player->Facing, 1);
  EXPECT_EQ(Player->Frame, 32 + 0);  // between east and south
  EXPECT_STREQ(Player->StateName(), "TurnPause");
  w.Ticks(2);
  EXPECT_EQ(Player->Frame, 32);
  w.Tick();  // pause step 3: the new standing picture
  EXPECT_EQ(Player->Frame, 4);
  w.Tick();  // pause step 4: back to Idle, keys not read yet
  EXPECT_EQ(Player->Facing, 1);
  EXPECT_STREQ(Player->StateName(), "Idle");
  w.Tick();  // Idle reads the held key and turns again
  EXPECT_EQ(Player->Facing, 2);
  EXPECT_EQ(Player->Frame, 32 + 1);
  w.Backend.SetKey(plat::VK_RIGHT, false);

  w.Ticks(4);
  w.Backend.SetKey(plat::VK_LEFT, true);
  w.Tick();
  EXPECT_EQ(Player->Facing, 1);
  EXPECT_EQ(Player->Frame, 32 + 1);  // between south and west, from the west side
}

TEST(PlayerTurn, KeyReleasedJustBeforeIdleStillCounts) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 7, 7, 0}}));
  Hold(w, plat::VK_RIGHT, 1);  // turn starts
  w.Ticks(3);
  w.Backend.SetKey(plat::VK_LEFT, true);
  w.Tick();  // last pause tick: the key is sampled but not read
  w.Backend.SetKey(plat::VK_LEFT, false);
  w.Tick();  // Idle: Current is none, Previous is Left
  EXPECT_EQ(Player->Facing, 0);
  EXPECT_STREQ(Player->StateName(), "TurnPause");
}

TEST(PlayerCharge, ChargeGrowsToSixteenWithPicturesEveryFourTicks) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 1, 7, 0}}));
  w.Backend.SetKey(plat::VK_Z, true);
  w.Tick();
  EXPECT_STREQ(Player->StateName(), "ChargeUp");
  EXPECT_EQ(Player->Charge, 1);
  EXPECT_EQ(Player->Frame, 0);  // the braced tick keeps her picture
  w.Backend.SetKey(plat::VK_Z, false);
  w.Backend.SetKey(plat::VK_DOWN, true);  // any key keeps the charge growing
  for (int charge = 2; charge <= 20; ++charge) {
    w.Tick();
    int expect = std::min(charge, 16);
    EXPECT_EQ(Player->Charge, expect);
    EXPECT_EQ(Player->Frame, 48 + (expect - 1) / 4) << "charge " << charge;
  }
}

TEST(PlayerCharge, NoBraceNoCharge) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 5, 7, 0}}));
  Hold(w, plat::VK_SPACE, 3);
  EXPECT_STREQ(Player->StateName(), "Idle");
}

TEST(PlayerCharge, ReleaseAfterTheSupportWentAwayDoesNotDash) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 1, 7, 0}}));
  Hold(w, plat::VK_Z, 4);
  // The way ahead closes while she charges.
  StageMap->RemoveAt(2, 7);
  StageMap->PlaceRecord(ChipCode{0, KindCode::Obstacle}, nullptr, 2, 7);
  w.Tick();
  EXPECT_STREQ(Player->StateName(), "Idle");
  EXPECT_EQ(Player->Cell(), (GridPoint{1, 7}));
  EXPECT_EQ(ActorList->Dasher, nullptr);
}

TEST(PlayerDash, ChargeOfCCoversCCells) {
  for (int c : {2, 3, 5, 9}) {
    TestWorld w;
    ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 1, 7, 0}}));
    Hold(w, plat::VK_Z, c);  // the charge reaches c
    ASSERT_EQ(Player->Charge, c);
    w.Tick();  // release: the dash starts
    EXPECT_EQ(ActorList->Dasher, Player);
    EXPECT_STREQ(Player->StateName(), "Dash");
    EXPECT_EQ(Player->PixelX, 32 + 8);
    int ticks = 1;
    while (std::string(Player->StateName()) != "Idle" && ticks < 200) {
      w.Tick();
      ++ticks;
    }
    // c - 1 cells at 4 ticks each, and one gliding cell of 8 ticks.
    EXPECT_EQ(ticks, 4 * (c - 1) + 8) << "charge " << c;
    EXPECT_EQ(Player->Cell(), (GridPoint{1 + c, 7})) << "charge " << c;
    EXPECT_EQ(Player->PixelX, (1 + c) * 32);
    EXPECT_EQ(ActorList->Dasher, nullptr);
  }
}

TEST(PlayerDash, TapGlidesOneCellAtWalkingPace) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 1, 7, 0}}));
  Hold(w, plat::VK_Z, 1);
  for (int i = 1; i <= 8; ++i) {
    w.Tick();
    EXPECT_EQ(Player->Cell(), (GridPoint{2, 7}));
    EXPECT_EQ(Player->PixelX, 32 + 4 * i) << "tick " << i;
  }
  EXPECT_STREQ(Player->StateName(), "Idle");
  EXPECT_EQ(ActorList->Dasher, nullptr);
}

TEST(PlayerDash, DashIntoOpenFloorStopsAtTheWallWithASound) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 1, 7, 0}}));
  Hold(w, plat::VK_Z, 20);
  w.Ticks(80);
  EXPECT_STREQ(Player->StateName(), "Idle");
  EXPECT_EQ(Player->Cell(), (GridPoint{14, 7}));
  EXPECT_EQ(Player->PixelX, 14 * 32);
  EXPECT_EQ(ActorList->Dasher, nullptr);
  EXPECT_EQ(Count(w.Backend.EffectsPlayed(), ".\\wav\\crush2.wav"), 1);
}

TEST(PlayerDash, DizzyEnemyBehindIsASupport) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 5, 7, 0}, {KindCode::DummyDoll, 4, 7, 0}}));
  Actor* doll = ActorList->Others[0].get();
  EXPECT_FALSE(Player->PushOffTest());
  doll->Reset();  // dizzy
  EXPECT_TRUE(Player->PushOffTest());
}

TEST(PlayerItems, PapersOnlyInOrder) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {{KindCode::Paper, 1, 3, 7}, {KindCode::Paper, 0, 4, 7}},
                     {{KindCode::OfficeLady, 2, 7, 0}}));
  Hold(w, plat::VK_UP, 1);
  w.Ticks(7);
  // Paper 1 first: it stays, no points, no sound.
  EXPECT_NE(ItemMap->At(3, 7), nullptr);
  EXPECT_EQ(Player->PapersTaken, 0);
  EXPECT_EQ(Player->Score, 0);
  EXPECT_TRUE(w.Backend.EffectsPlayed().empty());
  Hold(w, plat::VK_UP, 1);
  w.Ticks(7);
  EXPECT_EQ(ItemMap->At(4, 7), nullptr);
  EXPECT_EQ(Player->PapersTaken, 1);
  EXPECT_EQ(Player->Score, 500);
  EXPECT_EQ(Count(w.Backend.EffectsPlayed(), ".\\wav\\ItemGet.wav"), 1);
  // Back for paper 1.
  Hold(w, plat::VK_LEFT, 1);
  w.Ticks(4);
  Hold(w, plat::VK_LEFT, 1);
  w.Ticks(4);
  Hold(w, plat::VK_UP, 1);
  w.Ticks(7);
  EXPECT_EQ(ItemMap->At(3, 7), nullptr);
  EXPECT_EQ(Player->PapersTaken, 2);
  EXPECT_EQ(ActorList->Outcome, OutcomePlaying);
}

TEST(PlayerItems, FourthPaperClearsTheStage) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {{KindCode::Paper, 3, 3, 7}}, {{KindCode::OfficeLady, 2, 7, 0}}));
  Player->PapersTaken = 3;
  Hold(w, plat::VK_UP, 1);
  w.Ticks(3);
  EXPECT_EQ(Player->PapersTaken, 4);
  EXPECT_EQ(ActorList->Outcome, OutcomeCleared);
}

TEST(PlayerItems, TakenAtTheFourthWalkTickOnlyWhenMovingIn) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {{KindCode::ScoreItem, 0, 3, 7}}, {{KindCode::OfficeLady, 2, 7, 0}}));
  Hold(w, plat::VK_UP, 1);
  w.Ticks(2);
  EXPECT_NE(ItemMap->At(3, 7), nullptr);
  w.Tick();
  EXPECT_EQ(ItemMap->At(3, 7), nullptr);
  EXPECT_EQ(Player->Score, 100);
  // An item appearing under her while she stands is not taken.
  w.Ticks(10);
  ItemMap->PlaceRecord(ChipCode{0, KindCode::ScoreItem}, nullptr, 3, 7);
  w.Ticks(10);
  EXPECT_NE(ItemMap->At(3, 7), nullptr);
}

TEST(PlayerHurt, BlinkingProtectsAndTheFirstOverlapAfterItHurts) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 2, 7, 0}, {KindCode::DummyDoll, 3, 7, 2}}));
  Hold(w, plat::VK_UP, 1);
  w.Tick();
  EXPECT_EQ(Player->Life, 3);
  w.Tick();  // third walk tick: the boxes meet
  EXPECT_EQ(Player->Life, 2);
  EXPECT_EQ(Player->BlinkTicks, 56);
  EXPECT_EQ(Count(w.Backend.EffectsPlayed(), ".\\wav\\OL_scream.wav"), 1);
  EXPECT_FALSE(Player->IsTargetable());
  w.Ticks(56);  // she stays in the doll's cell all along
  EXPECT_EQ(Player->BlinkTicks, 0);
  EXPECT_EQ(Player->Life, 2);
  w.Tick();
  EXPECT_EQ(Player->Life, 1);
  EXPECT_EQ(Player->BlinkTicks, 56);
}

TEST(PlayerHurt, DrawnOnlyWhileBlinkTicksIsEven) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 7, 7, 0}}));
  for (int blink : {56, 55, 54, 53, 1, 0}) {
    TBitmap b(512, 432);
    Player->BlinkTicks = blink;
    Player->DrawStill(b);
    bool drawn = !(b == TBitmap(512, 432));
    EXPECT_EQ(drawn, blink % 2 == 0) << "blink " << blink;
  }
}

TEST(PlayerHurt, LastHeartSpinsAtLeast48TicksAndTheStageIsLostOnCollapseTick97) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 7, 7, 1}}));
  Player->Life = 1;
  Player->Hurt(1);
  EXPECT_EQ(Player->Life, 0);
  EXPECT_STREQ(Player->StateName(), "DeathSpin");
  EXPECT_EQ(Count(w.Backend.EffectsPlayed(), ".\\wav\\gameover.wav"), 1);
  EXPECT_EQ(Count(w.Backend.EffectsPlayed(), ".\\wav\\OL_scream.wav"), 0);
  EXPECT_FALSE(Player->IsTargetable());

  TBitmap spot(64, 64);
  PlayBuffers buffers{&w.Frame, &w.Background, &spot, nullptr};
  int spin = 0;
  while (std::string(Player->StateName()) == "DeathSpin" && spin < 1000) {
    PlayWorldTick(buffers);
    ++spin;
  }
  EXPECT_GE(spin, 48);
  EXPECT_EQ(Player->SpinDirection, AngleUp);
  EXPECT_EQ(Player->Frame, 36);
  int collapse = 0;
  while (ActorList->Outcome == OutcomePlaying && collapse < 1000) {
    PlayWorldTick(buffers);
    ++collapse;
    if (collapse % 3 == 0) {
      EXPECT_LT(Player->Frame, 48);
    }
  }
  EXPECT_EQ(collapse, 97);
  EXPECT_EQ(ActorList->Outcome, OutcomeLost);
}

// Once her last heart is gone nothing stands her up again: not the chain's
// step back, a reset or a placing. Standing, she would stay at no hearts in
// a world that no longer runs, and the stage would end only at its tick
// limit.
TEST(PlayerHurt, NothingTakesHerOutOfHerDeathAtNoHearts) {
  const struct {
    const char* name;
    void (*act)();
  } acts[] = {
      {"StepBack", [] { Player->StepBack(); }},
      {"Reset", [] { Player->Reset(); }},
      {"PlaceAt", [] { Player->PlaceAt(3, 3, AngleUp); }},
      {"Knocked", [] { Player->Knocked(); }},
  };
  for (const char* dying : {"DeathSpin", "Collapse"}) {
    for (const auto& a : acts) {
      SCOPED_TRACE(std::string(dying) + " " + a.name);
      TestWorld w;
      ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 7, 7, AngleRight}}));
      Player->Life = 1;
      Player->Hurt(1);
      if (std::string(dying) == "Collapse") {
        Player->State = &OfficeLady::Collapse;
        Player->Frame = 40;
        Player->Step = 30;
      }
      const int32_t frame = Player->Frame, step = Player->Step;
      a.act();
      EXPECT_STREQ(Player->StateName(), dying);
      EXPECT_EQ(Player->Frame, frame);
      EXPECT_EQ(Player->Step, step);
      EXPECT_TRUE(yztest::CheckWorldInvariants().empty()) << yztest::CheckWorldInvariants().front();
    }
  }
}

// Her last heart goes to a ghost's fire on the third tick of a dash, and in
// that same tick the dash catches an enemy with a wall right behind it: the
// enemy is crushed at the catch and the chain steps back, with her in it.
// She goes on dying, and the stage is lost once she has collapsed.
TEST(PlayerHurt, AChainCrushedAtTheCatchInTheTickOfHerLastHeartDoesNotStandHerUp) {
  std::vector<std::string> cells = yztest::OpenFloor();
  cells[7][3] = '#';
  TestWorld w;
  ASSERT_TRUE(w.Load(cells, {},
                     {{KindCode::OfficeLady, 1, 7, AngleRight},
                      {KindCode::DummyDoll, 2, 7, AngleRight},
                      {KindCode::GhostMan, 2, 10, AngleDown}}));
  Actor* doll = ActorList->Others[0].get();
  auto* ghost = static_cast<GhostMan*>(ActorList->Others[1].get());
  // The ghost's fire lies in the cell she dashes into; the ghost goes away.
  ghost->PlaceAt(2, 7, AngleDown);
  ASSERT_TRUE(ItemMap->DropFireBall(ghost->Column, ghost->Row, ghost));
  ghost->PlaceAt(12, 12, AngleDown);
  doll->PlaceAt(2, 7, AngleRight);
  Player->Life = 1;
  Hold(w, plat::VK_Z, 2);
  w.Tick();  // the release: the first tick of the dash
  ASSERT_STREQ(Player->StateName(), "Dash");
  // The doll spins until the third tick, so that the dash meets it then.
  doll->Reset();
  doll->Step = 30;
  w.Tick();
  ASSERT_EQ(Player->Life, 1);
  ASSERT_STREQ(doll->StateName(), "Dizzy");
  w.Tick();  // the fire, and the crush at the catch
  EXPECT_EQ(Player->Life, 0);
  EXPECT_STREQ(doll->StateName(), "Dizzy") << "the doll was crushed at the catch";
  EXPECT_EQ(ActorList->Dasher, nullptr);
  EXPECT_STREQ(Player->StateName(), "DeathSpin");

  TBitmap spot(64, 64);
  PlayBuffers buffers{&w.Frame, &w.Background, &spot, nullptr};
  yztest::WorldWatch watch;
  int ticks = 0;
  while (ActorList->Outcome == OutcomePlaying && ticks < 1000) {
    PlayWorldTick(buffers);
    ++ticks;
    const std::vector<std::string> problems = watch.Check();
    ASSERT_TRUE(problems.empty()) << "tick " << ticks << ": " << problems.front();
  }
  EXPECT_EQ(ActorList->Outcome, OutcomeLost);
  EXPECT_LE(ticks, yztest::WorldWatch::DyingTicks);
}
