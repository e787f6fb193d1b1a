// The assists: the game's speed (the play tick comes later, nothing else
// changes), no flashing (nothing on the screen alternates faster than three
// times a second), and what a game played with either says and keeps: the
// title, the tally and the scoring screens name them, and the high score is
// kept apart from unassisted play. The demo's side is in test_demo.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "characters/OfficeLady.h"
#include "graphics/MzStatusBar.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "shell/Assists.h"
#include "shell/CommandLine.h"
#include "shell/HighScoreFile.h"
#include "shell/Overlays.h"
#include "shell/Settings.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "support/ShellFixture.h"
#include "support/TestWorld.h"

using yztest::ShellFixture;
namespace fs = std::filesystem;

namespace {

const plat::FontSpec Strip20{"ＭＳ ゴシック", 20, plat::clWhite};
const plat::FontSpec Assist16{"ＭＳ ゴシック", 16, plat::clSilver};
const plat::FontSpec Assist20{"ＭＳ ゴシック", 20, plat::clSilver};

std::string Get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// From the title into play as ShellFixture::StartToPlay, on the form as it
// is (StartToPlay makes a new one).
void IntoPlay(ShellFixture& f) {
  f.Press(plat::VK_Z);
  f.Advance(80);  // title tick: stage 1 loads
  f.Release(plat::VK_Z);
  f.Advance(100);  // first intro tick: nothing held
  f.Press(plat::VK_Z);
  f.Advance(100);  // second intro tick: a fresh Z, play starts
  f.Release(plat::VK_Z);
}

}  // namespace

// --- the speed -------------------------------------------------------------------

// Over a minute of the virtual clock, every speed: a tick every 5000 / P ms,
// each gap the whole millisecond below or above it, and as many ticks as the
// minute holds at that pace exactly.
TEST(GameSpeed, ThePlayTimerRunsAtThePaceOfEverySpeedWithoutDrift) {
  for (int speed : {50, 60, 70, 80, 90, 100}) {
    SCOPED_TRACE(speed);
    plat::HeadlessBackend be;
    plat::Timer t(be.Timers(), 50);
    std::vector<int64_t> at;
    t.OnTimer = [&] { at.push_back(be.Now()); };
    t.SetPace(speed);
    t.SetEnabled(true);
    be.Advance(60 * 1000);
    ASSERT_EQ(int64_t(at.size()), 60 * 1000 * speed / 5000);
    const double gap = 5000.0 / speed;
    int64_t before = 0;
    for (int64_t when : at) {
      ASSERT_GE(when - before, int64_t(std::floor(gap)));
      ASSERT_LE(when - before, int64_t(std::ceil(gap)));
      before = when;
    }
  }
}

// At 50 % a stage's ticks come every 100 ms, measured as the tick clock is:
// the virtual clock read at every tick the stage counts, over 60 s.
TEST(GameSpeed, AtHalfSpeedAStagesTicksCome100MsApartOverAMinute) {
  ShellFixture f;
  f.Start();
  f.Form->SetAssists(Assists{50, false});
  IntoPlay(f);
  ASSERT_TRUE(f.Form->Timer1.Enabled());
  std::vector<int64_t> at;
  int32_t seen = StageTicks;
  const int64_t end = f.Backend.Now() + 60 * 1000;
  while (f.Backend.Now() < end) {
    f.Advance(1);
    if (StageTicks != seen) {
      ASSERT_EQ(StageTicks, seen + 1);
      seen = StageTicks;
      at.push_back(f.Backend.Now());
    }
  }
  ASSERT_GE(at.size(), 599u);
  ASSERT_LE(at.size(), 600u);
  for (size_t i = 1; i < at.size(); ++i) {
    EXPECT_GE(at[i] - at[i - 1], 98) << "tick " << i;
    EXPECT_LE(at[i] - at[i - 1], 102) << "tick " << i;
  }
  EXPECT_NEAR(double(at.back() - at.front()) / double(at.size() - 1), 100.0, 0.01);
  EXPECT_EQ(f.Form->Timer1.Pace(), 50);
}

