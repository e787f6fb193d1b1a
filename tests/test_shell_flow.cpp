// The screen flow on the virtual clock: title, stage load and intro, play,
// the tally, the game over with its select menu, the ending, the error boxes
// and the backdrop toggle.
#include <gtest/gtest.h>

#include "characters/OfficeLady.h"
#include "graphics/MzStatusBar.h"
#include "shell/KeyRules.h"
#include "stage/MzActorList.h"
#include "support/ShellFixture.h"
#include "support/TestWorld.h"

using namespace yztest;
using plat::clBlack;
using plat::clWhite;

namespace {

const plat::FontSpec StripFont{"ＭＳ ゴシック", 20, clWhite};
const plat::FontSpec ScoringFont{"ＭＳ ゴシック", 32, clWhite};

// Play is lost at once; the final scoring runs through to the select menu.
void LoseAndReachSelect(ShellFixture& f) {
  ActorList->Outcome = OutcomeLost;
  f.PlayTicks(1);
  ASSERT_EQ(f.Form->Mode, ModeGameOver);
  f.Advance(7000);
  ASSERT_EQ(f.Form->Mode, ModeSelect);
}

// One tick with the key held, then one with nothing held.
void TapAndLetGo(ShellFixture& f, int vk) {
  f.Tap(vk);
  f.Advance(f.Form->Timer2.Interval());
}

}  // namespace

TEST(ShellFlow, StartShowsTheTitleWithTheHighScoreAndTheMusic) {
  ShellFixture f;
  f.Start();
  plat::MainWindow& w = f.Backend.Main();
  EXPECT_EQ(w.Caption().rfind("Yuzumaru\u3000\u3000\u3000\u3000", 0), 0u);
  EXPECT_GT(w.Caption().size(), std::string("Yuzumaru\u3000\u3000\u3000\u3000").size());
  EXPECT_TRUE(w.Image2.Visible);
  EXPECT_FALSE(w.Image1.Visible);
  EXPECT_EQ(f.Form->Mode, ModeTitle);
  EXPECT_EQ(f.Form->HighScore, 10000);
  EXPECT_TRUE(f.Form->Timer2.Enabled());
  EXPECT_EQ(f.Form->Timer2.Interval(), 80);
  EXPECT_FALSE(f.Form->Timer1.Enabled());

  const plat::Bitmap& pic = w.Image2.Picture;
  EXPECT_EQ(pic.Pixel(100, 100), TitleColour);
  EXPECT_EQ(pic.Pixel(0, 407), plat::clSilver);
  EXPECT_EQ(pic.Pixel(511, 407), plat::clSilver);
  EXPECT_EQ(pic.Pixel(0, 406), TitleColour);
  EXPECT_EQ(pic.Pixel(5, 431), StripColour);
  EXPECT_EQ(pic.Pixel(500, 408), StripColour);
  EXPECT_TRUE(ShellFixture::TextAt(pic, 180, 409, StripFont, StripColour, "High Score  10000"));

  EXPECT_TRUE(f.Backend.Sound().MusicPlaying());
  EXPECT_TRUE(f.Backend.Backdrop().Visible());
}

TEST(ShellFlow, ActionOnTheTitleLoadsStageOneAndShowsItsFirstFrameStill) {
  ShellFixture f;
  f.Start();
  f.Press(plat::VK_SPACE);
  f.Advance(79);
  EXPECT_EQ(f.Form->Mode, ModeTitle);
  f.Advance(1);
  f.Release(plat::VK_SPACE);

  EXPECT_EQ(f.Form->Mode, ModeIntro);
  EXPECT_EQ(f.Form->StageNumber, 1);
  EXPECT_EQ(f.Form->Timer2.Interval(), 100);
  EXPECT_FALSE(f.Form->Timer1.Enabled());
  EXPECT_FALSE(f.Backend.Sound().MusicPlaying());
  plat::MainWindow& w = f.Backend.Main();
  EXPECT_TRUE(w.Image1.Visible);
  EXPECT_FALSE(w.Image2.Visible);
  // The first frame carries the strip: words, three hearts, time 000, score.
  const plat::Bitmap& frame = w.Image1.Picture;
  EXPECT_TRUE(ShellFixture::TextAt(frame, 32, 404, StripFont, StripColour, "LIFE"));
  EXPECT_TRUE(ShellFixture::TextAt(frame, 403, 403, StripFont, StripColour, "00000"));
  EXPECT_EQ(frame.Pixel(112 + 8, 407 + 8), HeartColour);
  EXPECT_EQ(frame.Pixel(128 + 8, 407 + 8), StripColour);
  EXPECT_EQ(frame.Pixel(268 + 5, 398 + 5), DigitColour(0));
  // The player stands in the frame at her cell.
  EXPECT_NE(frame.Pixel(Player->PixelX + 16, Player->PixelY + 24),
            f.Form->BackgroundBuffer->Pixel(Player->PixelX + 16, Player->PixelY + 24));
}

