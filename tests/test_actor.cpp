// The actor base: loading, placing, knock-back, the actor map, the per-tick
// order and drawing with occlusion by the rows below.
#include <gtest/gtest.h>

#include "characters/OfficeLady.h"
#include "enemies/DummyDoll.h"
#include "enemies/GhostMan.h"
#include "enemies/MachoMan.h"
#include "enemies/OfficeWorker.h"
#include "enemies/Otubone.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"
#include "support/Invariants.h"
#include "support/TestWorld.h"

using yztest::TestWorld;

namespace {

Actor* Other(int i) { return ActorList->Others[i].get(); }

// Steps one cell down into a place the map scan has not reached yet and
// counts its turns.
class Walker : public DummyDoll {
 public:
  using DummyDoll::DummyDoll;
  void Update(TBitmap&) override {
    if (Updated) return;
    Updated = true;
    Turns += 1;
    Facing = AngleDown;
    if (CanStepAhead()) EnterCellAhead();
  }
  int Turns = 0;
};

}  // namespace

TEST(ActorLoad, PositionAndFacing) {
  TestWorld w;
  DummyDoll d(nullptr, KindOf(KindCode::DummyDoll));
  plat::MemoryStream s(std::vector<uint8_t>{0x02, 0x0E, 0x03});
  ASSERT_TRUE(d.Load(s));
  EXPECT_EQ(d.Cell(), (GridPoint{2, 14}));
  EXPECT_EQ(d.PixelX, 64);
  EXPECT_EQ(d.PixelY, 336);
  EXPECT_EQ(d.Facing, 3);
  EXPECT_EQ(d.Frame, 12);
  EXPECT_EQ(ActorMap->At(2, 14), &d);
  ActorMap->Clear();
}

TEST(ActorKnockBack, WallBehindOnlySnaps) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 9, 9, 0}, {KindCode::DummyDoll, 1, 5, 0}}));
  Actor* d = Other(0);
  d->PixelX += 5;
  d->Frame = 3;
  EXPECT_EQ(d->KnockBack(), (GridPoint{1, 5}));
  EXPECT_EQ(d->PixelX, 32);
  EXPECT_EQ(d->Frame, 0);
  EXPECT_EQ(ActorMap->At(1, 5), d);
}

TEST(ActorKnockBack, LineOfThreeMovesBackTogether) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {},
                     {{KindCode::OfficeLady, 9, 9, 0},
                      {KindCode::DummyDoll, 6, 5, 0},
                      {KindCode::DummyDoll, 5, 5, 0},
                      {KindCode::DummyDoll, 4, 5, 0}}));
  EXPECT_EQ(Other(0)->KnockBack(), (GridPoint{3, 5}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Other(i)->Cell(), (GridPoint{5 - i, 5})) << i;
    EXPECT_EQ(ActorMap->At(5 - i, 5), Other(i)) << i;
    EXPECT_EQ(Other(i)->Facing, 0);
  }
  EXPECT_EQ(ActorMap->At(6, 5), nullptr);
}

// With a wall behind the last of a line, the last cannot give way and so
// blocks the one before it like a wall: nobody moves, nobody shares a cell.
TEST(ActorKnockBack, LineAgainstAWallStopsShort) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {},
                     {{KindCode::OfficeLady, 9, 9, 0},
                      {KindCode::DummyDoll, 3, 5, 0},
                      {KindCode::DummyDoll, 2, 5, 0},
                      {KindCode::DummyDoll, 1, 5, 0}}));
  Other(0)->PixelX += 6;  // knocked mid-step
  EXPECT_EQ(Other(0)->KnockBack(), (GridPoint{3, 5}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Other(i)->Cell(), (GridPoint{3 - i, 5})) << i;
    EXPECT_EQ(Other(i)->PixelX, (3 - i) * 32) << i;
    EXPECT_EQ(ActorMap->At(3 - i, 5), Other(i)) << i;
    EXPECT_FALSE(Other(i)->KnockingBack);
  }
}

