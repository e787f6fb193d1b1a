// The stage-clear tally and the final scoring: bonus values, the lines they
// write, the high score and its colour.
#include <gtest/gtest.h>

#include <algorithm>

#include "characters/OfficeLady.h"
#include "graphics/MzImageList.h"
#include "stage/MzActorList.h"
#include "support/ShellFixture.h"

using namespace yztest;

namespace {

const plat::FontSpec White{"ＭＳ ゴシック", 32, plat::clWhite};
const plat::FontSpec Yellow{"ＭＳ ゴシック", 32, plat::clYellow};

bool LineAt(ShellFixture& f, int x, int y, const plat::FontSpec& font, const std::string& text) {
  return ShellFixture::TextAt(f.Backend.Main().Image2.Picture, x, y, font, plat::clBlack, text);
}

int ScoreUps(const ShellFixture& f) {
  const auto e = f.Backend.EffectsPlayed();
  return int(std::count(e.begin(), e.end(), ".\\wav\\scoreUP.wav"));
}

}  // namespace

struct TallyCase {
  int32_t ticks;  // StageTicks when the stage is cleared
  int32_t life;
  int32_t score;
  const char* timeLine;
  const char* timeBonusLine;
  const char* lifeBonusLine;
  const char* finalScoreLine;
};

class Tally : public ::testing::TestWithParam<TallyCase> {};

TEST_P(Tally, AddsTheTimeAndLifeBonuses) {
  const TallyCase& c = GetParam();
  ShellFixture f;
  f.StartToPlay();
  StageTicks = c.ticks - 1;
  Player->Life = c.life;
  Player->Score = c.score;
  ActorList->Outcome = OutcomeCleared;
  f.PlayTicks(1);
  ASSERT_EQ(StageTicks, c.ticks);
  f.Advance(4500 + 3000);  // steps 0 to 3
  EXPECT_TRUE(LineAt(f, 130, 180, White, c.timeLine));
  EXPECT_TRUE(LineAt(f, 130, 228, White, c.timeBonusLine));
  EXPECT_TRUE(LineAt(f, 130, 276, White, c.lifeBonusLine));
  EXPECT_TRUE(LineAt(f, 130, 372, White, c.finalScoreLine));
  EXPECT_EQ(f.Form->CarriedScore, Player->Score);
  EXPECT_EQ(ScoreUps(f), 3);
  f.Advance(3000);  // two quiet steps, then the next stage
  EXPECT_EQ(ScoreUps(f), 3);
  EXPECT_EQ(f.Form->StageNumber, 2);
  EXPECT_EQ(f.Form->TallyStep, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, Tally,
    ::testing::Values(
        TallyCase{1230, 3, 0, "Time       61.5", "Time Bonus 01170", "Life Bonus 00600", "Score      01770"},
        TallyCase{2398, 1, 50, "Time       119.9", "Time Bonus 00002", "Life Bonus 00200", "Score      00252"},
        // At two minutes or later there is no time bonus, never a negative one.
        TallyCase{2400, 2, 50, "Time       120.0", "Time Bonus 00000", "Life Bonus 00400", "Score      00450"},
        TallyCase{5000, 3, 10, "Time       250.0", "Time Bonus 00000", "Life Bonus 00600", "Score      00610"},
        // "%.5d" is a minimum width.
        TallyCase{20, 3, 123000, "Time       1.0", "Time Bonus 02380", "Life Bonus 00600", "Score      125980"}));

// The run timer: the game's play ticks so far, this stage's added as its
// tally begins, shown as m:ss.hh beside the stage's own time; never on the
// classic picture.
TEST(Tally, TheRunTimerAddsTheStageToTheRunSoFar) {
  for (const bool classic : {false, true}) {
    SCOPED_TRACE(classic ? "classic" : "today's picture");
    ShellFixture f;
    f.StartToPlay();
    EXPECT_EQ(f.Form->RunTicks, 0);
    ClassicPicture = classic;
    f.Form->RunTicks = 1000;  // the stages before this one
    StageTicks = 1229;
    ActorList->Outcome = OutcomeCleared;
    f.PlayTicks(1);
    f.Advance(4500 + 3000);
    EXPECT_EQ(f.Form->RunTicks, 2230);
    EXPECT_EQ(LineAt(f, 130, 324, White, "Run        1:51.50"), !classic);
    ClassicPicture = false;
  }
}

TEST(Tally, ScoreLineShowsTheCarriedScoreBeforeAnyBonus) {
  ShellFixture f;
  f.StartToPlay();
  Player->Score = 4200;
  ActorList->Outcome = OutcomeCleared;
  f.PlayTicks(1);
  f.Advance(4500);
  EXPECT_TRUE(LineAt(f, 130, 372, White, "Score      04200"));
  EXPECT_EQ(ScoreUps(f), 0);
}

struct FinalCase {
  int32_t score;
  int32_t highBefore;
  int32_t highAfter;
  int scoreUps;        // over the whole final scoring
  bool yellowAtStart;  // the Hi Score line of step 0
  bool yellowAtEnd;
};

class FinalScoring : public ::testing::TestWithParam<FinalCase> {};

TEST_P(FinalScoring, UpdatesAndColoursTheHighScore) {
  const FinalCase& c = GetParam();
  ShellFixture f;
  f.StartToPlay();
  f.Form->HighScore = c.highBefore;
  Player->Score = c.score;
  ActorList->Outcome = OutcomeLost;
  f.PlayTicks(1);
  f.Advance(1000);  // step 0
  char line[48];
  std::snprintf(line, sizeof line, "Hi Score    %.5d", c.highBefore);
  EXPECT_TRUE(LineAt(f, 130, 248, c.yellowAtStart ? Yellow : White, line));
  f.Advance(2000);  // steps 1 and 2
  EXPECT_EQ(f.Form->HighScore, c.highAfter);
  std::snprintf(line, sizeof line, "Hi Score    %.5d", c.highAfter);
  EXPECT_TRUE(LineAt(f, 130, 248, c.yellowAtEnd ? Yellow : White, line));
  std::snprintf(line, sizeof line, "Score       %.5d", c.score);
  EXPECT_TRUE(LineAt(f, 130, 296, White, line));
  f.Advance(4000);
  EXPECT_EQ(f.Form->Mode, ModeSelect);
  EXPECT_EQ(f.Form->FinalStep, 0);
  EXPECT_EQ(ScoreUps(f), c.scoreUps);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, FinalScoring,
    ::testing::Values(FinalCase{0, 10000, 10000, 2, false, false}, FinalCase{9999, 10000, 10000, 2, false, false},
                      // An equal score is yellow and is no new record.
                      FinalCase{10000, 10000, 10000, 2, true, true}, FinalCase{10001, 10000, 10001, 3, false, true},
                      FinalCase{0, 0, 0, 2, true, true}, FinalCase{150000, 10000, 150000, 3, false, true}));