TEST(ShellFlow, IntroChimesAtTheNinthTickAndPlaysAfterTheFiftieth) {
  ShellFixture f;
  f.Start();
  f.Tap(plat::VK_Z);  // title tick at 80 ms
  f.Backend.ClearRecords();
  f.Advance(800);  // intro ticks 1 to 8
  EXPECT_TRUE(f.Backend.EffectsPlayed().empty());
  f.Advance(100);  // 9th
  EXPECT_EQ(f.Backend.EffectsPlayed(), std::vector<std::string>{".\\wav\\Chime.wav"});
  f.Advance(4000);  // up to the 49th
  EXPECT_FALSE(f.Form->Timer1.Enabled());
  EXPECT_EQ(f.Form->IntroTicks, 49);
  f.Advance(100);  // 50th: play
  EXPECT_TRUE(f.Form->Timer1.Enabled());
  EXPECT_FALSE(f.Form->Timer2.Enabled());
  EXPECT_TRUE(f.Backend.Sound().MusicPlaying());
  EXPECT_EQ(StageTicks, 0);
  f.PlayTicks(1);
  EXPECT_EQ(StageTicks, 1);
}

// The intro is ended by the action key: a key held on from the title ends
// it only in the classic picture; otherwise a fresh press does, and the held
// key lets the intro stand until it is let go and pressed again.
TEST(ShellFlow, OnlyAFreshActionEndsTheIntroButTheClassicRuleTakesAHeldOne) {
  struct Case {
    bool classic;
    bool letGo;       // Z let go after the title tick, pressed again later
    int64_t playsAt;  // ms from the start when play begins, 0: still in the intro at 900 ms
  };
  const Case cases[] = {
      {true, false, 180},  // held: the intro's first tick ends it (old rule)
      {false, false, 0},   // held: the intro stands
      {false, true, 280},  // let go for the tick at 180, pressed at 200: the tick at 280 ends it
      {true, true, 280},   // classic takes a fresh press as ever
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "classic " << c.classic << ", let go " << c.letGo);
    ClassicPicture = c.classic;
    ShellFixture f;
    f.Start();
    f.Press(plat::VK_Z);
    f.Advance(80);  // title tick: stage 1 loads
    ASSERT_EQ(f.Form->Mode, ModeIntro);
    if (c.letGo) {
      f.Release(plat::VK_Z);
      f.Advance(100);  // first intro tick, nothing held
      EXPECT_FALSE(f.Form->Timer1.Enabled());
      f.Advance(20);
      f.Press(plat::VK_Z);
    }
    int64_t started = 0;
    while (f.Backend.Now() < 900 && !started) {
      f.Advance(10);
      if (f.Form->Timer1.Enabled()) started = f.Backend.Now();
    }
    EXPECT_EQ(started, c.playsAt);
    EXPECT_TRUE(f.Backend.EffectsPlayed().empty()) << "no chime before the ninth tick";
    if (!started) {
      EXPECT_EQ(f.Form->Mode, ModeIntro);
      EXPECT_EQ(f.Form->IntroTicks, 8);
    }
  }
  ClassicPicture = false;
}

