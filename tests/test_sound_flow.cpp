// Effects and music through whole flows, in order, on the recording back-end.
#include <gtest/gtest.h>

#include "characters/OfficeLady.h"
#include "stage/MzActorList.h"
#include "support/ShellFixture.h"
#include "support/TestWorld.h"

using namespace yztest;

namespace {

// "what" or "what name" for every sound event since the last ClearRecords.
std::vector<std::string> Heard(const ShellFixture& f) {
  std::vector<std::string> out;
  for (const plat::SoundEvent& e : f.Backend.Sounds) out.push_back(e.name.empty() ? e.what : e.what + " " + e.name);
  return out;
}

}  // namespace

TEST(SoundFlow, TitleToTallyToTheNextStagesPlay) {
  ShellFixture f;
  f.StartToPlay();
  f.PlayTicks(2);
  f.Press(plat::VK_SHIFT);
  f.Tap(plat::VK_ESCAPE);
  f.Release(plat::VK_SHIFT);
  f.Advance(4500 + 6000);  // tally, then stage 2 loads
  ASSERT_EQ(f.Form->StageNumber, 2);
  f.Advance(5000);  // the whole intro
  ASSERT_TRUE(f.Form->Timer1.Enabled());
  const std::vector<std::string> expected = {
      "music-stop",
      "music-play-notify",  // title
      "music-stop",         // stage 1 loaded from the title
      "stop-effects",
      "music-play-notify",  // intro ended by Z: play
      "stop-effects",
      "music-stop",
      "effect .\\wav\\stClear.wav",  // Shift+Escape
      "effect .\\wav\\scoreUP.wav",
      "effect .\\wav\\scoreUP.wav",
      "effect .\\wav\\scoreUP.wav",
      "effect .\\wav\\Chime.wav",  // stage 2's intro, 9th tick
      "stop-effects",
      "music-play-notify",  // its play
  };
  EXPECT_EQ(Heard(f), expected);
}

TEST(SoundFlow, ChimeStoppedWhenTheIntroEndsAtTheNinthTick) {
  ShellFixture f;
  f.Start();
  f.Tap(plat::VK_Z);
  f.Advance(800);
  f.Backend.ClearRecords();
  f.Tap(plat::VK_Z);  // 9th intro tick
  const std::vector<std::string> expected = {"effect .\\wav\\Chime.wav", "stop-effects", "music-play-notify"};
  EXPECT_EQ(Heard(f), expected);
}

TEST(SoundFlow, GameOverScoringAndTheSelectMenu) {
  ShellFixture f;
  f.StartToPlay();
  f.Backend.ClearRecords();
  ActorList->Outcome = OutcomeLost;
  f.PlayTicks(1);
  f.Advance(7000);
  f.Tap(plat::VK_DOWN);
  f.Advance(80);
  f.Tap(plat::VK_UP);
  f.Advance(80);
  f.Tap(plat::VK_Z);
  f.Advance(80);
  const std::vector<std::string> expected = {
      "music-stop",  // game over
      "effect .\\wav\\scoreUP.wav",
      "effect .\\wav\\scoreUP.wav",  // score 0: no record
      "effect .\\wav\\SELECT.WAV",
      "effect .\\wav\\SELECT.WAV",
      "effect .\\wav\\DECIDE.WAV",
  };
  EXPECT_EQ(Heard(f), expected);
  EXPECT_FALSE(f.Backend.Sound().MusicPlaying());  // the intro of the continued stage is quiet
}

TEST(SoundFlow, EscapeStopsThePlayMusicAndTheTitleStartsItAfresh) {
  ShellFixture f;
  f.StartToPlay();
  f.PlayTicks(2);
  f.Backend.ClearRecords();
  f.Tap(plat::VK_ESCAPE);
  const std::vector<std::string> expected = {"music-stop", "music-stop", "music-play-notify"};
  EXPECT_EQ(Heard(f), expected);
}

