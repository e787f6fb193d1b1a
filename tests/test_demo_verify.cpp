// The judgement of a demo (shell/DemoVerify): a game recorded through the
// real screen flow is judged to the score the game itself showed at its end,
// tally bonuses and all, with its splits; the assist lines of the header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/OfficeLady.h"
#include "shell/DemoVerify.h"
#include "shell/KeyRules.h"
#include "shell/MainUnit.h"
#include "shell/PlayTick.h"
#include "support/ShellFixture.h"
#include "support/ShippedFiles.h"
#include "support/TestWorld.h"

using namespace yztest;

TEST(DemoVerify, AGameFromTheScreenFlowIsJudgedToTheScoreTheGameShowed) {
  ShellFixture f;
  const std::string path = f.Folder + "/game.demo";
  ClearThenEscape game;
  ASSERT_NO_FATAL_FAILURE(RecordClearThenEscape(f, path, game));
  const int32_t stage1Score = game.Stage1Score, stage1Life = game.Stage1Life, shown = game.Score;

  Demo demo;
  DemoAssists assists;
  std::string error;
  ASSERT_TRUE(ParseJudgedDemo(ReadText(path), demo, assists, error)) << error;
  TBitmap frame(512, 432), background(512, 432);
  PlayBuffers buffers{&frame, &background, nullptr, nullptr, nullptr};
  const DemoVerdict v = JudgeDemo(demo, assists, f.Folder, buffers, 240000);
  ASSERT_TRUE(v.Plays) << v.Why;
  EXPECT_EQ(v.Score, shown);
  EXPECT_EQ(v.End, DemoEnd::Escape);
  ASSERT_EQ(v.Splits.size(), 2u);
  EXPECT_EQ(v.Splits[0].End, DemoEnd::Cleared);
  EXPECT_FALSE(v.Splits[0].Skipped);
  EXPECT_EQ(v.Splits[0].Score, stage1Score);
  EXPECT_EQ(v.Splits[0].Gained, stage1Score);
  EXPECT_EQ(v.Splits[0].Life, stage1Life);
  EXPECT_EQ(v.Splits[1].Ticks, 50);
  EXPECT_EQ(v.Splits[1].At, v.Splits[0].Ticks + 50);
  EXPECT_EQ(v.Splits[1].Gained, shown - stage1Score - TimeBonus(v.Splits[0].Ticks) - LifeBonus(stage1Life));
  EXPECT_EQ(v.Ticks, v.Splits[1].At);
  EXPECT_TRUE(v.Whole);
  EXPECT_FALSE(v.ClearedGame);
  EXPECT_FALSE(v.Assists.Assisted());
  // The judgement leaves the keyboard the game samples as it was.
  EXPECT_EQ(SampledKeyboard, nullptr);

  // The same demo with its stage 1 file changed is refused before any play.
  std::vector<uint8_t> changed = BuiltStage(1);
  changed[300] ^= 0x01;
  f.WriteStage(1, changed);
  const DemoVerdict other = JudgeDemo(demo, assists, f.Folder, buffers, 240000);
  EXPECT_FALSE(other.Plays);
  EXPECT_NE(other.Why.find("is not the one the demo was recorded on"), std::string::npos) << other.Why;
  // And a budget shorter than the run refuses it unplayed.
  f.WriteStage(1, BuiltStage(1));
  const DemoVerdict longer = JudgeDemo(demo, assists, f.Folder, buffers, v.Ticks - 1);
  EXPECT_FALSE(longer.Plays);
  EXPECT_NE(longer.Why.find("at most"), std::string::npos) << longer.Why;
}

TEST(DemoVerify, AssistLinesStandAfterFirstAndAreCheckedThere) {
  const std::string head = "yuzumaru-demo 1\nseed 1\nfirst 1\n";
  const std::string body = "crc 1 0000abcd\nstage 1 -\n2 Up\nend escape 2\n";
  const struct {
    std::string lines;  // between the head and the body
    bool ok;
    int speed;
    bool noflash;
    const char* error;  // part of it, when refused
  } cases[] = {
      {"", true, 100, false, ""},
      {"speed 70\n", true, 70, false, ""},
      {"speed 50\nnoflash\n", true, 50, true, ""},
      {"noflash # easier on the eyes\n", true, 100, true, ""},
      {"speed 75\n", false, 0, false, "line 4: expected 'speed P' with P 50, 60, 70, 80 or 90"},
      {"speed 40\n", false, 0, false, "line 4: expected 'speed P'"},
      {"speed 100\n", false, 0, false, "line 4: expected 'speed P'"},
      {"speed -70\n", false, 0, false, "line 4: expected 'speed P'"},
      {"speed\n", false, 0, false, "line 4: expected 'speed P'"},
      {"noflash yes\n", false, 0, false, "line 4: expected 'noflash' alone"},
      {"noflash\nspeed 90\n", false, 0, false, "line 5"},
      {"speed 70\nspeed 80\n", false, 0, false, "line 5"},
      {"noflash\nnoflash\n", false, 0, false, "line 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    Demo demo;
    DemoAssists assists;
    std::string error;
    const bool ok = ParseJudgedDemo(head + c.lines + body, demo, assists, error);
    ASSERT_EQ(ok, c.ok) << error;
    if (!ok) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(assists.SpeedPercent, c.speed);
    EXPECT_EQ(assists.NoFlash, c.noflash);
    EXPECT_EQ(assists.Assisted(), c.speed != 100 || c.noflash);
    EXPECT_EQ(demo.Stages.size(), 1u);
  }
  // Before "first" they are no assist lines but a damaged header.
  Demo demo;
  DemoAssists assists;
  std::string error;
  EXPECT_FALSE(ParseJudgedDemo("yuzumaru-demo 1\nnoflash\nseed 1\nfirst 1\n" + body, demo, assists, error));
}

TEST(DemoVerify, TheRunTimerShowsMinutesSecondsAndHundredths) {
  const struct {
    int64_t ticks;
    const char* shown;
  } cases[] = {{0, "0:00.00"},    {1, "0:00.05"},      {20, "0:01.00"},      {639, "0:31.95"},
               {1200, "1:00.00"}, {30000, "25:00.00"}, {240000, "200:00.00"}};
  for (const auto& c : cases) EXPECT_EQ(RunTime(c.ticks), c.shown) << c.ticks;
}
