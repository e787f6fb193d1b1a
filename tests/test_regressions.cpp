// Faults at the edges of the program, and every input the fuzzers turned up
// kept as a case of its own.
//
// The whole program runs here as it does for a player: RunApplication on the
// headless back-end, in a game folder of plain pictures and stages. A driver
// timer, made before the main window, holds keys and closes the window at the
// moment a case asks for. In the sanitizer build LeakSanitizer checks, when
// this program ends, that no close left anything behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "characters/OfficeLady.h"
#include "graphics/MzImageList.h"
#include "platform/Files.h"
#include "platform/Sound.h"
#include "shell/Application.h"
#include "shell/MainUnit.h"
#include "stage/MzActorList.h"
#include "stage/StageLoad.h"
#include "support/Invariants.h"
#include "support/ShellFixture.h"
#include "support/TestWorld.h"

namespace {

using yztest::ShellFixture;

// A step of the driver: runs every 10 ms of virtual time from the start of
// the program; answers true when the window should close now.
using DriverStep = std::function<bool(plat::HeadlessBackend&)>;

struct RunResult {
  int status = -1;
  bool closed = false;
  std::vector<std::pair<std::string, std::string>> boxes;
};

// Runs the program in the fixture's folder until the window closes, the
// program stops by itself, or ten minutes of virtual time have passed.
RunResult RunProgram(ShellFixture& f, DriverStep step) {
  plat::HeadlessBackend& b = f.Backend;
  plat::Timer driver(b.Timers(), 10);
  int64_t started = b.Now();
  driver.OnTimer = [&] {
    if (b.Main().Closed()) return;
    if (b.Now() - started > 600000) {
      ADD_FAILURE() << "the moment to close never came";
      b.Main().Close();
      return;
    }
    if (step(b)) b.Main().Close();
  };
  driver.SetEnabled(true);
  RunResult r;
  r.status = RunApplication();
  driver.SetEnabled(false);
  r.closed = b.Main().Closed();
  r.boxes = b.Boxes;
  return r;
}

bool InPlay() { return MainForm && MainForm->Timer1.Enabled(); }

// From the title into play: Z down until the play timer runs.
bool PlayStarted(plat::HeadlessBackend& b) {
  if (InPlay()) {
    b.SetKey(plat::VK_Z, false);
    return true;
  }
  b.SetKey(plat::VK_Z, true);
  return false;
}

// Plays until the last heart has gone, then lets the dying run.
struct DyingDriver {
  int dyingTicks = 0;
  int wantTicks = 0;
  bool operator()(plat::HeadlessBackend& b) {
    if (!Player || Player->Life > 0) {
      if (PlayStarted(b) && Player) Player->Hurt(Player->Life);
      return false;
    }
    return ++dyingTicks > wantTicks;
  }
};

// The moments at which the close box is pressed.
struct CloseCase {
  const char* name;
  std::function<DriverStep()> make;
};

std::vector<CloseCase> CloseCases() {
  return {
      {"title",
       [] { return DriverStep([](plat::HeadlessBackend&) { return MainForm && MainForm->Mode == ModeTitle; }); }},
      {"intro",
       [] {
         return DriverStep([](plat::HeadlessBackend& b) {
           b.SetKey(plat::VK_Z, !(MainForm && MainForm->Mode == ModeIntro));
           // A few intro ticks, with the key let go, so the intro is really running.
           return MainForm && MainForm->Mode == ModeIntro && b.Now() > 400;
         });
       }},
      {"play",
       [] {
         int ticks = 0;
         return DriverStep([ticks](plat::HeadlessBackend& b) mutable {
           if (!PlayStarted(b)) return false;
           b.SetKey(plat::VK_UP, (ticks / 20) % 2 == 0);
           return ++ticks > 100;
         });
       }},
      {"dying",
       [] {
         return DriverStep(DyingDriver{0, 30});
       }},
      {"tally",
       [] {
         return DriverStep([](plat::HeadlessBackend& b) {
           if (MainForm && MainForm->Mode == ModeTally) return true;
           if (PlayStarted(b)) {
             b.SetKey(plat::VK_SHIFT, true);
             b.SetKey(plat::VK_ESCAPE, true);
           }
           return false;
         });
       }},
      {"game over",
       [] {
         DyingDriver dying{0, 1 << 30};
         return DriverStep([dying](plat::HeadlessBackend& b) mutable {
           if (MainForm && MainForm->Mode == ModeGameOver) return true;
           dying(b);
           return false;
         });
       }},
      {"select menu",
       [] {
         DyingDriver dying{0, 1 << 30};
         return DriverStep([dying](plat::HeadlessBackend& b) mutable {
           if (MainForm && MainForm->Mode == ModeSelect) return MainForm->SelectSheet != nullptr;
           dying(b);
           return false;
         });
       }},
  };
}

TEST(CloseBox, EndsTheProgramCleanlyAtEveryMoment) {
  for (const CloseCase& c : CloseCases()) {
    SCOPED_TRACE(c.name);
    ShellFixture f;
    RunResult r = RunProgram(f, c.make());
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.closed);
    EXPECT_TRUE(r.boxes.empty());
    // Everything the start-up made is gone again.
    EXPECT_EQ(ImageManager, nullptr);
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_EQ(ActorList, nullptr);
  }
}

