// The wider controls inside the screen flow: a quick tap starts the game,
// Return confirms the select menu, taps made while no screen reads the keys
// are not carried over, and the mute input toggles the sound with a sign on
// the title and in play only.
#include <gtest/gtest.h>

#include "characters/OfficeLady.h"
#include "shell/KeyRules.h"
#include "stage/MzActorList.h"
#include "support/ShellFixture.h"

using namespace yztest;

namespace {

void ToSelect(ShellFixture& f) {
  f.StartToPlay();
  ActorList->Outcome = OutcomeLost;
  f.PlayTicks(1);
  f.Advance(7000);
  ASSERT_EQ(f.Form->Mode, ModeSelect);
}

TEST(ControlsFlow, AQuickTapOnTheTitleStartsTheGame) {
  ShellFixture f;
  f.Start();
  f.Advance(200);
  // Down and up again between two title ticks.
  f.Press(plat::VK_Z);
  f.Release(plat::VK_Z);
  f.Advance(80);
  EXPECT_EQ(f.Form->Mode, ModeIntro);
  EXPECT_EQ(f.Form->StageNumber, 1);
}

TEST(ControlsFlow, ATapWhilePausedIsNotTakenAfterwards) {
  ShellFixture f;
  f.Start();
  f.Advance(200);
  f.Backend.SetPause(plat::PauseReason::Key, true);
  f.Press(plat::VK_Z);
  f.Release(plat::VK_Z);
  f.Advance(500);
  f.Backend.SetPause(plat::PauseReason::Key, false);
  f.Advance(200);
  EXPECT_EQ(f.Form->Mode, ModeTitle);
  // A key still held when the game goes on is seen as held, as always.
  f.Backend.SetPause(plat::PauseReason::Key, true);
  f.Press(plat::VK_Z);
  f.Backend.SetPause(plat::PauseReason::Key, false);
  f.Advance(80);
  EXPECT_EQ(f.Form->Mode, ModeIntro);
}

TEST(ControlsFlow, ReturnConfirmsTheSelectMenu) {
  ShellFixture f;
  ToSelect(f);
  f.Tap(plat::VK_DOWN);  // to "title"
  f.Advance(80);
  ASSERT_EQ(f.Form->SelectIndex, 1);
  f.Tap(plat::VK_RETURN);
  f.Advance(80);
  EXPECT_EQ(f.Form->Mode, ModeTitle);
}

TEST(ControlsFlow, TapsWhileNoScreenReadsTheKeysAreDropped) {
  ShellFixture f;
  f.StartToPlay();
  ActorList->Outcome = OutcomeLost;
  f.PlayTicks(1);
  f.Advance(2000);  // the game-over scoring reads no keys
  f.Press(plat::VK_Z);
  f.Release(plat::VK_Z);
  f.Advance(5000);
  ASSERT_EQ(f.Form->Mode, ModeSelect);
  f.Advance(800);
  EXPECT_EQ(f.Form->Mode, ModeSelect);
  EXPECT_EQ(f.Form->SelectIndex, 0);
}

TEST(ControlsFlow, MuteTogglesOnTheTitleAndInPlayWithASignForASecond) {
  ShellFixture f;
  f.Start();
  plat::Audio& audio = f.Backend.Sound();
  plat::MainWindow& window = f.Backend.Main();
  f.Tap(plat::VK_M);
  EXPECT_TRUE(audio.Muted());
  EXPECT_TRUE(window.Sign.Visible);
  EXPECT_EQ(window.Sign.Picture.Width(), 28);
  EXPECT_EQ(f.Form->Mode, ModeTitle);  // not one of the game's keys
  EXPECT_EQ(Keys.Current, InNone);
  const plat::Bitmap mutedSign = window.Sign.Picture;
  f.Advance(900);
  EXPECT_TRUE(window.Sign.Visible);
  f.Advance(200);
  EXPECT_FALSE(window.Sign.Visible);
  // Held, it toggles once.
  f.Press(plat::VK_M);
  f.Advance(800);
  f.Release(plat::VK_M);
  EXPECT_FALSE(audio.Muted());
  EXPECT_TRUE(window.Sign.Visible);
  EXPECT_FALSE(window.Sign.Picture == mutedSign);

  f.StartToPlay();
  f.Tap(plat::VK_M);
  EXPECT_TRUE(audio.Muted());
  EXPECT_TRUE(f.Form->Timer1.Enabled());
}

TEST(ControlsFlow, MuteIsNotReadBetweenStages) {
  ShellFixture f;
  f.StartToPlay();
  ActorList->Outcome = OutcomeCleared;
  f.PlayTicks(1);
  ASSERT_EQ(f.Form->Mode, ModeTally);
  f.Press(plat::VK_M);
  f.Release(plat::VK_M);
  f.Advance(4500 + 6000);  // the tally, then stage 2's intro
  f.Advance(6000);
  ASSERT_TRUE(f.Form->Timer1.Enabled());
  EXPECT_FALSE(f.Backend.Sound().Muted());
  EXPECT_FALSE(f.Backend.Main().Sign.Visible);
}

TEST(ControlsFlow, APadStartsTheGameAndTurnsTheHeroine) {
  ShellFixture f;
  f.Start();
  f.Backend.SetPad(plat::Control::Button(plat::PadStart), true);
  f.Advance(80);
  f.Backend.SetPad(plat::Control::Button(plat::PadStart), false);
  ASSERT_EQ(f.Form->Mode, ModeIntro);
  f.Advance(5100);
  ASSERT_TRUE(f.Form->Timer1.Enabled());
  const Angle before = Player->Facing;
  f.Backend.SetPad(plat::Control::Axis(plat::PadLeftX, -1), true);
  f.PlayTicks(8);
  f.Backend.SetPad(plat::Control::Axis(plat::PadLeftX, -1), false);
  EXPECT_NE(Player->Facing, before);
}

}  // namespace
