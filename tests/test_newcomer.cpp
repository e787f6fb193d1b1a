// What the game shows a first-time player beyond the classic picture: the
// papers' order numbers and the glow on the next one, the stage title over
// the intro, and the how-to-play screen off the title. The classic picture
// turns the overlays off and leaves the title alone.
#include <gtest/gtest.h>

#include "characters/OfficeLady.h"
#include "graphics/KLoadBitmap.h"
#include "graphics/MzImageList.h"
#include "graphics/MzStatusBar.h"
#include "objects/Items.h"
#include "platform/Text.h"
#include "shell/KeyRules.h"
#include "shell/Overlays.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "support/ShellFixture.h"
#include "support/TestWorld.h"

using namespace yztest;

namespace {

// Restores the default (overlays on) whatever a test did.
struct Classic {
  explicit Classic(bool on) { ClassicPicture = on; }
  ~Classic() { ClassicPicture = false; }
};

// The synthetic sheets give every cell its own colour: pixel (x, y) of the
// upper half of picture n of the paper band (sheet 2, band 13).
plat::Colour PaperBandColour(int picture, int x, int y) { return SyntheticColour(2, picture, 26, x, y); }

// Marks that show where they are drawn: number n is a 5 x 5 block at 8,8 of
// its own colour, glow frame k fills the top-left 2 x 2 (where the synthetic
// paper is see-through) with its own colour; everything else is clear.
plat::Colour NumberColour(int n) { return plat::RGBColour(10, 200, 20 + 40 * n); }
plat::Colour GlowColour(int k) { return plat::RGBColour(250, 20 + 50 * k, 10); }

void UseTellingMarks() {
  plat::Bitmap sheet(512, 672, plat::clFuchsia);
  const int top = 13 * 48;
  for (int n = 0; n < 4; ++n)
    sheet.FillRect(plat::Rect{(4 + n) * 32 + 8, top + 8, (4 + n) * 32 + 13, top + 13}, NumberColour(n));
  for (int k = 0; k < 4; ++k) sheet.FillRect(plat::Rect{(8 + k) * 32, top, (8 + k) * 32 + 2, top + 2}, GlowColour(k));
  KLoadBitmap cut(sheet, 32, 24);
  ImageManager->PaperMarks = std::make_unique<TMzImageList>();
  ImageManager->PaperMarks->AddPictures(cut, 4, 13, 8);
}

constexpr int kPaperRow = 6;
// Papers 0-3 along row 6, columns 2, 4, 6, 8; the player far away.
bool LoadPapers(TestWorld& w) {
  return w.Load(OpenFloor(),
                {{KindCode::Paper, 0, 2, kPaperRow},
                 {KindCode::Paper, 1, 4, kPaperRow},
                 {KindCode::Paper, 2, 6, kPaperRow},
                 {KindCode::Paper, 3, 8, kPaperRow}},
                {{KindCode::OfficeLady, 12, 12, AngleDown}});
}

int PaperX(int index) { return (2 + 2 * index) * CellWidth; }
int PaperY() { return kPaperRow * CellHeight; }

}  // namespace

// --- paper numbers -----------------------------------------------------------------

TEST(PaperNumbers, EveryPaperWearsItsOwnNumberAndOnlyTheNextOneGlows) {
  TestWorld w;
  UseTellingMarks();
  ASSERT_TRUE(LoadPapers(w));
  w.Tick();  // StageTicks 1: item frame 0
  for (int i = 0; i < 4; ++i) {
    // The number is drawn over the paper, which shows round it.
    EXPECT_EQ(w.Frame.Pixel(PaperX(i) + 10, PaperY() + 10), NumberColour(i)) << "paper " << i;
    EXPECT_EQ(w.Frame.Pixel(PaperX(i) + 20, PaperY() + 10), PaperBandColour(0, 20, 10)) << "paper " << i;
    // Where the paper is see-through the glow shows, under the next paper only.
    plat::Colour corner = w.Frame.Pixel(PaperX(i) + 1, PaperY() + 1);
    if (i == 0) EXPECT_EQ(corner, GlowColour(0));
    else EXPECT_EQ(corner, w.Background.Pixel(PaperX(i) + 1, PaperY() + 1)) << "paper " << i;
  }
}