TEST(GameSpeed, ASpeedIsPlayedInStepsOfTen) {
  const std::array<std::array<int, 2>, 9> cases = {
      {{100, 100}, {99, 90}, {90, 90}, {75, 70}, {60, 60}, {51, 50}, {50, 50}, {10, 50}, {150, 100}}};
  for (const auto& c : cases) EXPECT_EQ(PlayedSpeed(c[0]), c[1]) << c[0];
  EXPECT_EQ(AssistWords(Assists{}), "");
  EXPECT_EQ(AssistWords(Assists{70, false}), "speed 70 %");
  EXPECT_EQ(AssistWords(Assists{100, true}), "no flashing");
  EXPECT_EQ(AssistLine(Assists{50, true}), "Assist: speed 50 %, no flashing");
}

TEST(GameSpeed, TheCommandLineAndTheFileSetBothAssists) {
  std::vector<std::string> warnings;
  const Settings file = ParseSettings("game_speed = 70\nno_flashing = yes\n", "settings.ini", warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(file.GameSpeed, 70);
  EXPECT_TRUE(file.NoFlash);
  Options o{Settings()};
  EXPECT_EQ(o.GameSpeed, 100);
  EXPECT_FALSE(o.NoFlash);
  ASSERT_EQ(ParseCommandLine({"--speed", "60", "--no-flashing"}, o).Action, CommandLineAction::Run);
  EXPECT_EQ(o.GameSpeed, 60);
  EXPECT_TRUE(o.NoFlash);
  EXPECT_EQ(ParseCommandLine({"--speed", "40"}, o).Action, CommandLineAction::Error);
  EXPECT_EQ(ParseCommandLine({"--speed", "101"}, o).Action, CommandLineAction::Error);
  EXPECT_NE(HelpText().find("--speed P"), std::string::npos);
  EXPECT_NE(HelpText().find("--no-flashing"), std::string::npos);
}

// --- what an assisted game says and keeps ----------------------------------------

TEST(Assists, TheTitleNamesThemOnItsStripWithTheAssistedHighScore) {
  ShellFixture f;
  f.Start();
  f.Form->AssistedHighScore = 12345;
  const plat::Bitmap& title = f.Form->Image2.Picture;
  EXPECT_TRUE(ShellFixture::TextAt(title, 180, 409, Strip20, StripColour, "High Score  10000"));
  f.Form->SetAssists(Assists{70, true});
  EXPECT_TRUE(ShellFixture::TextAt(title, 8, 411, Assist16, StripColour, "Assist: speed 70 %, no flashing"));
  EXPECT_TRUE(ShellFixture::TextAt(title, TitleAssistScoreLeft, 409, Strip20, StripColour, "High Score  12345"));
  // The line and the score stay inside the strip and apart.
  const int assistRight = 8 + plat::RenderText(Assist16, StripColour, "Assist: speed 70 %, no flashing").Width();
  EXPECT_LT(assistRight, TitleAssistScoreLeft);
  EXPECT_LE(TitleAssistScoreLeft + plat::RenderText(Strip20, StripColour, "High Score  12345").Width(), 512);
  f.Form->SetAssists(Assists{});
  EXPECT_TRUE(ShellFixture::TextAt(title, 180, 409, Strip20, StripColour, "High Score  10000"));
  EXPECT_FALSE(ShellFixture::TextAt(title, 8, 411, Assist16, StripColour, "Assist: speed 70 %, no flashing"));
}

TEST(Assists, TheTallyAndTheFinalScoringSayTheGameHadThem) {
  ShellFixture f;
  f.Start();
  f.Form->SetAssists(Assists{60, false});
  IntoPlay(f);
  ActorList->Outcome = OutcomeCleared;
  f.Advance(f.Form->Timer1.NextDue() - f.Backend.Now());
  ASSERT_EQ(f.Form->Mode, ModeTally);
  f.Advance(f.Form->Timer2.NextDue() - f.Backend.Now());  // the tally's picture
  EXPECT_TRUE(ShellFixture::TextAt(f.Form->Image2.Picture, 130, 408, Assist20, plat::clBlack, "Assist: speed 60 %"));
  ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Timer1.Enabled(); }, 30000));
  ActorList->Outcome = OutcomeLost;
  ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Mode == ModeGameOver && f.Form->FinalStep > 2; }, 30000));
  EXPECT_TRUE(ShellFixture::TextAt(f.Form->Image2.Picture, 130, 360, Assist20, plat::clBlack, "Assist: speed 60 %"));
}