TEST(ShellFlow, PlayTicksCountTheStageTimeOnTheStrip) {
  ShellFixture f;
  f.StartToPlay();
  f.PlayTicks(19);
  const plat::Bitmap& frame = f.Backend.Main().Image1.Picture;
  EXPECT_EQ(StageTicks, 19);
  EXPECT_EQ(frame.Pixel(268 + 5, 398 + 5), DigitColour(0));
  f.PlayTicks(1);
  EXPECT_EQ(frame.Pixel(268 + 5, 398 + 5), DigitColour(1));
  // A new score shows in the same tick.
  Player->Score = 4321;
  f.PlayTicks(1);
  EXPECT_TRUE(ShellFixture::TextAt(frame, 403, 403, StripFont, StripColour, "04321"));
}

TEST(ShellFlow, EscapeDuringPlayReturnsToTheTitleAndTheScoreIsLost) {
  ShellFixture f;
  f.StartToPlay();
  f.PlayTicks(3);
  Player->Score = 54321;
  f.Tap(plat::VK_ESCAPE);
  EXPECT_EQ(f.Form->Mode, ModeTitle);
  EXPECT_EQ(f.Form->StageNumber, 0);
  EXPECT_EQ(f.Form->HighScore, 10000);
  EXPECT_FALSE(f.Form->Timer1.Enabled());
  EXPECT_TRUE(f.Form->Timer2.Enabled());
  EXPECT_FALSE(f.Backend.Main().Image1.Visible);
  EXPECT_TRUE(f.Backend.Main().Image2.Visible);
  EXPECT_TRUE(f.Backend.Sound().MusicPlaying());
  EXPECT_TRUE(
      ShellFixture::TextAt(f.Backend.Main().Image2.Picture, 180, 409, StripFont, StripColour, "High Score  10000"));
  // Z again: stage 1 afresh with the score 0.
  f.Advance(80);
  f.Tap(plat::VK_Z);
  EXPECT_EQ(f.Form->StageNumber, 1);
  EXPECT_EQ(Player->Score, 0);
}

TEST(ShellFlow, EscapeInTheTickThatEndsTheStageStillGoesToTheTitleOnly) {
  ShellFixture f;
  f.StartToPlay();
  Player->Score = 99999;
  ActorList->Outcome = OutcomeLost;
  f.Tap(plat::VK_ESCAPE);
  EXPECT_EQ(f.Form->Mode, ModeTitle);
  f.Advance(10000);
  EXPECT_EQ(f.Form->Mode, ModeTitle);
  EXPECT_EQ(f.Form->HighScore, 10000);
}

TEST(ShellFlow, ShiftEscapeTalliesAndLoadsTheNextStageWithTheScore) {
  ShellFixture f;
  f.StartToPlay();
  f.PlayTicks(5);
  StageTicks = 1229;  // the clearing tick makes it 1230: 61.5 seconds
  Player->Score = 100;
  f.Press(plat::VK_SHIFT);
  f.Tap(plat::VK_ESCAPE);
  f.Release(plat::VK_SHIFT);
  EXPECT_EQ(StageTicks, 1230);
  EXPECT_EQ(f.Form->Mode, ModeTally);
  EXPECT_FALSE(f.Form->Timer1.Enabled());
  EXPECT_EQ(f.Form->Timer2.Interval(), 4500);
  EXPECT_FALSE(f.Backend.Sound().MusicPlaying());
  EXPECT_TRUE(f.Backend.Main().Image1.Visible);  // the last frame stands

  plat::MainWindow& w = f.Backend.Main();
  const plat::Bitmap& pic = w.Image2.Picture;
  f.Advance(4499);
  EXPECT_FALSE(w.Image2.Visible);
  f.Advance(1);
  EXPECT_TRUE(w.Image2.Visible);
  EXPECT_FALSE(w.Image1.Visible);
  EXPECT_EQ(pic.Pixel(5, 5), StageClearColour);
  EXPECT_TRUE(ShellFixture::TextAt(pic, 130, 372, ScoringFont, clBlack, "Score      00100"));
  f.Advance(1000);
  EXPECT_TRUE(ShellFixture::TextAt(pic, 130, 180, ScoringFont, clBlack, "Time       61.5"));
  f.Advance(1000);
  EXPECT_TRUE(ShellFixture::TextAt(pic, 130, 228, ScoringFont, clBlack, "Time Bonus 01170"));
  EXPECT_TRUE(ShellFixture::TextAt(pic, 130, 372, ScoringFont, clBlack, "Score      01270"));
  f.Advance(1000);
  EXPECT_TRUE(ShellFixture::TextAt(pic, 130, 276, ScoringFont, clBlack, "Life Bonus 00600"));
  EXPECT_TRUE(ShellFixture::TextAt(pic, 130, 372, ScoringFont, clBlack, "Score      01870"));
  f.Advance(2000);
  EXPECT_EQ(f.Form->Mode, ModeTally);
  f.Advance(1000);
  EXPECT_EQ(f.Form->Mode, ModeIntro);
  EXPECT_EQ(f.Form->StageNumber, 2);
  EXPECT_EQ(Player->Score, 1870);
  EXPECT_EQ(StageTicks, 0);
  EXPECT_TRUE(w.Image1.Visible);
  EXPECT_FALSE(w.Image2.Visible);
}

