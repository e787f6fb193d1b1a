// Pausing (the P key, or the focus going to another program): the timers and
// the sound stand still and go on where they stopped, without ticks made up
// or lost, so a stage played with a pause in it ends exactly as without.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "characters/OfficeLady.h"
#include "platform/Files.h"
#include "shell/Demo.h"
#include "shell/KeyRules.h"
#include "shell/KeyScript.h"
#include "stage/MzActorList.h"
#include "support/ShellFixture.h"
#include "support/ShippedFiles.h"

using namespace yztest;

namespace {

TEST(Pause, TimersStandStillAndGoOnWhereTheyStopped) {
  plat::HeadlessBackend b;
  plat::Timer tick(b.Timers(), 50);
  int fired = 0;
  tick.OnTimer = [&] { ++fired; };
  tick.SetEnabled(true);
  b.Advance(120);  // ticks at 50 and 100; the next is due at 150
  ASSERT_EQ(fired, 2);

  b.SetPause(plat::PauseReason::Focus, true);
  EXPECT_TRUE(b.Paused());
  EXPECT_EQ(b.Timers().NextDue(), -1);
  b.Advance(10000);
  EXPECT_EQ(fired, 2);
  // A timer started during the pause counts from the moment it began.
  plat::Timer late(b.Timers(), 100);
  int lateFired = 0;
  late.OnTimer = [&] { ++lateFired; };
  late.SetEnabled(true);

  b.SetPause(plat::PauseReason::Focus, false);
  EXPECT_FALSE(b.Paused());
  // 30 ms were left before the pause: no tick is made up for the 10 s.
  b.Advance(29);
  EXPECT_EQ(fired, 2);
  b.Advance(1);
  EXPECT_EQ(fired, 3);
  b.Advance(70);  // 100 ms after the pause: `late` once, `tick` at +80
  EXPECT_EQ(fired, 4);
  EXPECT_EQ(lateFired, 1);
}

TEST(Pause, TheGameGoesOnOnlyWhenEveryReasonIsGone) {
  plat::HeadlessBackend b;
  b.SetPause(plat::PauseReason::Key, true);
  b.SetPause(plat::PauseReason::Focus, true);
  b.SetPause(plat::PauseReason::Focus, false);  // the focus came back: still paused by the key
  EXPECT_TRUE(b.Paused());
  EXPECT_TRUE(b.PausedFor(plat::PauseReason::Key));
  b.SetPause(plat::PauseReason::Key, false);
  EXPECT_FALSE(b.Paused());
  // One pause and one resume reach the sound, not one per reason.
  int pauses = 0, resumes = 0;
  for (const plat::SoundEvent& e : b.Sounds) {
    pauses += e.what == "pause";
    resumes += e.what == "resume";
  }
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(resumes, 1);
}

// What a played stage leaves: the recorded game, the scores, the tally's
// picture, and the sounds with their times (pauses left out, later times
// moved back by the pause's length).
struct StageResult {
  std::string DemoText;
  int32_t Score = 0, Carried = 0, EndTicks = 0;
  std::vector<uint32_t> Tally;
  std::vector<std::string> Sounds;
};

constexpr int64_t kPauseMs = 7000;

// Stage 1 by its clearing run, then its tally, up to stage 2's intro; with a
// pause of the given reason after `pauseAtTick` play ticks (-1: none) and,
// with the same reason, one in the middle of the tally.
StageResult PlayStageOne(int pauseAtTick, plat::PauseReason why) {
  StageResult r;
  ShellFixture f;
  f.Backend.MusicLengthMs = 9000;  // the stage's music ends and starts again during play
  f.WriteStage(1, BuiltStage(1));
  const std::string path = f.Folder + "/game.demo";
  f.Start();
  f.Form->RecordNextGame(path, 1);  // the seed the clearing run was made with
  f.Press(plat::VK_Z);
  f.Advance(80);
  f.Release(plat::VK_Z);
  EXPECT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Timer1.Enabled(); }, 30000));
  std::vector<int64_t> pausedAt;  // when each pause began
  auto pause = [&] {
    const int32_t ticks = StageTicks;
    const int32_t mode = f.Form->Mode;
    f.Backend.SetPause(why, true);
    f.Advance(kPauseMs);
    // Nothing moved while the game stood still.
    EXPECT_EQ(StageTicks, ticks);
    EXPECT_EQ(f.Form->Mode, mode);
    pausedAt.push_back(f.Backend.Now() - kPauseMs);
    f.Backend.SetPause(why, false);
  };

  KeyPlayer keys(ClearingRun(1));
  for (int t = 0; t < 30000 && f.Form->Timer1.Enabled(); ++t) {
    if (t == pauseAtTick) pause();
    if (Player->Life > 0) {
      f.Backend.ReleaseAllKeys();
      for (int vk : keys.Next()) f.Press(vk);
    }
    f.Advance(f.Form->Timer1.NextDue() - f.Backend.Now());
  }
  f.Backend.ReleaseAllKeys();
  EXPECT_EQ(f.Form->Mode, ModeTally);
  r.EndTicks = StageTicks;
  if (pauseAtTick >= 0) {
    EXPECT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->TallyStep >= 3; }, 20000));
    pause();
  }
  EXPECT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Mode == ModeIntro; }, 30000));
  r.Score = Player->Score;
  r.Carried = f.Form->CarriedScore;
  r.Tally = f.Backend.Main().Image2.Picture.Pixels();
  f.Backend.Main().Close();
  r.DemoText = ReadText(path);
  for (const plat::SoundEvent& e : f.Backend.Sounds) {
    if (e.what == "pause" || e.what == "resume") continue;
    int64_t t = e.time;
    for (int64_t from : pausedAt)
      if (e.time > from) t -= kPauseMs;
    r.Sounds.push_back(std::to_string(t) + " " + e.what + " " + e.name);
  }
  return r;
}

class PausedStage : public ::testing::TestWithParam<plat::PauseReason> {};

TEST_P(PausedStage, EndsWithTheSameGameScoresTallyAndSounds) {
  const StageResult plain = PlayStageOne(-1, GetParam());
  const StageResult paused = PlayStageOne(200, GetParam());
  ASSERT_GT(plain.EndTicks, 200);
  EXPECT_EQ(paused.EndTicks, plain.EndTicks);
  EXPECT_EQ(paused.Score, plain.Score);
  EXPECT_EQ(paused.Carried, plain.Carried);
  EXPECT_GT(plain.Score, 0);
  EXPECT_EQ(paused.DemoText, plain.DemoText);
  EXPECT_TRUE(paused.Tally == plain.Tally) << "the tally's picture differs";
  EXPECT_EQ(paused.Sounds, plain.Sounds);
}

INSTANTIATE_TEST_SUITE_P(Shell, PausedStage, ::testing::Values(plat::PauseReason::Key, plat::PauseReason::Focus),
                         [](const auto& info) {
                           return std::string(info.param == plat::PauseReason::Key ? "ByTheKey" : "ByTheFocus");
                         });

}  // namespace