// An assisted game's score is held to the assisted games' record and sets
// only that one, in memory and in its own file; an unassisted game's the
// other way round.
TEST(Assists, TheHighScoreOfAssistedGamesIsKeptApart) {
  ShellFixture f;
  const std::string dir = yztest::MakeTemporaryFolder("yz-assisted-").string();
  KeptHighScorePath = dir + "/highscore";
  Put(KeptHighScorePath, "23456\n");
  f.Start();
  EXPECT_EQ(f.Form->HighScore, 23456);
  EXPECT_EQ(f.Form->AssistedHighScore, NoHighScore);  // no file yet, and no word about it

  f.Form->SetAssists(Assists{80, true});
  IntoPlay(f);
  Player->Score = 15000;  // beats the assisted record, not the other
  ActorList->Outcome = OutcomeLost;
  ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Mode == ModeSelect; }, 30000));
  EXPECT_EQ(f.Form->AssistedHighScore, 15000);
  EXPECT_EQ(f.Form->HighScore, 23456);
  EXPECT_EQ(Get(AssistedHighScorePath(KeptHighScorePath)), "15000\n");
  EXPECT_EQ(Get(KeptHighScorePath), "23456\n");
  EXPECT_EQ(AssistedHighScorePath(KeptHighScorePath), dir + "/highscore-assisted");

  // A new start reads both; a game without assists of 30000 sets the other.
  f.StartToPlay();
  EXPECT_EQ(f.Form->HighScore, 23456);
  EXPECT_EQ(f.Form->AssistedHighScore, 15000);
  EXPECT_EQ(f.Form->Timer1.Pace(), 100);
  Player->Score = 30000;
  ActorList->Outcome = OutcomeLost;
  ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Mode == ModeSelect; }, 30000));
  EXPECT_EQ(f.Form->HighScore, 30000);
  EXPECT_EQ(f.Form->AssistedHighScore, 15000);
  EXPECT_EQ(Get(KeptHighScorePath), "30000\n");
  EXPECT_EQ(Get(AssistedHighScorePath(KeptHighScorePath)), "15000\n");
  KeptHighScorePath.clear();
  fs::remove_all(dir);
}

// --- no flashing -------------------------------------------------------------------

namespace {

// What the window shows: the full-window picture when it is up, else the
// play frames.
const plat::Bitmap& Shown(ShellFixture& f) {
  return f.Backend.Main().Image2.Visible ? f.Backend.Main().Image2.Picture : f.Backend.Main().Image1.Picture;
}

// A flash, as the accessibility guidelines count it: a pair of opposing
// changes of a tenth of the relative luminance or more, the darker side
// below 0.8. A pixel flashes too fast when it changes so seven times within
// one second (more than three flashes); the screen flashes when a large area
// does so at once: the guidelines' quarter of 341 x 256 pixels seen at
// 1024 x 768, which is the game's 512 x 432 at 2x, so 5456 of its pixels.
class FlashMeter {
 public:
  static constexpr int LargeArea = 341 * 256 / 4;
  static constexpr int SamplesPerSecond = 20;