TEST(ShellFlow, ClearedOutcomeHandsOverToTheTally) {
  ShellFixture f;
  f.StartToPlay();
  ActorList->Outcome = OutcomeCleared;
  f.PlayTicks(1);
  EXPECT_EQ(f.Form->Mode, ModeTally);
  EXPECT_FALSE(f.Form->Timer1.Enabled());
}

TEST(ShellFlow, TickLimitEndsTheStageAsLost) {
  ShellFixture f;
  f.StartToPlay();
  StageTicks = 29998;
  f.PlayTicks(1);
  EXPECT_TRUE(f.Form->Timer1.Enabled());
  f.PlayTicks(1);
  EXPECT_EQ(StageTicks, 30000);
  EXPECT_EQ(f.Form->Mode, ModeGameOver);
  EXPECT_FALSE(f.Form->Timer1.Enabled());
}

TEST(ShellFlow, LostStageRunsTheFinalScoringAndRaisesTheHighScore) {
  ShellFixture f;
  f.StartToPlay();
  Player->Score = 12345;
  ActorList->Outcome = OutcomeLost;
  f.PlayTicks(1);
  plat::MainWindow& w = f.Backend.Main();
  const plat::Bitmap& pic = w.Image2.Picture;
  EXPECT_EQ(f.Form->Mode, ModeGameOver);
  EXPECT_EQ(f.Form->CarriedScore, 12345);
  EXPECT_TRUE(w.Image2.Visible);
  EXPECT_FALSE(w.Image1.Visible);
  EXPECT_EQ(pic.Pixel(5, 5), GameOverColour);
  EXPECT_FALSE(f.Backend.Sound().MusicPlaying());

  f.Advance(1000);  // step 0
  EXPECT_TRUE(ShellFixture::TextAt(pic, 130, 248, ScoringFont, clBlack, "Hi Score    10000"));
  f.Advance(1000);  // step 1
  EXPECT_TRUE(ShellFixture::TextAt(pic, 130, 296, ScoringFont, clBlack, "Score       12345"));
  EXPECT_EQ(f.Form->HighScore, 10000);
  f.Advance(1000);  // step 2: beaten
  EXPECT_EQ(f.Form->HighScore, 12345);
  plat::FontSpec yellow = ScoringFont;
  yellow.Color = plat::clYellow;
  EXPECT_TRUE(ShellFixture::TextAt(pic, 130, 248, yellow, clBlack, "Hi Score    12345"));
  f.Advance(3000);
  EXPECT_EQ(f.Form->Mode, ModeGameOver);
  f.Advance(1000);
  EXPECT_EQ(f.Form->Mode, ModeSelect);
  EXPECT_EQ(f.Form->CarriedScore, 0);
  // The picture is loaded again: the scoring text is gone; the menu is up
  // with the first entry chosen.
  EXPECT_EQ(pic.Pixel(140, 300), GameOverColour);
  EXPECT_EQ(pic.Pixel(160, 245), SelectColour(1, 0));
  EXPECT_EQ(pic.Pixel(160, 278), SelectColour(0, 1));
  EXPECT_EQ(pic.Pixel(355, 311), SelectColour(0, 2));
  EXPECT_EQ(pic.Pixel(356, 311), GameOverColour);
  EXPECT_EQ(f.Backend.EffectsPlayed(), std::vector<std::string>(3, ".\\wav\\scoreUP.wav"));

  // The high score stays for the title of this run.
  f.Press(plat::VK_DOWN);
  f.Advance(80);
  f.Release(plat::VK_DOWN);
  f.Advance(80);
  TapAndLetGo(f, plat::VK_Z);
  EXPECT_EQ(f.Form->Mode, ModeTitle);
  EXPECT_TRUE(ShellFixture::TextAt(pic, 180, 409, StripFont, StripColour, "High Score  12345"));
}