TEST(PaperNumbers, TheGlowMovesOnWhenAPaperIsTakenAndBreathesWithTheItemFrames) {
  TestWorld w;
  UseTellingMarks();
  ASSERT_TRUE(LoadPapers(w));
  Player->PlaceAt(2, kPaperRow, AngleDown);
  ItemMap->TakeAt(Player);
  ASSERT_EQ(Player->PapersTaken, 1);
  Player->PlaceAt(12, 12, AngleDown);
  for (int tick = 1; tick <= 16; ++tick) {
    w.Tick();
    int phase = (StageTicks / 4) % 4;
    EXPECT_EQ(w.Frame.Pixel(PaperX(1) + 1, PaperY() + 1), GlowColour(phase)) << "tick " << tick;
    EXPECT_EQ(w.Frame.Pixel(PaperX(2) + 1, PaperY() + 1), w.Background.Pixel(PaperX(2) + 1, PaperY() + 1));
  }
}

TEST(PaperNumbers, ClassicPictureDrawsThePaperAlone) {
  Classic classic(true);
  TestWorld w;
  UseTellingMarks();
  ASSERT_TRUE(LoadPapers(w));
  w.Tick();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(w.Frame.Pixel(PaperX(i) + 10, PaperY() + 10), PaperBandColour(0, 10, 10)) << "paper " << i;
    EXPECT_EQ(w.Frame.Pixel(PaperX(i) + 1, PaperY() + 1), w.Background.Pixel(PaperX(i) + 1, PaperY() + 1));
  }
}

TEST(PaperNumbers, ANumberOverAPlayerInTheRowAboveIsRedrawnWithThePaper) {
  // Her lower half reaches into the paper's cell; the paper's upper half,
  // number included, is drawn again over it, as every item's is.
  TestWorld w;
  UseTellingMarks();
  ASSERT_TRUE(LoadPapers(w));
  Player->PlaceAt(6, kPaperRow - 1, AngleDown);
  w.Tick();
  EXPECT_EQ(w.Frame.Pixel(PaperX(2) + 10, PaperY() + 10), NumberColour(2));
}

TEST(PaperNumbers, APaperNumberedBeyondFourHasNoNumber) {
  TestWorld w;
  UseTellingMarks();
  ASSERT_TRUE(w.Load(OpenFloor(), {{KindCode::Paper, 7, 3, 3}}, {{KindCode::OfficeLady, 12, 12, AngleDown}}));
  w.Tick();
  EXPECT_EQ(w.Frame.Pixel(3 * CellWidth + 10, 3 * CellHeight + 10), PaperBandColour(0, 10, 10));
}

// --- the intro's stage title ------------------------------------------------------------

namespace {

const plat::FontSpec kTitleFont{"ＭＳ ゴシック", 32, plat::clWhite};
const plat::FontSpec kNameFont{"ＭＳ ゴシック", 20, plat::clYellow};

// Text centred on the 512-pixel field, as the intro writes it.
bool CentredTextAt(const plat::Bitmap& frame, int y, const plat::FontSpec& font, const std::string& text) {
  int width = plat::RenderText(font, StripColour, text).Width();
  return ShellFixture::TextAt(frame, (512 - width) / 2, y, font, StripColour, text);
}

}  // namespace