// A line stopped short in its middle: the knocked doll at (6,5) has the
// enemy under test at (5,5) behind it, and that one a doll at (4,5) whose
// back is to a wall. The one in the middle could not give way, so it is
// placed as every actor of a line is, on its own cell: it leaves a walk, a
// cast, a guard or a wind-up and stands (it would have stood on the cell it
// could not reach). Before, it kept its state with its step and picture
// back at the start: a walker walked one more cell in pixels beyond the
// cell it holds, a ghost cast through walking pictures.
TEST(ActorKnockBack, AnActorStoppedShortInALineLeavesWhatItWasDoingAndStands) {
  const struct {
    const char* name;
    uint8_t kind;
    void (*start)(Actor* a, TBitmap& frame);  // puts it into the state, on (5,5) facing right
  } cases[] = {
      {"walking worker", KindCode::OfficeWorker,
       [](Actor* a, TBitmap& frame) {
         a->PlaceAt(4, 5, AngleRight);
         ASSERT_TRUE(a->StepForward(frame));
       }},
      {"rushing otubone", KindCode::Otubone,
       [](Actor* a, TBitmap& frame) {
         a->PlaceAt(4, 5, AngleRight);
         auto* o = static_cast<Otubone*>(a);
         o->StartRush(frame);
         for (int i = 0; i < 8 && std::string(o->StateName()) != "Rush"; ++i) o->RushWindUp(frame);
         ASSERT_STREQ(o->StateName(), "Rush");
         o->Rush(frame);
       }},
      {"casting ghost", KindCode::GhostMan,
       [](Actor* a, TBitmap& frame) {
         auto* g = static_cast<GhostMan*>(a);
         g->State = &GhostMan::CastFire;
         g->Frame = 32;
         g->Step = 0;
         for (int i = 0; i < 9; ++i) g->CastFire(frame);
       }},
      {"strongman raising his guard", KindCode::MachoMan,
       [](Actor* a, TBitmap& frame) {
         auto* m = static_cast<MachoMan*>(a);
         m->State = &MachoMan::GuardRaise;
         m->Frame = 15;
         m->Step = 0;
         for (int i = 0; i < 6; ++i) m->GuardRaise(frame);
       }},
      {"strongman holding his guard", KindCode::MachoMan,
       [](Actor* a, TBitmap& frame) {
         auto* m = static_cast<MachoMan*>(a);
         m->State = &MachoMan::GuardHold;
         m->Frame = 22;
         m->Step = 0;
         for (int i = 0; i < 9; ++i) m->GuardHold(frame);
       }},
      {"otubone winding up", KindCode::Otubone,
       [](Actor* a, TBitmap& frame) {
         auto* o = static_cast<Otubone*>(a);
         o->StartRush(frame);
         o->RushWindUp(frame);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> cells = yztest::OpenFloor();
    cells[5][3] = '#';
    TestWorld w;
    ASSERT_TRUE(w.Load(cells, {},
                       {{KindCode::OfficeLady, 9, 12, 0},
                        {KindCode::DummyDoll, 6, 5, AngleRight},
                        {c.kind, 5, 5, AngleRight},
                        {KindCode::DummyDoll, 10, 9, AngleRight}}));
    Actor* knocked = Other(0);
    Actor* middle = Other(1);
    Actor* last = Other(2);
    c.start(middle, w.Frame);
    if (HasFatalFailure()) return;
    ASSERT_EQ(middle->Cell(), (GridPoint{5, 5}));
    ASSERT_EQ(ActorMap->At(5, 5), middle);
    last->PlaceAt(4, 5, AngleRight);  // its back to the wall at (3,5)
    const std::string before = middle->StateName();

    knocked->Knocked();
    EXPECT_EQ(knocked->Cell(), (GridPoint{6, 5}));
    EXPECT_STREQ(knocked->StateName(), "Dizzy");
    EXPECT_EQ(middle->Cell(), (GridPoint{5, 5}));
    EXPECT_EQ(ActorMap->At(5, 5), middle);
    EXPECT_STREQ(middle->StateName(), "Decide") << "it was in " << before;
    EXPECT_EQ(middle->PixelX, 5 * 32);
    EXPECT_EQ(middle->PixelY, 5 * 24);
    EXPECT_EQ(middle->Frame % 16, AngleRight * 4);
    EXPECT_EQ(middle->Step, 0);
    EXPECT_EQ(last->Cell(), (GridPoint{4, 5}));

    // From then on the world stays sound: it is drawn and touched where the
    // map has it, with the pictures of what it does.
    yztest::WorldWatch watch;
    for (int t = 0; t < 40; ++t) {
      w.Tick();
      const std::vector<std::string> problems = watch.Check();
      ASSERT_TRUE(problems.empty()) << "tick " << t << ": " << problems.front();
    }
  }
}

// The last of a line, its back to a wall, only snaps to its cell and shows
// its standing picture, keeping its state: the classic rule, kept. A ghost
// casting there counts its pictures on from its standing one.
TEST(ActorKnockBack, TheLastOfALineAgainstAWallKeepsItsState) {
  std::vector<std::string> cells = yztest::OpenFloor();
  cells[5][3] = '#';
  TestWorld w;
  ASSERT_TRUE(w.Load(cells, {},
                     {{KindCode::OfficeLady, 9, 12, 0},
                      {KindCode::DummyDoll, 5, 5, AngleRight},
                      {KindCode::GhostMan, 4, 5, AngleRight}}));
  auto* g = static_cast<GhostMan*>(Other(1));
  g->State = &GhostMan::CastFire;
  g->Frame = 32;
  g->Step = 0;
  for (int i = 0; i < 9; ++i) g->CastFire(w.Frame);
  Other(0)->Knocked();
  EXPECT_EQ(Other(0)->Cell(), (GridPoint{5, 5}));
  EXPECT_EQ(g->Cell(), (GridPoint{4, 5}));
  EXPECT_STREQ(g->StateName(), "CastFire");
  EXPECT_EQ(g->Frame, AngleRight * 4);
  EXPECT_EQ(g->Step, 0);
  EXPECT_TRUE(yztest::CheckWorldInvariants().empty()) << yztest::CheckWorldInvariants().front();
}

TEST(ActorKnockBack, TwoBackToBackSwapCellsInsteadOfKnockingEachOtherForEver) {
  TestWorld w;
  // The doll at 5,5 faces right (4,5 behind it); the doll at 4,5 faces left
  // (5,5 behind it): each stands behind the other.
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {},
                     {{KindCode::OfficeLady, 9, 9, 0},
                      {KindCode::DummyDoll, 5, 5, AngleRight},
                      {KindCode::DummyDoll, 4, 5, AngleLeft}}));
  EXPECT_EQ(Other(0)->KnockBack(), (GridPoint{5, 5}));
  EXPECT_EQ(Other(0)->Cell(), (GridPoint{4, 5}));
  EXPECT_EQ(Other(1)->Cell(), (GridPoint{5, 5}));
  EXPECT_EQ(ActorMap->At(4, 5), Other(0));
  EXPECT_EQ(ActorMap->At(5, 5), Other(1));
  EXPECT_EQ(Other(0)->Facing, AngleRight);  // pushed backwards, still looking the same way
  EXPECT_EQ(Other(1)->Facing, AngleLeft);
  EXPECT_FALSE(Other(0)->KnockingBack);
  EXPECT_FALSE(Other(1)->KnockingBack);
}