TEST(ShellFlow, ContinueReloadsTheLostStageWithScoreZero) {
  ShellFixture f;
  std::vector<uint8_t> fifth = BuildStageBytes(OpenFloor(),
                                               {{KindCode::Tyaki, 0, 10, 12},
                                                {KindCode::Tyaki, 1, 11, 12},
                                                {KindCode::Tyaki, 2, 12, 12},
                                                {KindCode::Yunomi, 0, 13, 12}},
                                               {{KindCode::OfficeLady, 6, 9, AngleUp}});
  f.WriteStage(5, fifth);
  f.StartToPlay();
  f.Form->StageNumber = 5;  // as if stage 5 were being played
  Player->Score = 777;
  LoseAndReachSelect(f);
  f.Backend.ClearRecords();
  TapAndLetGo(f, plat::VK_Z);
  EXPECT_EQ(f.Backend.EffectsPlayed(), std::vector<std::string>{".\\wav\\DECIDE.WAV"});
  EXPECT_EQ(f.Form->Mode, ModeIntro);
  EXPECT_EQ(f.Form->StageNumber, 5);
  EXPECT_EQ(Player->Column, 6);
  EXPECT_EQ(Player->Row, 9);
  EXPECT_EQ(Player->Score, 0);
  EXPECT_EQ(f.Form->SelectSheet, nullptr);
}

TEST(ShellFlow, SelectCursorMovesOnNewPressesAndWraps) {
  ShellFixture f;
  f.StartToPlay();
  LoseAndReachSelect(f);
  f.Backend.ClearRecords();
  const plat::Bitmap& pic = f.Backend.Main().Image2.Picture;

  struct Move {
    int key;
    int index;
  };
  const Move moves[] = {{plat::VK_DOWN, 1}, {plat::VK_DOWN, 2}, {plat::VK_DOWN, 0},
                        {plat::VK_UP, 2},   {plat::VK_X, 1},    {plat::VK_UP, 0}};
  for (const Move& m : moves) {
    TapAndLetGo(f, m.key);
    EXPECT_EQ(f.Form->SelectIndex, m.index);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(pic.Pixel(160, 245 + 33 * i), SelectColour(i == m.index ? 1 : 0, i)) << "entry " << i;
  }
  EXPECT_EQ(f.Backend.EffectsPlayed(), std::vector<std::string>(6, ".\\wav\\SELECT.WAV"));

  // Held, the cursor moves once; Left or Right do nothing.
  f.Press(plat::VK_DOWN);
  f.Advance(80 * 6);
  f.Release(plat::VK_DOWN);
  EXPECT_EQ(f.Form->SelectIndex, 1);
  f.Advance(80);
  TapAndLetGo(f, plat::VK_LEFT);
  EXPECT_EQ(f.Form->SelectIndex, 1);
  EXPECT_EQ(f.Form->Mode, ModeSelect);
}

TEST(ShellFlow, ActionHeldWhenTheMenuAppearsChoosesOnRelease) {
  ShellFixture f;
  f.StartToPlay();
  ActorList->Outcome = OutcomeLost;
  f.PlayTicks(1);
  f.Advance(7000);
  ASSERT_EQ(f.Form->Mode, ModeSelect);
  f.Press(plat::VK_SPACE);
  f.Advance(80 * 10);
  EXPECT_EQ(f.Form->Mode, ModeSelect);  // holding does nothing
  f.Release(plat::VK_SPACE);
  f.Advance(80);
  EXPECT_EQ(f.Form->Mode, ModeIntro);
}