TEST(StageTitle, TheIntroFrameNamesTheStageAndPlayRemovesIt) {
  ShellFixture f;
  f.Start();
  f.Tap(plat::VK_Z);
  ASSERT_EQ(f.Form->Mode, ModeIntro);
  const plat::Bitmap& frame = f.Backend.Main().Image1.Picture;
  EXPECT_TRUE(CentredTextAt(frame, StageTitleTop + 12, kTitleFont, "STAGE 1"));
  EXPECT_TRUE(CentredTextAt(frame, StageTitleTop + 52, kNameFont, "Monday morning"));
  EXPECT_EQ(frame.Pixel(4, StageTitleTop + 4), StripColour);
  // The still frame keeps it through the intro.
  f.Advance(1000);
  EXPECT_TRUE(CentredTextAt(frame, StageTitleTop + 12, kTitleFont, "STAGE 1"));

  f.Press(plat::VK_Z);
  f.Advance(100);  // the intro ends: play
  f.Release(plat::VK_Z);
  ASSERT_TRUE(f.Form->Timer1.Enabled());
  f.PlayTicks(1);
  EXPECT_FALSE(CentredTextAt(frame, StageTitleTop + 12, kTitleFont, "STAGE 1"));
  for (int y = StageTitleTop; y < StageTitleBottom; y += 7)
    EXPECT_EQ(frame.Pixel(4, y), f.Form->BackgroundBuffer->Pixel(4, y)) << "row " << y;
}

TEST(StageTitle, TheNextStageIsNamedAfterATally) {
  ShellFixture f;
  f.StartToPlay();
  ActorList->Outcome = OutcomeCleared;
  f.PlayTicks(1);
  f.Advance(12000);  // the tally, then stage 2's load
  ASSERT_EQ(f.Form->Mode, ModeIntro);
  ASSERT_EQ(f.Form->StageNumber, 2);
  const plat::Bitmap& frame = f.Backend.Main().Image1.Picture;
  EXPECT_TRUE(CentredTextAt(frame, StageTitleTop + 12, kTitleFont, "STAGE 2"));
  EXPECT_TRUE(CentredTextAt(frame, StageTitleTop + 52, kNameFont, "The stockroom"));
}

TEST(StageTitle, ClassicPictureShowsTheBareIntroFrame) {
  Classic classic(true);
  ShellFixture f;
  f.Start();
  f.Tap(plat::VK_Z);
  ASSERT_EQ(f.Form->Mode, ModeIntro);
  const plat::Bitmap& frame = f.Backend.Main().Image1.Picture;
  EXPECT_FALSE(CentredTextAt(frame, StageTitleTop + 12, kTitleFont, "STAGE 1"));
  for (int y = StageTitleTop; y < StageTitleBottom; y += 7)
    EXPECT_EQ(frame.Pixel(4, y), f.Form->BackgroundBuffer->Pixel(4, y)) << "row " << y;
}

// --- the how-to-play screen -------------------------------------------------------------

namespace {

bool ShowsHowTo(ShellFixture& f) {
  return f.Form->Mode == ModeHowTo && f.Backend.Main().Image2.Picture.Pixel(100, 100) == HowToColour;
}
bool ShowsTitle(ShellFixture& f) {
  return f.Form->Mode == ModeTitle && f.Backend.Main().Image2.Picture.Pixel(100, 100) == TitleColour;
}
void Ticks(ShellFixture& f, int n) { f.Advance(80 * int64_t(n)); }

}  // namespace

TEST(HowTo, F1OnTheTitleOpensItAndAKeyLetGoGoesBack) {
  ShellFixture f;
  f.Start();
  int musicStarts = f.CountSounds("music-play-notify");
  f.Press(plat::VK_F1);
  Ticks(f, 1);
  ASSERT_TRUE(ShowsHowTo(f));
  EXPECT_TRUE(f.Backend.Main().Image2.Visible);
  // F1 still held, then let go: the page stays.
  Ticks(f, 5);
  f.Release(plat::VK_F1);
  Ticks(f, 5);
  EXPECT_TRUE(ShowsHowTo(f));
  // It stays as long as nobody presses anything.
  Ticks(f, HowToShownTicks + 10);
  EXPECT_TRUE(ShowsHowTo(f));

  f.Press(plat::VK_LEFT);
  Ticks(f, 2);
  EXPECT_TRUE(ShowsHowTo(f)) << "back on the release, not the press";
  f.Release(plat::VK_LEFT);
  Ticks(f, 1);
  EXPECT_TRUE(ShowsTitle(f));
  EXPECT_TRUE(f.Backend.Main().Image2.Picture.Pixel(0, 407) == plat::clSilver);
  // The title's tune played on throughout.
  EXPECT_TRUE(f.Backend.Sound().MusicPlaying());
  EXPECT_EQ(f.CountSounds("music-play-notify"), musicStarts);
}