TEST(ActorMapTest, PlaceAndRemoveKeepTheNewcomer) {
  TestWorld w;
  ASSERT_TRUE(
      w.Load(yztest::OpenFloor(), {},
             {{KindCode::OfficeLady, 9, 9, 0}, {KindCode::DummyDoll, 3, 3, 0}, {KindCode::DummyDoll, 5, 5, 0}}));
  Actor* a = Other(0);
  Actor* b = Other(1);
  b->PlaceAt(3, 3, 1);
  EXPECT_EQ(ActorMap->At(3, 3), b);
  EXPECT_EQ(a->Cell(), (GridPoint{3, 3}));
  EXPECT_EQ(ActorMap->Remove(a), b);  // leaves the newcomer
  EXPECT_EQ(ActorMap->At(3, 3), b);
  EXPECT_EQ(ActorMap->Place(a), b);
  EXPECT_EQ(ActorMap->At(3, 3), a);
  EXPECT_EQ(ActorMap->Place(nullptr), nullptr);
  EXPECT_EQ(ActorMap->At(5, 5), nullptr);
}

TEST(ActorList, AnActorMovingIntoALaterCellActsOncePerTick) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 9, 9, 0}}));
  auto* walker = new Walker(nullptr, KindOf(KindCode::DummyDoll));
  ActorList->Others[ActorList->Count++].reset(walker);
  walker->PlaceAt(4, 2, 1);
  w.Ticks(3);
  EXPECT_EQ(walker->Turns, 3);
  EXPECT_EQ(walker->Cell(), (GridPoint{4, 5}));
}