TEST(ShellFlow, QuitEntryClosesTheWindow) {
  ShellFixture f;
  f.StartToPlay();
  LoseAndReachSelect(f);
  TapAndLetGo(f, plat::VK_UP);
  TapAndLetGo(f, plat::VK_Z);
  EXPECT_TRUE(f.Backend.Main().Closed());
  EXPECT_EQ(f.Form->FrameBuffer, nullptr);  // FormClose released the buffers
  EXPECT_EQ(f.Form->SelectSheet, nullptr);
  EXPECT_FALSE(f.Form->Timer2.Enabled());
}

TEST(ShellFlow, ClearingStageEightShowsTheEndingThenTheTitle) {
  ShellFixture f;
  f.StartToPlay();
  f.Form->StageNumber = 8;
  Player->Score = 20000;
  ActorList->Outcome = OutcomeCleared;
  f.PlayTicks(1);
  f.Advance(4500 + 6000);
  EXPECT_EQ(f.Form->Mode, ModeEnding);
  EXPECT_TRUE(f.Backend.Boxes.empty());  // no ninth stage was opened
  EXPECT_EQ(f.Backend.Main().Image2.Picture.Pixel(5, 5), EndingColour);
  EXPECT_EQ(f.Backend.EffectsPlayed().back(), ".\\wav\\ending.wav");
  f.Advance(5999);
  EXPECT_EQ(f.Form->FinalStep, 0);
  f.Advance(1);
  EXPECT_EQ(f.Form->FinalStep, 1);
  f.Advance(6000);
  EXPECT_EQ(f.Form->Mode, ModeTitle);
  EXPECT_EQ(f.Form->HighScore, 20000 + 2399 + 600);
  EXPECT_TRUE(f.Backend.Sound().MusicPlaying());
}

TEST(ShellFlow, DyingShowsThePlayerAloneInTheSpotlight) {
  ShellFixture f;
  f.StartToPlay();
  f.PlayTicks(1);
  Player->Life = 0;
  Player->State = &OfficeLady::DeathSpin;
  f.PlayTicks(1);
  const plat::Bitmap& frame = f.Backend.Main().Image1.Picture;
  const int x = Player->PixelX, y = Player->PixelY;
  EXPECT_EQ(frame.Pixel(x - 16, y), SpotColour);
  EXPECT_EQ(frame.Pixel(x + 47, y + 63), SpotColour);
  EXPECT_EQ(frame.Pixel(x - 17, y), clBlack);
  EXPECT_EQ(frame.Pixel(x + 48, y + 63), clBlack);
  EXPECT_EQ(frame.Pixel(x, y + 64), clBlack);
  EXPECT_EQ(frame.Pixel(40, 420), clBlack);  // no strip
  EXPECT_EQ(frame.Pixel(2, 2), clBlack);
}

TEST(ShellFlow, DyingTicksDoNotSampleTheKeys) {
  ShellFixture f;
  f.StartToPlay();
  f.PlayTicks(1);
  Player->Life = 0;
  Player->State = &OfficeLady::DeathSpin;
  f.Tap(plat::VK_ESCAPE);  // not sampled: play goes on
  EXPECT_TRUE(f.Form->Timer1.Enabled());
  EXPECT_EQ(Keys.Current, InNone);
}

// The keys held in the tick that took the last heart, then let go while she
// collapses: the dying ticks and the menu after them must not take that old
// sample for a key moved now.
void LoseTheLastHeartWithKeyHeld(ShellFixture& f, int vk) {
  f.Press(vk);
  f.PlayTicks(1);  // sampled with the key down
  Player->Life = 0;
  Player->State = &OfficeLady::DeathSpin;
  f.Release(vk);
}