TEST(CloseBox, WhileTheStageErrorBoxIsUpEndsCleanly) {
  // A short stage file: the read fails and its box comes up; the user
  // closes the window behind the box instead of answering it.
  ShellFixture f;
  std::vector<uint8_t> stage = yztest::PlainStage();
  stage.resize(1028);
  f.WriteStage(1, stage);
  int closesDuringBox = 0;
  f.Backend.OnMessageBox = [&](const std::string&, const std::string&) {
    f.Backend.Main().Close();
    ++closesDuringBox;
  };
  RunResult r = RunProgram(f, [](plat::HeadlessBackend& b) {
    b.SetKey(plat::VK_Z, true);
    return false;
  });
  f.Backend.OnMessageBox = nullptr;
  EXPECT_EQ(closesDuringBox, 1);
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].first, "ファイル読み込みエラーが発生しました。");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.closed);
  EXPECT_EQ(ImageManager, nullptr);
}

// ------------------------------------------------------------ missing files --

// Each file start-up needs: without it the program shows one box that names
// the file, draws no title and ends.
TEST(MissingFiles, EachStartUpFileStopsTheStartWithABoxNamingIt) {
  const char* files[] = {"bmp/MzChips1.bmp", "bmp/MzChips2.bmp", "bmp/heart.bmp", "bmp/TimeFont.bmp",
                         "bmp/spot.bmp",     "bmp/Title.bmp",    "mid/bgm.mid"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    ShellFixture f;
    f.RemoveFile(file);
    std::string leaf = std::string(file).substr(4);
    RunResult r = RunProgram(f, [](plat::HeadlessBackend&) {
      ADD_FAILURE() << "the program went on after a failed start";
      return true;
    });
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_NE(r.boxes[0].first.find(leaf), std::string::npos) << r.boxes[0].first;
    EXPECT_EQ(f.CountSounds("music-play-notify"), 0);  // the title never came
    EXPECT_EQ(ImageManager, nullptr);
  }
}

// Pictures needed only later stop the program with their box when the screen
// that shows them comes up, and nothing is left behind.
TEST(MissingFiles, APictureOfALaterScreenStopsTheProgramWithItsBox) {
  struct Case {
    const char* file;
    std::function<DriverStep()> make;
  };
  // clang-format off
  const Case cases[] = {
      {"bmp/StageClear.bmp",
       [] {
         return DriverStep([](plat::HeadlessBackend& b) {
           if (PlayStarted(b)) {
             b.SetKey(plat::VK_SHIFT, true);
             b.SetKey(plat::VK_ESCAPE, true);
           }
           return false;
         });
       }},
      {"bmp/GameOver.bmp", [] { return DriverStep(DyingDriver{0, 1 << 30}); }},
      {"bmp/select_font.bmp", [] { return DriverStep(DyingDriver{0, 1 << 30}); }},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ShellFixture f;
    f.RemoveFile(c.file);
    std::string leaf = std::string(c.file).substr(4);
    RunResult r = RunProgram(f, c.make());
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_NE(r.boxes[0].first.find(leaf), std::string::npos) << r.boxes[0].first;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ImageManager, nullptr);
  }
}