TEST(ActorList, ClearForgetsEverything) {
  TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 9, 9, 0}, {KindCode::DummyDoll, 3, 3, 0}}));
  ActorList->Outcome = OutcomeCleared;
  ActorList->Dasher = Player;
  ActorList->Clear();
  EXPECT_EQ(ActorList->Outcome, OutcomePlaying);
  EXPECT_EQ(ActorList->Player, nullptr);
  EXPECT_EQ(Player, nullptr);
  EXPECT_EQ(ActorList->Count, 0);
  EXPECT_EQ(ActorList->Dasher, nullptr);
}

namespace {
plat::Colour At(const TBitmap& b, int x, int y) { return b.Row(y)[x]; }
}  // namespace

TEST(ActorDraw, ObstacleBelowCoversTheLowerHalf) {
  TestWorld w;
  auto cells = yztest::OpenFloor();
  cells[6][5] = '#';
  ASSERT_TRUE(w.Load(cells, {}, {{KindCode::OfficeLady, 9, 9, 0}, {KindCode::DummyDoll, 5, 5, 0}}));
  TBitmap wall(512, 432), b(512, 432);
  StageMap->At(5, 6)->DrawUpper(wall);
  Other(0)->DrawStill(b);
  EXPECT_EQ(At(b, 5 * 32 + 10, 6 * 24 + 10), At(wall, 5 * 32 + 10, 6 * 24 + 10));
  // Over a floor the picture stays as drawn.
  TBitmap doll(512, 432), b2(512, 432);
  Other(0)->Images->DrawPicture(doll, 0, 0, Other(0)->Frame);
  Other(0)->PlaceAt(7, 5, 0);
  Other(0)->DrawStill(b2);
  EXPECT_EQ(At(b2, 7 * 32 + 10, 6 * 24 + 10), At(doll, 10, 24 + 10));
}

TEST(ActorDraw, MovingNorthAlsoRedrawsTheRowTwoBelow) {
  TestWorld w;
  auto cells = yztest::OpenFloor();
  cells[7][5] = '#';
  ASSERT_TRUE(w.Load(cells, {}, {{KindCode::OfficeLady, 9, 9, 0}, {KindCode::DummyDoll, 5, 5, 3}}));
  Actor* d = Other(0);
  d->PixelY = 5 * 24 + 12;  // half-way up from row 6 into row 5
  TBitmap wall(512, 432), b(512, 432);
  StageMap->At(5, 7)->DrawUpper(wall);
  d->DrawMoving(b);
  EXPECT_EQ(At(b, 5 * 32 + 10, 7 * 24 + 4), At(wall, 5 * 32 + 10, 7 * 24 + 4));
  TBitmap still(512, 432);
  d->DrawStill(still);  // standing, the row two below is not redrawn
  EXPECT_NE(At(still, 5 * 32 + 10, 7 * 24 + 4), At(wall, 5 * 32 + 10, 7 * 24 + 4));
}

TEST(ActorDraw, MovingSidewaysRedrawsBelowTheCellItComesFrom) {
  TestWorld w;
  auto cells = yztest::OpenFloor();
  cells[6][4] = '#';
  ASSERT_TRUE(w.Load(cells, {}, {{KindCode::OfficeLady, 9, 9, 0}, {KindCode::DummyDoll, 5, 5, 0}}));
  Actor* d = Other(0);
  d->PixelX = 4 * 32 + 16;  // half-way from column 4 into column 5
  TBitmap wall(512, 432), b(512, 432);
  StageMap->At(4, 6)->DrawUpper(wall);
  d->DrawMoving(b);
  EXPECT_EQ(At(b, 4 * 32 + 20, 6 * 24 + 10), At(wall, 4 * 32 + 20, 6 * 24 + 10));
}