TEST(ShellFlow, DyingTicksDoNotToggleTheBackdropOnTheLastSample) {
  ShellFixture f;
  f.StartToPlay();
  plat::BackdropWindow& b = f.Backend.Backdrop();
  ASSERT_TRUE(b.Visible());
  LoseTheLastHeartWithKeyHeld(f, plat::VK_F9);
  ASSERT_FALSE(b.Visible());  // the live tick toggled it once
  std::vector<bool> seen;
  for (int i = 0; i < 6; ++i) {
    f.PlayTicks(1);
    seen.push_back(b.Visible());
  }
  EXPECT_EQ(seen, std::vector<bool>(6, false));
  // Escape still is not read while she dies.
  f.Tap(plat::VK_ESCAPE);
  EXPECT_TRUE(f.Form->Timer1.Enabled());
}

TEST(ShellFlow, ActionLetGoWhileDyingDoesNotChooseInTheMenu) {
  ShellFixture f;
  f.StartToPlay();
  LoseTheLastHeartWithKeyHeld(f, plat::VK_Z);
  ActorList->Outcome = OutcomeLost;  // the collapse has ended
  f.PlayTicks(1);
  ASSERT_EQ(f.Form->Mode, ModeGameOver);
  f.Advance(7000);
  ASSERT_EQ(f.Form->Mode, ModeSelect);
  f.Advance(80 * 5);
  EXPECT_EQ(f.Form->Mode, ModeSelect);
  EXPECT_EQ(f.Form->SelectIndex, 0);
  // A choice made in the menu still counts.
  TapAndLetGo(f, plat::VK_Z);
  EXPECT_EQ(f.Form->Mode, ModeIntro);
}

// A key held from the tick that took the last heart until the menu shows is
// a key held, not a new press: Down held all along leaves the cursor on
// "continue", and only a fresh press moves it.
TEST(ShellFlow, KeyHeldSinceTheLastHeartDoesNotMoveTheMenu) {
  ShellFixture f;
  f.StartToPlay();
  LoseTheLastHeartWithKeyHeld(f, plat::VK_DOWN);
  f.Press(plat::VK_DOWN);
  ActorList->Outcome = OutcomeLost;
  f.PlayTicks(1);
  ASSERT_EQ(f.Form->Mode, ModeGameOver);
  f.Advance(7000);
  ASSERT_EQ(f.Form->Mode, ModeSelect);
  f.Advance(80 * 5);
  EXPECT_EQ(f.Form->SelectIndex, 0);
  f.Release(plat::VK_DOWN);
  f.Advance(80 * 2);
  f.Press(plat::VK_DOWN);
  f.Advance(80 * 2);
  EXPECT_EQ(f.Form->SelectIndex, 1);
}

struct BadStage {
  const char* name;
  bool missing;
  std::vector<uint8_t> bytes;
  const char* text;
  const char* reason;  // on stderr after the file's name
};

class StageErrors : public ::testing::TestWithParam<BadStage> {};

TEST_P(StageErrors, EndInTheirBoxAndTheWindowCloses) {
  const BadStage& bad = GetParam();
  ShellFixture f;
  if (bad.missing) f.RemoveFile("dat/MzMap01.dat");
  else f.WriteStage(1, bad.bytes);
  f.Start();
  // While the box is up, time passes: the flow must not run beneath it.
  size_t boxesAfterWaiting = 0;
  f.Backend.OnMessageBox = [&](const std::string&, const std::string&) {
    EXPECT_TRUE(f.Form->Timer2.Enabled());
    f.Backend.Advance(1000);
    boxesAfterWaiting = f.Backend.Boxes.size();
  };
  ::testing::internal::CaptureStderr();
  f.Press(plat::VK_Z);
  f.Advance(80);
  const std::string said = ::testing::internal::GetCapturedStderr();
  // The box keeps its words; the file and the reason go to stderr.
  EXPECT_EQ(said.rfind(std::string("yuzumaru: ./dat/MzMap01.dat: ") + bad.reason, 0), 0u) << said;
  ASSERT_EQ(f.Backend.Boxes.size(), 1u);
  EXPECT_EQ(boxesAfterWaiting, 1u);
  EXPECT_EQ(f.Form->StageNumber, 1);
  EXPECT_EQ(f.Backend.Boxes[0].first, bad.text);
  EXPECT_EQ(f.Backend.Boxes[0].second, "Yuzumaru  エラー");
  EXPECT_TRUE(f.Backend.Main().Closed());
  EXPECT_FALSE(f.Form->Timer1.Enabled());
  EXPECT_FALSE(f.Form->Timer2.Enabled());
  f.Advance(5000);
  EXPECT_EQ(f.Backend.Boxes.size(), 1u);
}