TEST(MissingFiles, StageFilesGetTheirBoxAndCloseTheWindow) {
  struct Case {
    const char* name;
    std::function<void(ShellFixture&)> spoil;
    const char* box;
  };
  // clang-format off
  const Case cases[] = {
      {"missing", [](ShellFixture& f) { f.RemoveFile("dat/MzMap01.dat"); }, "ファイルオープンエラーが発生しました。"},
      {"empty", [](ShellFixture& f) { f.WriteStage(1, {}); }, "ファイル読み込みエラーが発生しました。"},
      {"no player",
       [](ShellFixture& f) { f.WriteStage(1, yztest::BuildStageBytes(yztest::OpenFloor())); },
       "ファイル読み込みエラーが発生しました。"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellFixture f;
    c.spoil(f);
    RunResult r = RunProgram(f, [](plat::HeadlessBackend& b) {
      b.SetKey(plat::VK_Z, true);
      return false;
    });
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].first, c.box);
    EXPECT_TRUE(r.closed);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(ImageManager, nullptr);
  }
}

TEST(MissingFiles, WithoutAnyWaveFilePlayGoesOnSilently) {
  ShellFixture f;
  f.Backend.MissingEffects = true;
  int ticks = 0;
  RunResult r = RunProgram(f, [&ticks](plat::HeadlessBackend& b) {
    if (MainForm && MainForm->Mode == ModeTally) return true;
    if (!PlayStarted(b)) return false;
    // Hurt once (a scream), then clear with Shift+Escape (the clear chime).
    if (ticks == 5 && Player) Player->Hurt(1);
    if (ticks == 20) {
      b.SetKey(plat::VK_SHIFT, true);
      b.SetKey(plat::VK_ESCAPE, true);
    }
    ++ticks;
    return false;
  });
  EXPECT_GT(ticks, 20);
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_EQ(r.status, 0);
}

TEST(MissingFiles, AMissingEffectSilencesTheOneBeforeIt) {
  yztest::TestWorld w;
  w.Backend.MissingEffectFiles.insert(".\\wav\\ItemSet.wav");
  PlayWave(Effect::Crush2);
  ASSERT_EQ(w.Backend.SoundingEffect(), ".\\wav\\crush2.wav");
  PlayWave(Effect::ItemSet);
  EXPECT_EQ(w.Backend.SoundingEffect(), "");
  EXPECT_EQ(w.Backend.EffectsPlayed(), std::vector<std::string>{".\\wav\\crush2.wav"});
  PlayWave(Effect::ItemGet);
  EXPECT_EQ(w.Backend.SoundingEffect(), ".\\wav\\ItemGet.wav");
}

// ------------------------------------------------------------ soak findings --

// Found by the long soak on the shipped stages: two enemies standing back to
// back, each with the other on the cell behind it. Knocking one back first
// knocks back whoever stands behind it, which is the first one again, and so
// on until the stack runs out. The case runs in a child process so that the
// crash fails this test alone.
TEST(SoakFindings, KnockingBackOneOfTwoEnemiesBackToBackEnds) {
  EXPECT_EXIT(
      {
        yztest::TestWorld w;
        // The doll at 5,5 faces right, so 4,5 is behind it; the doll at 4,5
        // faces left, so 5,5 is behind it.
        bool loaded = w.Load(yztest::OpenFloor(), {},
                             {{KindCode::OfficeLady, 10, 10, AngleDown},
                              {KindCode::DummyDoll, 5, 5, AngleRight},
                              {KindCode::DummyDoll, 4, 5, AngleLeft}});
        Actor* a = ActorMap->At(5, 5);
        Actor* b = ActorMap->At(4, 5);
        if (!loaded || !a || !b) std::exit(3);
        a->Knocked();
        // Both stay on the floor inside the ring, and the books still add up.
        bool sound = OnGrid(a->Cell()) && OnGrid(b->Cell()) && yztest::CheckWorldInvariants().empty();
        std::exit(sound ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