  void Take(const plat::Bitmap& screen) {
    const size_t n = size_t(screen.Width()) * size_t(screen.Height());
    if (luminance_.size() != n) {
      luminance_.assign(n, -1.0f);
      changes_.assign(n, {});
    }
    int fast = 0, changed = 0;
    size_t i = 0;
    for (int y = 0; y < screen.Height(); ++y) {
      const uint32_t* row = screen.Row(y);
      for (int x = 0; x < screen.Width(); ++x, ++i) {
        const float l = Luminance(row[x]);
        const float before = luminance_[i];
        luminance_[i] = l;
        if (before < 0 || std::fabs(l - before) < 0.1f || std::min(l, before) >= 0.8f) continue;
        ++changed;
        // The last seven changes, oldest first.
        std::array<int, 7>& c = changes_[i];
        std::rotate(c.begin(), c.begin() + 1, c.end());
        c.back() = sample_ + 1;  // 0: none
        if (c.front() > 0 && sample_ + 1 - c.front() < SamplesPerSecond) ++fast;
      }
    }
    MostFast = std::max(MostFast, fast);
    MostChanged = std::max(MostChanged, changed);
    ++sample_;
  }

  int MostFast = 0;     // the most pixels flashing too fast at one moment
  int MostChanged = 0;  // the most pixels changing at one step (a full-screen change)

 private:
  static float Luminance(uint32_t bgr) {
    static const std::array<float, 256> linear = [] {
      std::array<float, 256> l{};
      for (int i = 0; i < 256; ++i) {
        const float s = float(i) / 255.0f;
        l[size_t(i)] = s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
      }
      return l;
    }();
    return 0.2126f * linear[bgr & 0xFF] + 0.7152f * linear[(bgr >> 8) & 0xFF] + 0.0722f * linear[(bgr >> 16) & 0xFF];
  }

  std::vector<float> luminance_;
  std::vector<std::array<int, 7>> changes_;
  int sample_ = 0;
};

// Samples the screen every 50 ms (each play tick) for `ms`.
void Watch(ShellFixture& f, FlashMeter& meter, int64_t ms) {
  for (int64_t t = 0; t < ms; t += 50) {
    f.Advance(50);
    meter.Take(Shown(f));
  }
}

// Stage 1: the player at column 1 facing right with the wall at her back, a
// doll two cells ahead and the wall ring far behind it, so that a dash
// carries it there and crushes it.
std::vector<uint8_t> CrushStage() {
  return yztest::BuildStageBytes(yztest::OpenFloor(),
                                 {{KindCode::Tyaki, 0, 10, 12},
                                  {KindCode::Tyaki, 1, 11, 12},
                                  {KindCode::Tyaki, 2, 12, 12},
                                  {KindCode::Yunomi, 0, 13, 12}},
                                 {{KindCode::OfficeLady, 1, 5, AngleRight}, {KindCode::DummyDoll, 3, 5, AngleDown}});
}

enum class Scene { HitBlink, Death, Crush, StageClear };

// The most pixels flashing too fast at once while the scene plays, from
// its start through what follows it.
FlashMeter PlayScene(Scene scene, bool noFlashing) {
  ShellFixture f;
  // The shipped pictures: the flashes are counted by their luminance.
  // Removed first: MinGW's copy_file refuses to overwrite even when told to.
  for (const auto& picture : fs::directory_iterator(std::string(YZ_DATA_DIR) + "/bmp")) {
    const std::string to = f.Folder + "/bmp/" + picture.path().filename().string();
    fs::remove(to);
    fs::copy_file(picture.path(), to);
  }
  if (scene == Scene::Crush) f.WriteStage(1, CrushStage());
  f.Start();
  f.Form->SetAssists(Assists{100, noFlashing});
  // Into play with nothing held through the intro: no dash at the start.
  f.Press(plat::VK_Z);
  f.Advance(80);
  f.Release(plat::VK_Z);
  EXPECT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Timer1.Enabled(); }, 10000));
  FlashMeter meter;
  Watch(f, meter, 500);
  switch (scene) {
    case Scene::HitBlink:
      Player->Hurt(1);
      Watch(f, meter, 4000);
      break;
    case Scene::Death:
      Player->Life = 1;
      Player->Hurt(1);
      Watch(f, meter, 10000);  // the spin, the collapse, the game over
      EXPECT_EQ(MainForm->Mode, ModeGameOver);
      break;
    case Scene::Crush: {
      f.Press(plat::VK_Z);
      Watch(f, meter, 1000);
      f.Release(plat::VK_Z);
      Watch(f, meter, 4000);
      EXPECT_GT(ItemMap->SpawnPoints, 0) << "no crush";
      break;
    }
    case Scene::StageClear:
      ActorList->Outcome = OutcomeCleared;
      Watch(f, meter, 12000);  // the tally, on to the next intro
      EXPECT_EQ(MainForm->Mode, ModeIntro);
      break;
  }
  return meter;
}

}  // namespace