TEST(HowTo, TheKeysThatLeaveItDoNotActOnTheTitle) {
  struct Case {
    int vk;
    const char* name;
  };
  const Case cases[] = {{plat::VK_Z, "Z"},   {plat::VK_SPACE, "Space"}, {plat::VK_ESCAPE, "Escape"},
                        {plat::VK_F9, "F9"}, {plat::VK_F1, "F1"},       {plat::VK_X, "X"}};
  for (const Case& c : cases) {
    ShellFixture f;
    f.Start();
    f.Tap(plat::VK_F1);
    Ticks(f, 1);
    ASSERT_TRUE(ShowsHowTo(f)) << c.name;
    bool backdrop = f.Backend.Backdrop().Visible();
    f.Tap(c.vk);
    Ticks(f, 1);
    EXPECT_TRUE(ShowsTitle(f)) << c.name;
    Ticks(f, 5);
    EXPECT_TRUE(ShowsTitle(f)) << c.name << ": no game started, no page again";
    EXPECT_EQ(f.Form->StageNumber, 0) << c.name;
    EXPECT_EQ(f.Backend.Backdrop().Visible(), backdrop) << c.name;
  }
}

TEST(HowTo, ShowsItselfOnceAfterTheTitleStandsIdleAndGoesBackByItself) {
  ShellFixture f;
  f.Start();
  Ticks(f, HowToIdleTicks - 1);
  EXPECT_TRUE(ShowsTitle(f));
  Ticks(f, 1);
  ASSERT_TRUE(ShowsHowTo(f));
  Ticks(f, HowToShownTicks - 1);
  EXPECT_TRUE(ShowsHowTo(f));
  Ticks(f, 1);
  EXPECT_TRUE(ShowsTitle(f));
  // Once per visit to the title: it does not come round again.
  Ticks(f, 3 * HowToIdleTicks);
  EXPECT_TRUE(ShowsTitle(f));
  // A new visit (a game left with Escape) may show it again.
  f.Tap(plat::VK_Z);
  f.Advance(100);
  ASSERT_EQ(f.Form->Mode, ModeIntro);
  f.Press(plat::VK_Z);
  f.Advance(100);
  f.Release(plat::VK_Z);
  f.Press(plat::VK_ESCAPE);
  f.PlayTicks(1);
  f.Release(plat::VK_ESCAPE);
  ASSERT_EQ(f.Form->Mode, ModeTitle);
  Ticks(f, HowToIdleTicks + 1);
  EXPECT_TRUE(ShowsHowTo(f));
}

TEST(HowTo, AKeyHeldOnTheTitleStartsTheIdleWaitAgain) {
  ShellFixture f;
  f.Start();
  Ticks(f, HowToIdleTicks - 10);
  f.Press(plat::VK_LEFT);
  Ticks(f, 1);
  f.Release(plat::VK_LEFT);
  Ticks(f, 20);
  EXPECT_TRUE(ShowsTitle(f));
  Ticks(f, HowToIdleTicks);
  EXPECT_TRUE(ShowsHowTo(f));
}

TEST(HowTo, ClassicTitleNeverShowsItByItselfButF1StillDoes) {
  Classic classic(true);
  ShellFixture f;
  f.Start();
  Ticks(f, 3 * HowToIdleTicks);
  EXPECT_TRUE(ShowsTitle(f));
  f.Tap(plat::VK_F1);
  Ticks(f, 1);
  EXPECT_TRUE(ShowsHowTo(f));
}

TEST(HowTo, AMissingPageLeavesTheTitleStanding) {
  ShellFixture f;
  f.RemoveFile("bmp/HowTo.bmp");
  f.Start();
  f.Tap(plat::VK_F1);
  Ticks(f, HowToIdleTicks + 5);
  EXPECT_TRUE(ShowsTitle(f));
  EXPECT_FALSE(f.Backend.Main().Closed());
  f.Tap(plat::VK_Z);
  EXPECT_EQ(f.Form->Mode, ModeIntro) << "the title still starts a game";
}