TEST(SoundFlow, EndingPlaysItsSoundAndTheTitleMusicFollows) {
  ShellFixture f;
  f.StartToPlay();
  f.Form->StageNumber = 8;
  ActorList->Outcome = OutcomeCleared;
  f.PlayTicks(1);
  f.Advance(4500 + 5000);
  f.Backend.ClearRecords();
  f.Advance(1000 + 6000 + 7000);
  ASSERT_EQ(f.Form->Mode, ModeTitle);
  const std::vector<std::string> expected = {
      "music-stop",
      "effect .\\wav\\ending.wav",
      "effect .\\wav\\scoreUP.wav",
      "effect .\\wav\\scoreUP.wav",  // 2599 + 600 < 10000
      "music-stop",
      "music-play-notify",
  };
  EXPECT_EQ(Heard(f), expected);
}

TEST(SoundFlow, MusicLoopsOnTheTitleAndInPlayButNotAfterAStop) {
  ShellFixture f;
  f.Backend.MusicLengthMs = 1000;
  f.Start();
  f.Advance(3500);
  EXPECT_EQ(f.CountSounds("music-notify-ok"), 3);
  EXPECT_EQ(f.CountSounds("music-play-notify"), 4);
  EXPECT_TRUE(f.Backend.Sound().MusicPlaying());

  f.Tap(plat::VK_Z);  // stage 1: stopped for the intro
  f.Backend.ClearRecords();
  f.Advance(3000);
  EXPECT_EQ(f.CountSounds("music-end"), 0);
  EXPECT_FALSE(f.Backend.Sound().MusicPlaying());
  f.Advance(2000);  // play: from the beginning, looping
  ASSERT_TRUE(f.Form->Timer1.Enabled());
  f.Advance(2500);
  EXPECT_EQ(f.CountSounds("music-notify-ok"), 2);
  EXPECT_EQ(f.CountSounds("music-play-notify"), 3);
}

TEST(SoundFlow, AnAbortedPlayIsNotRestarted) {
  ShellFixture f;
  f.Start();
  const size_t before = f.Backend.Sounds.size();
  f.Form->MediaPlayer1Notify(false);
  EXPECT_EQ(f.Backend.Sounds.size(), before);
  f.Form->MediaPlayer1Notify(true);
  EXPECT_EQ(f.Backend.Sounds.back().what, "music-play-notify");
}

TEST(SoundFlow, LastHeartLostStopsTheMusicInThatTick) {
  ShellFixture f;
  f.WriteStage(1, BuildStageBytes(OpenFloor(),
                                  {{KindCode::Tyaki, 0, 10, 12},
                                   {KindCode::Tyaki, 1, 11, 12},
                                   {KindCode::Tyaki, 2, 12, 12},
                                   {KindCode::Yunomi, 0, 13, 12}},
                                  {{KindCode::OfficeLady, 3, 3, AngleDown}, {KindCode::DummyDoll, 8, 8, AngleDown}}));
  f.StartToPlay();
  f.PlayTicks(1);
  ASSERT_EQ(ActorList->Count, 1);
  // The doll is moved onto her: the next contact check takes her last heart.
  Actor* doll = ActorList->Others[0].get();
  ActorMap->Remove(doll);
  doll->Column = Player->Column;
  doll->Row = Player->Row;
  doll->Snap();
  ActorMap->Place(doll);
  Player->Life = 1;
  Player->BlinkTicks = 0;
  f.Backend.ClearRecords();
  f.PlayTicks(1);
  ASSERT_EQ(Player->Life, 0);
  const std::vector<std::string> expected = {"effect .\\wav\\gameover.wav", "music-stop"};
  EXPECT_EQ(Heard(f), expected);
  // The dying ticks run on until she has collapsed; then the game over.
  ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Mode == ModeGameOver; }, 60000));
  EXPECT_GT(StageTicks, 2);
}