std::vector<uint8_t> WithoutYunomi() {
  return BuildStageBytes(OpenFloor(),
                         {{KindCode::Tyaki, 0, 10, 12}, {KindCode::Tyaki, 1, 11, 12}, {KindCode::Tyaki, 2, 12, 12}},
                         {{KindCode::OfficeLady, 3, 3, AngleDown}});
}

std::vector<uint8_t> Truncated() {
  std::vector<uint8_t> b = PlainStage();
  b.resize(700);
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Shell, StageErrors,
    ::testing::Values(
        BadStage{"missing",
                 true,
                 {},
                 "ファイルオープンエラーが発生しました。",
                 "the stage file cannot be opened (No such file or directory)"},
        BadStage{"short", false, Truncated(), "ファイル読み込みエラーが発生しました。", "the "},
        BadStage{"empty", false, {}, "ファイル読み込みエラーが発生しました。", "the cell section cannot be read"},
        BadStage{"no_yunomi", false, WithoutYunomi(), "ファイル読み込みエラーが発生しました。",
                 "the Yunomi is missing"}),
    [](const ::testing::TestParamInfo<BadStage>& i) { return std::string(i.param.name); });

TEST(ShellFlow, NextStageMissingAfterATallyEndsInTheOpenBox) {
  ShellFixture f;
  f.RemoveFile("dat/MzMap02.dat");
  f.StartToPlay();
  ActorList->Outcome = OutcomeCleared;
  f.PlayTicks(1);
  f.Advance(4500 + 6000);
  ASSERT_EQ(f.Backend.Boxes.size(), 1u);
  EXPECT_EQ(f.Backend.Boxes[0].first, "ファイルオープンエラーが発生しました。");
  EXPECT_TRUE(f.Backend.Main().Closed());
}

TEST(ShellFlow, F9TogglesTheBackdropOnTheTitleAndInPlayOnly) {
  ShellFixture f;
  f.Start();
  plat::BackdropWindow& b = f.Backend.Backdrop();
  EXPECT_TRUE(b.Visible());
  TapAndLetGo(f, plat::VK_F9);
  EXPECT_FALSE(b.Visible());
  TapAndLetGo(f, plat::VK_F9);
  EXPECT_TRUE(b.Visible());
  // Held, it blinks: on every other sample.
  f.Press(plat::VK_F9);
  std::vector<bool> seen;
  for (int i = 0; i < 4; ++i) {
    f.Advance(80);
    seen.push_back(b.Visible());
  }
  f.Release(plat::VK_F9);
  EXPECT_EQ(seen, (std::vector<bool>{false, false, true, true}));

  // The intro ignores it.
  f.Advance(80);
  f.Tap(plat::VK_Z);
  ASSERT_EQ(f.Form->Mode, ModeIntro);
  TapAndLetGo(f, plat::VK_F9);
  EXPECT_TRUE(b.Visible());
  // Play toggles it.
  f.Tap(plat::VK_Z);
  ASSERT_TRUE(f.Form->Timer1.Enabled());
  f.PlayTicks(1);
  f.Tap(plat::VK_F9);
  EXPECT_FALSE(b.Visible());
}

TEST(ShellFlow, ClosingTheWindowDuringPlayStopsEverything) {
  ShellFixture f;
  f.StartToPlay();
  f.PlayTicks(3);
  f.Backend.Main().Close();
  EXPECT_EQ(f.Form->FrameBuffer, nullptr);
  EXPECT_EQ(ImageManager, nullptr);
  EXPECT_FALSE(f.Form->Timer1.Enabled());
  const int32_t ticks = StageTicks;
  f.Advance(1000);
  EXPECT_EQ(StageTicks, ticks);
}