// With no flashing nothing alternates on the screen faster than three times
// a second, in a large area or at all: through a hit, a death, a crush and a
// stage clear. Without it only the blink after a hit does, in her picture
// alone; the death, the crush and the stage clear change the screen once.
TEST(NoFlashing, NoSceneAlternatesTheScreenFasterThanThreeTimesASecond) {
  const struct {
    Scene scene;
    const char* name;
    bool blinksWithout;
  } scenes[] = {
      {Scene::HitBlink, "a hit", true},
      {Scene::Death, "a death", false},
      {Scene::Crush, "a crush", false},
      {Scene::StageClear, "a stage clear", false},
  };
  for (const auto& s : scenes) {
    SCOPED_TRACE(s.name);
    const FlashMeter with = PlayScene(s.scene, true);
    EXPECT_LT(with.MostFast, FlashMeter::LargeArea);
    EXPECT_LE(with.MostFast, 2 * 32 * 48) << "no more than the pictures of the characters on the move";
    if (s.scene == Scene::HitBlink) {
      EXPECT_EQ(with.MostFast, 0);
    }
    const FlashMeter without = PlayScene(s.scene, false);
    EXPECT_LT(without.MostFast, FlashMeter::LargeArea);
    if (s.blinksWithout) {
      EXPECT_GT(without.MostFast, 100) << "the meter sees her blink";
    }
  }
  NoFlashing = false;
}

// Her blink with no flashing: drawn in every frame, the same see-through
// picture each time, for as long as she cannot be hurt; then whole again.
TEST(NoFlashing, TheBlinkAfterAHitIsASteadySeeThroughLook) {
  yztest::TestWorld w;
  ASSERT_TRUE(w.Load(yztest::OpenFloor(), {}, {{KindCode::OfficeLady, 5, 5, AngleDown}}));
  const plat::Rect box{5 * CellWidth, 5 * CellHeight, 6 * CellWidth, 5 * CellHeight + ActorFrameHeight};
  auto picture = [&] {
    std::vector<uint32_t> p;
    for (int y = box.Top; y < box.Bottom; ++y) p.insert(p.end(), w.Frame.Row(y) + box.Left, w.Frame.Row(y) + box.Right);
    return p;
  };
  w.Tick();
  const std::vector<uint32_t> whole = picture();
  NoFlashing = true;
  Player->Hurt(1);
  ASSERT_GT(Player->BlinkTicks, 0);
  w.Tick();
  const std::vector<uint32_t> seeThrough = picture();
  EXPECT_NE(seeThrough, whole);
  int fromHer = 0;
  for (size_t i = 0; i < whole.size(); ++i) fromHer += seeThrough[i] == whole[i];
  EXPECT_GE(fromHer, int(whole.size()) / 2) << "every other pixel of her stays";
  while (Player->BlinkTicks > 0) {
    EXPECT_FALSE(Player->Hidden());
    w.Tick();
    if (Player->BlinkTicks > 0) {
      ASSERT_EQ(picture(), seeThrough) << "changed at blink tick " << Player->BlinkTicks;
    }
  }
  w.Tick();
  EXPECT_EQ(picture(), whole);
  NoFlashing = false;
  // Without it she is gone from every other frame, as ever.
  Player->Hurt(1);
  w.Tick();
  const bool firstShown = picture() == whole;
  w.Tick();
  EXPECT_NE(picture() == whole, firstShown);
}
