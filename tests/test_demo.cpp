// Demos: the text form and its refusals, recording a game through the real
// screen flow on the headless back-end, and playing it back both in the
// window's flow and in yuzumaru-sim, which must reach the same state.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "WorldJson.h"
#include "characters/OfficeLady.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "shell/Demo.h"
#include "shell/KeyRules.h"
#include "shell/Overlays.h"
#include "stage/MzActorList.h"
#include "support/ShellFixture.h"
#include "support/ShippedFiles.h"
#include "support/SimRun.h"
#include "support/TestWorld.h"

using namespace yztest;

namespace {

Demo ShippedDemo(int n) {
  const std::string path = NumberedStagePath(std::string(YZ_DATA_DIR) + "/demos", n, ".demo");
  Demo demo;
  std::string error;
  EXPECT_TRUE(ParseDemo(ReadText(path), demo, error)) << error;
  return demo;
}

// The last line yuzumaru-sim prints for the demo, and its exit status.
std::string SimDemo(const std::string& demo, const std::string& data, int& status) {
  return RunSim({"--demo", demo, "--data", data}, status);
}

struct Done {
  bool called = false, whole = false;
  std::string why;
};

// The world when play stopped: the title has set StageTicks back to 0, the
// rest is as the last play tick left it.
std::string JsonAtEnd(int32_t stageTicks) {
  const int32_t saved = StageTicks;
  StageTicks = stageTicks;
  std::string json = WorldJson(stageTicks, nullptr);
  StageTicks = saved;
  return json;
}

void WatchDemo(ShellFixture& f, Done& done) {
  f.Form->OnDemoDone = [&done](bool whole, const std::string& why) {
    done.called = true;
    done.whole = whole;
    done.why = why;
  };
}

}  // namespace

TEST(Demo, TextFormRoundTrips) {
  Demo demo;
  demo.Seed = 18446744073709551615ull;
  demo.First = 7;
  DemoStage a;
  a.Number = 7;
  a.Checksum = 0x0012abcd;
  a.IntroKeys = {plat::VK_Z, plat::VK_SHIFT};
  AppendSample(a.Runs, {plat::VK_LEFT});
  AppendSample(a.Runs, {plat::VK_LEFT});
  AppendSample(a.Runs, {});
  AppendSample(a.Runs, {plat::VK_F9, plat::VK_CONTROL});
  a.End = DemoEnd::Cleared;
  a.EndTicks = 10;
  DemoStage b;
  b.Number = 8;
  b.Checksum = 0xffffffff;
  b.End = DemoEnd::Lost;
  b.EndTicks = 30000;
  demo.Stages = {a, b};
  ASSERT_EQ(a.Runs.size(), 3u);
  EXPECT_EQ(a.Runs[0].count, 2);

  const std::string text = FormatDemo(demo);
  EXPECT_NE(text.find("crc 7 0012abcd\n"), std::string::npos);
  EXPECT_NE(text.find("stage 7 Z+Shift\n2 Left\n1 -\n1 F9+Ctrl\nend cleared 10\n"), std::string::npos);
  Demo back;
  std::string error;
  ASSERT_TRUE(ParseDemo(text, back, error)) << error;
  EXPECT_EQ(back, demo);
}

// Two optional lines after `first`, absent in a demo played without; the
// version stays, so the demos made before them read as they were.
TEST(Demo, AssistsAreHeaderLinesAfterFirstAndOlderDemosHaveNone) {
  const std::string head = "yuzumaru-demo 1\nseed 5\nfirst 2\n";
  const std::string rest = "crc 2 0000abcd\nstage 2 -\n3 Left\nend escape 3\n";
  const struct {
    Assists assists;
    std::string lines;
  } cases[] = {
      {{}, ""},
      {{50, false}, "speed 50\n"},
      {{90, false}, "speed 90\n"},
      {{100, true}, "noflash\n"},
      {{60, true}, "speed 60\nnoflash\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    Demo demo;
    std::string error;
    ASSERT_TRUE(ParseDemo(head + c.lines + rest, demo, error)) << error;
    EXPECT_EQ(demo.Assist, c.assists);
    const std::string text = FormatDemo(demo);
    EXPECT_NE(text.find("first 2\n" + c.lines + "crc 2 0000abcd\n"), std::string::npos) << text;
    Demo back;
    ASSERT_TRUE(ParseDemo(text, back, error)) << error;
    EXPECT_EQ(back, demo);
  }
  for (int n = 1; n <= 8; ++n) EXPECT_FALSE(ShippedDemo(n).Assist.Any()) << n;
}

TEST(Demo, SampleKeysGiveBackTheSameSample) {
  // Every code with Shift and Ctrl: the keys a demo keeps sample to the same
  // Current, Shift and Ctrl from the cleared state.
  plat::HeadlessBackend backend;
  plat::SetPlatform(&backend);
  const std::vector<std::vector<int>> held = {{},
                                              {plat::VK_LEFT},
                                              {plat::VK_RIGHT, plat::VK_DOWN},
                                              {plat::VK_X},
                                              {plat::VK_LEFT, plat::VK_RIGHT},
                                              {plat::VK_DOWN, plat::VK_CONTROL},
                                              {plat::VK_ESCAPE, plat::VK_Z, plat::VK_SHIFT},
                                              {plat::VK_SPACE},
                                              {plat::VK_F9, plat::VK_Z}};
  for (const auto& keys : held) {
    KeyState live;
    live.Clear();
    backend.ReleaseAllKeys();
    for (int vk : keys) backend.SetKey(vk, true);
    SampleKeys(live);
    KeyState replay;
    replay.Clear();
    backend.ReleaseAllKeys();
    for (int vk : KeysOfSample(live)) backend.SetKey(vk, true);
    SampleKeys(replay);
    EXPECT_EQ(replay.Current, live.Current) << KeyNames(keys);
    EXPECT_EQ(replay.Shift, live.Shift) << KeyNames(keys);
    EXPECT_EQ(replay.Ctrl, live.Ctrl) << KeyNames(keys);
  }
  plat::SetPlatform(nullptr);
}

TEST(Demo, DamagedOrForeignTextIsRefusedWithTheLine) {
  const std::string head = "yuzumaru-demo 1\nseed 5\nfirst 2\ncrc 2 0000abcd\n";
  const std::string good = head + "stage 2 -\n3 Left\nend escape 3\n";
  Demo demo;
  std::string error;
  ASSERT_TRUE(ParseDemo(good, demo, error)) << error;
  // Lines of white space of any kind are blank, wherever they stand (found by
  // the fuzz target: a lone vertical tab after the end was read as a word).
  ASSERT_TRUE(ParseDemo(good + "\v\n\f \t\n", demo, error)) << error;
  ASSERT_TRUE(ParseDemo("\v\n" + head + "\f\nstage 2 -\n3 Left\n\v\nend escape 3\n", demo, error)) << error;
  const struct {
    std::string text, why;
  } cases[] = {
      {"", "empty"},
      {"yuzumaru-demo 2\n" + good.substr(16), "line 1: demo format version 2; this game reads version 1"},
      {"3 Left\n", "line 1: not a demo"},
      {"yuzumaru-demo 1\nseed -5\n", "line 2: expected 'seed N'"},
      {"yuzumaru-demo 1\nseed 18446744073709551616\n", "line 2: expected 'seed N'"},
      {"yuzumaru-demo 1\nseed 5\nfirst 9\n", "line 3: expected 'first N'"},
      {"yuzumaru-demo 1\nseed 5\nfirst 2\ncrc 3 0000abcd\n", "line 4: expected the checksum of stage 2"},
      {"yuzumaru-demo 1\nseed 5\nfirst 2\ncrc 2 ABCD\n", "line 4: a checksum is eight"},
      {head + "stage 3 -\n", "line 5: expected 'stage 2 KEYS'"},
      {head + "stage 2 Jump\n", "line 5: unknown key 'Jump'"},
      {head + "stage 2 -\n3 Left+Fly\n", "line 6: unknown key 'Fly'"},
      {head + "stage 2 -\nthree Left\n", "line 6: bad count"},
      {head + "stage 2 -\n3 Left\nend escape 2\n", "line 7: more key samples than play ticks"},
      {head + "stage 2 -\n3 Left\nend won 3\n", "line 7: expected 'end cleared|lost|escape|quit TICKS'"},
      {head + "stage 2 -\n3 Left\nend lost 30001\n", "line 7: expected 'end"},
      {head + "stage 2 -\n30001 Left\n", "line 6: more key samples than a stage can have"},
      {head + "stage 2 -\n3 Left\n", "cut short"},
      {head + "stage 2 -\n3 Left\nend lost 9\nstage 3 -\n", "line 8: nothing may follow a stage that ended lost"},
      {head + "stage 2 -\n3 Left\nend cleared 9\nstage 3 -\n", "line 8: a stage without a checksum"},
      {head + "crc 3 00000000\nstage 2 -\nend escape 3\n", "the header names stages the demo does not play"},
      {good + "1 Left\n", "line 8: nothing may follow a stage that ended escape"},
      {head + std::string("stage 2 -\n3 Le\0ft\n", 18), "a NUL byte"},
      // The assists' lines: right after `first`, speed before noflash.
      {"yuzumaru-demo 1\nseed 5\nfirst 2\nspeed 55\n", "line 4: expected 'speed P' with P 50, 60, 70, 80 or 90"},
      {"yuzumaru-demo 1\nseed 5\nfirst 2\nspeed 100\n", "line 4: expected 'speed P'"},
      {"yuzumaru-demo 1\nseed 5\nfirst 2\nspeed 40\n", "line 4: expected 'speed P'"},
      {"yuzumaru-demo 1\nseed 5\nfirst 2\nspeed\n", "line 4: expected 'speed P'"},
      {"yuzumaru-demo 1\nseed 5\nfirst 2\nnoflash yes\n", "line 4: expected 'noflash' alone"},
      {"yuzumaru-demo 1\nseed 5\nfirst 2\nnoflash\nspeed 70\n", "line 5: expected 'crc 2 CHECKSUM'"},
      {"yuzumaru-demo 1\nseed 5\nfirst 2\nspeed 70\nspeed 70\n", "line 5: expected 'crc 2 CHECKSUM'"},
      {head + "speed 70\nstage 2 -\n", "line 5: expected 'stage N KEYS'"},
  };
  for (const auto& c : cases) {
    error.clear();
    EXPECT_FALSE(ParseDemo(c.text, demo, error)) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << "'" << error << "' for:\n" << c.text;
  }
}

TEST(Demo, AGameRecordedThroughTheScreenFlowPlaysBackToTheSameState) {
  ShellFixture f;
  const std::string path = f.Folder + "/game.demo";
  ClearThenEscape game;
  ASSERT_NO_FATAL_FAILURE(RecordClearThenEscape(f, path, game));
  const int32_t score = game.Score;

  Demo demo;
  std::string error;
  ASSERT_TRUE(ParseDemo(ReadText(path), demo, error)) << error;
  EXPECT_EQ(demo.Seed, 1u);
  EXPECT_EQ(demo.First, 1);
  ASSERT_EQ(demo.Stages.size(), 2u);
  // Stage 1 is exactly the shipped demo the build made from the same run.
  EXPECT_EQ(demo.Stages[0], ShippedDemo(1).Stages[0]);
  EXPECT_EQ(demo.Stages[1].IntroKeys, std::vector<int>{plat::VK_Z});
  EXPECT_EQ(demo.Stages[1].End, DemoEnd::Escape);
  EXPECT_EQ(demo.Stages[1].EndTicks, 50);
  EXPECT_EQ(demo.Stages[1].Samples(), 50);
  const std::string recorded = JsonAtEnd(50);

  // yuzumaru-sim reaches the same state, as its last line says.
  int status = -1;
  const std::string sim = SimDemo(path, f.Folder, status);
  EXPECT_EQ(status, 0) << sim;
  const std::string withoutStage = "{" + sim.substr(sim.find("\"tick\""));
  EXPECT_EQ(sim.rfind("{\"stage\":2,", 0), 0u) << sim;
  EXPECT_EQ(withoutStage, recorded.substr(0, recorded.size() - 1) + ",\"end\":\"escape\"}");

  // So does the window's own playback, whatever the keyboard holds meanwhile.
  f.Advance(20000);
  ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Mode == ModeTitle; }, 60000));
  Done done;
  WatchDemo(f, done);
  f.Form->PlayDemo(demo);
  f.Press(plat::VK_LEFT);
  f.Press(plat::VK_Z);
  bool signSeen = false;
  const plat::FontSpec font{"ＭＳ ゴシック", 20, plat::clWhite};
  const int signX = 512 - plat::RenderText(font, plat::clBlack, "DEMO").Width() - 4;
  ASSERT_TRUE(f.Backend.AdvanceUntil(
      [&] {
        if (f.Form->Timer1.Enabled() &&
            ShellFixture::TextAt(f.Backend.Main().Image1.Picture, signX, 4, font, plat::clBlack, "DEMO"))
          signSeen = true;
        return done.called;
      },
      200000));
  EXPECT_TRUE(done.whole) << done.why;
  EXPECT_EQ(JsonAtEnd(50), recorded);
  EXPECT_EQ(Player->Score, score);
  EXPECT_TRUE(signSeen);
  EXPECT_EQ(f.Form->Mode, ModeTitle);
  EXPECT_FALSE(f.Form->PlayingDemo());
  EXPECT_EQ(SampledKeyboard, nullptr);

  // Only one game is recorded: the next one leaves the file as it is.
  const std::string text = ReadText(path);
  f.Backend.ReleaseAllKeys();
  f.Advance(200);
  f.Press(plat::VK_Z);
  f.Advance(80);
  f.Release(plat::VK_Z);
  StartStage(f, {});
  PlayStage(f, {{5, {}}, {1, {plat::VK_ESCAPE}}});
  EXPECT_EQ(f.Form->Mode, ModeTitle);
  EXPECT_EQ(ReadText(path), text);
}

// Four papers in a row ahead of her (and the tea set far away, as every
// stage has one): walking on takes them all, the last in the returned
// number of ticks.
std::vector<uint8_t> PapersInARow(int32_t& ticksToClear) {
  const std::vector<uint8_t> bytes = BuildStageBytes(OpenFloor(),
                                                     {{KindCode::Paper, 0, 3, 1},
                                                      {KindCode::Paper, 1, 4, 1},
                                                      {KindCode::Paper, 2, 5, 1},
                                                      {KindCode::Paper, 3, 6, 1},
                                                      {KindCode::Tyaki, 0, 10, 12},
                                                      {KindCode::Tyaki, 1, 11, 12},
                                                      {KindCode::Tyaki, 2, 12, 12},
                                                      {KindCode::Yunomi, 0, 13, 12}},
                                                     {{KindCode::OfficeLady, 1, 1, AngleRight}});
  TestWorld w;
  EXPECT_TRUE(w.Load(bytes));
  w.Backend.SetKey(plat::VK_UP, true);
  ticksToClear = 0;
  while (ActorList->Outcome == OutcomePlaying && ticksToClear < 1000) {
    w.Tick();
    ++ticksToClear;
  }
  EXPECT_EQ(ActorList->Outcome, OutcomeCleared);
  return bytes;
}

// A stage cleared on tick 30000 is lost: the tick limit comes first. The
// game and yuzumaru-sim run the same play loop, so a demo that either of
// them records of such a stage replays to its end in the other.
TEST(Demo, AClearOnTheLastTickIsLostInTheGameAndInTheSimulator) {
  int32_t walk = 0;
  const std::vector<uint8_t> stage = PapersInARow(walk);
  ASSERT_GT(walk, 0);
  const std::vector<KeyRun> lastTickClear{{StageTickLimit - walk, {}}, {walk, {plat::VK_UP}}};

  ShellFixture f;
  f.WriteStage(1, stage);
  const std::string byGame = f.Folder + "/game.demo";
  f.Start();
  f.Form->RecordNextGame(byGame, 5);
  f.Press(plat::VK_Z);
  f.Advance(80);
  f.Release(plat::VK_Z);
  StartStage(f, {});
  ASSERT_TRUE(f.Backend.Boxes.empty()) << f.Backend.Boxes.front().first << " / " << f.Backend.Boxes.front().second;
  PlayStage(f, lastTickClear);
  EXPECT_EQ(ActorList->Outcome, OutcomeCleared);  // the papers were all taken...
  EXPECT_EQ(f.Form->Mode, ModeGameOver);          // ...on the tick the time ran out
  Demo demo;
  std::string error;
  ASSERT_TRUE(ParseDemo(ReadText(byGame), demo, error)) << error;
  ASSERT_EQ(demo.Stages.size(), 1u);
  EXPECT_EQ(demo.Stages[0].End, DemoEnd::Lost);
  EXPECT_EQ(demo.Stages[0].EndTicks, StageTickLimit);
  int status = -1;
  std::string sim = SimDemo(byGame, f.Folder, status);
  EXPECT_EQ(status, 0) << sim;
  EXPECT_NE(sim.find("\"end\":\"tick-limit\""), std::string::npos) << sim;

  // Recorded by yuzumaru-sim, replayed by the window's flow.
  const std::string keys = f.Folder + "/last-tick.keys", bySim = f.Folder + "/sim.demo";
  std::string script;
  for (const KeyRun& r : lastTickClear) script += std::to_string(r.count) + " " + KeyNames(r.keys) + "\n";
  f.WriteFile("last-tick.keys", std::vector<uint8_t>(script.begin(), script.end()));
  sim = RunSim(
      {"--stage", f.Folder + "/dat/MzMap01.dat", "--keys", keys, "--ticks", "30000", "--seed", "5", "--record", bySim},
      status);
  ASSERT_EQ(status, 0) << sim;
  Demo recorded;
  ASSERT_TRUE(ParseDemo(ReadText(bySim), recorded, error)) << error;
  ASSERT_EQ(recorded.Stages.size(), 1u);
  EXPECT_EQ(recorded.Stages[0].End, DemoEnd::Lost);
  EXPECT_EQ(recorded.Stages[0].EndTicks, StageTickLimit);
  // From the menu after the game over back to the title.
  ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Mode == ModeSelect; }, 60000));
  for (int vk : {plat::VK_DOWN, plat::VK_Z}) {
    f.Press(vk);
    f.Advance(160);
    f.Release(vk);
    f.Advance(160);
  }
  ASSERT_EQ(f.Form->Mode, ModeTitle);
  Done done;
  WatchDemo(f, done);
  f.Form->PlayDemo(recorded);
  ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return done.called; }, 3000000));
  EXPECT_TRUE(done.whole) << done.why;
}

// The first stage of a recorded game cannot be read: the game says so and
// closes, with no demo of a game that never began (and no crash on it).
TEST(Demo, NoDemoIsWrittenWhenTheFirstStageCannotBeRead) {
  ShellFixture f;
  f.WriteStage(1, {});
  const std::string path = f.Folder + "/none.demo";
  f.Start();
  f.Form->RecordNextGame(path, 1);
  f.Press(plat::VK_Z);
  ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return !f.Backend.Boxes.empty(); }, 5000));
  f.Release(plat::VK_Z);
  f.Advance(1000);
  EXPECT_EQ(f.Backend.Boxes.front().first, "ファイル読み込みエラーが発生しました。");
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A later stage cannot be read: the game ends with its box, and the game
// recorded so far is on the disk before the box comes, so it is kept however
// the box goes (OK, a quit signal, the program killed under it).
TEST(Demo, TheRecordingIsWrittenBeforeAReadErrorBox) {
  ShellFixture f;
  f.WriteStage(1, BuiltStage(1));
  f.RemoveFile("dat/MzMap02.dat");
  const std::string path = f.Folder + "/kept.demo";
  f.Start();
  f.Form->RecordNextGame(path, 1);
  std::string onDiskAtTheBox = "(no box)";
  f.Backend.OnMessageBox = [&](const std::string&, const std::string&) {
    onDiskAtTheBox = std::filesystem::exists(path) ? ReadText(path) : "";
  };
  f.Press(plat::VK_Z);
  f.Advance(80);
  f.Release(plat::VK_Z);
  StartStage(f, {});
  PlayStage(f, ClearingRun(1));
  ASSERT_EQ(f.Form->Mode, ModeTally);
  ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return !f.Backend.Boxes.empty(); }, 20000));
  EXPECT_EQ(f.Backend.Boxes.front().first, "ファイルオープンエラーが発生しました。");
  Demo demo;
  std::string error;
  ASSERT_TRUE(ParseDemo(onDiskAtTheBox, demo, error)) << error << ":\n" << onDiskAtTheBox;
  ASSERT_EQ(demo.Stages.size(), 1u);
  EXPECT_EQ(demo.Stages[0], ShippedDemo(1).Stages[0]);
}

TEST(Demo, AGameCutShortByClosingTheWindowIsKeptToThatTick) {
  ShellFixture f;
  f.WriteStage(3, BuiltStage(3));
  const std::string path = f.Folder + "/closed.demo";
  f.Start();
  f.Form->PracticeStage = 3;
  f.Form->ShowTitle();
  const TitleLine practice = TitleLines("", 3).at(0);
  EXPECT_TRUE(ShellFixture::TextAt(f.Backend.Main().Image2.Picture, practice.Left, practice.Top,
                                   plat::FontSpec{"ＭＳ ゴシック", 20, plat::clWhite}, plat::clBlack,
                                   "Practice: stage 3"));
  f.Form->RecordNextGame(path, 99);
  f.Press(plat::VK_SPACE);
  f.Advance(80);
  f.Release(plat::VK_SPACE);
  EXPECT_EQ(f.Form->StageNumber, 3);
  StartStage(f, {plat::VK_LEFT});
  PlayStage(f, ClearingRun(3), 100);
  const std::string recorded = WorldJson(StageTicks, nullptr);
  f.Backend.Main().Close();

  Demo demo;
  std::string error;
  ASSERT_TRUE(ParseDemo(ReadText(path), demo, error)) << error;
  EXPECT_EQ(demo.First, 3);
  ASSERT_EQ(demo.Stages.size(), 1u);
  EXPECT_EQ(demo.Stages[0].End, DemoEnd::Quit);
  EXPECT_EQ(demo.Stages[0].EndTicks, 100);
  EXPECT_EQ(demo.Stages[0].IntroKeys, std::vector<int>{plat::VK_LEFT});
  int status = -1;
  const std::string sim = SimDemo(path, f.Folder, status);
  EXPECT_EQ(status, 0) << sim;
  EXPECT_EQ("{" + sim.substr(sim.find("\"tick\"")), recorded.substr(0, recorded.size() - 1) + ",\"end\":\"quit\"}");
}

TEST(Demo, PlaybackStopsOnEscapeOutOfStepOrOnAnotherStage) {
  const Demo shipped = ShippedDemo(1);
  Demo shortened = shipped;
  if (--shortened.Stages[0].Runs.back().count == 0) shortened.Stages[0].Runs.pop_back();
  Demo otherStage = shipped;
  otherStage.Stages[0].Checksum ^= 1;
  const struct {
    const char* name;
    const Demo& demo;
    bool escape;
    const char* why;
    int64_t played;  // the play ticks played before it stopped
  } cases[] = {
      {"escape", shipped, true, "stopped by Escape", 40},
      {"keys missing", shortened, false, "the recording has none left (recorded: cleared at tick 623)", 622},
      {"changed stage", otherStage, false, "stage 1 is not the one the demo was recorded on", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShellFixture f;
    f.WriteStage(1, BuiltStage(1));
    f.Start();
    Done done;
    WatchDemo(f, done);
    f.Form->PlayDemo(c.demo);
    if (c.escape) {
      ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Timer1.Enabled(); }, 20000));
      f.PlayTicks(40);
      f.Press(plat::VK_ESCAPE);
    }
    ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return done.called; }, 100000));
    EXPECT_FALSE(done.whole);
    EXPECT_NE(done.why.find(c.why), std::string::npos) << done.why;
    EXPECT_EQ(f.Form->DemoTicksPlayed, c.played);
    EXPECT_EQ(f.Form->Mode, ModeTitle);
    EXPECT_FALSE(f.Form->Timer1.Enabled());
    EXPECT_EQ(SampledKeyboard, nullptr);
  }
}

// A played demo keeps the score its last stage ended with, which is what
// yuzumaru-sim reports for the same demo, not the score the tally raises it
// to before the title comes back (the browser page's tests rely on it).
TEST(Demo, APlayedDemoKeepsTheScoreItsLastStageEndedWithAsTheSimulatorDoes) {
  ShellFixture f;
  f.WriteStage(1, BuiltStage(1));
  f.Start();
  Done done;
  WatchDemo(f, done);
  f.Form->PlayDemo(ShippedDemo(1));
  ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return done.called; }, 200000));
  ASSERT_TRUE(done.whole) << done.why;

  const std::string path = NumberedStagePath(std::string(YZ_DATA_DIR) + "/demos", 1, ".demo");
  int status = -1;
  const std::string sim = SimDemo(path, f.Folder, status);
  ASSERT_EQ(status, 0) << sim;
  const std::string key = "\"score\":";
  const size_t at = sim.find(key, sim.find("\"player\""));
  ASSERT_NE(at, std::string::npos) << sim;
  const int32_t simScore = std::stoi(sim.substr(at + key.size()));
  EXPECT_GT(simScore, 0);
  EXPECT_EQ(f.Form->DemoScorePlayed, simScore);
  // The tally's bonuses came after: the player's score now is higher.
  EXPECT_GT(Player->Score, simScore);
}

// However a demo's last stage ended (the window closed in the middle of
// it, closed in the next stage's intro after a Shift+Escape, or cleared in
// a practice game, whose tally then adds its bonuses), the recorder, the
// window's playback (--playdemo and --timedemo) and yuzumaru-sim report one
// score: the player's as that stage ended. Before, the playback kept the
// score of the stage before a closed one, and the recorder told the tally's.
TEST(Demo, TheRecorderThePlaybackAndTheSimulatorReportOneScoreHoweverTheGameEnded) {
  int32_t walk = 0;
  const std::vector<uint8_t> stage = PapersInARow(walk);
  const struct {
    const char* name;
    int practice;               // 0: a whole game from stage 1; else the last stage, 8
    std::vector<KeyRun> first;  // the keys of the first stage
    bool closeInTheNextIntro;   // else closed (or over) in the first
    DemoEnd end;                // how the last stage recorded ended
  } cases[] = {
      {"closed in the middle of the first stage", 0, {{20, {plat::VK_UP}}, {3, {}}}, false, DemoEnd::Quit},
      {"closed in the intro after a Shift+Escape",
       0,
       {{20, {plat::VK_UP}}, {1, {plat::VK_SHIFT, plat::VK_ESCAPE}}},
       true,
       DemoEnd::Quit},
      {"a practice game cleared", 8, {{walk, {plat::VK_UP}}}, false, DemoEnd::Cleared},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Demo demo;
    int32_t simScore = 0;
    {
      ShellFixture f;
      for (int n : {1, 2, 8}) f.WriteStage(n, stage);
      const std::string path = f.Folder + "/game.demo";
      f.Start();
      f.Form->PracticeStage = c.practice;
      f.Form->RecordNextGame(path, 7);
      testing::internal::CaptureStderr();
      f.Press(plat::VK_Z);
      f.Advance(80);
      f.Release(plat::VK_Z);
      StartStage(f, {});
      int64_t ticks = 0;
      for (const KeyRun& r : c.first) ticks += r.count;
      PlayStage(f, c.first, ticks);
      if (c.closeInTheNextIntro) {
        ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Mode == ModeIntro; }, 20000));
        f.Backend.Main().Close();
      } else if (c.end == DemoEnd::Quit) {
        f.Backend.Main().Close();
      } else {
        ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Mode == ModeTitle; }, 60000));
      }
      const std::string told = testing::internal::GetCapturedStderr();
      const size_t at = told.find(", score ");
      ASSERT_NE(at, std::string::npos) << told;
      const int32_t recorderScore = std::stoi(told.substr(at + 8));

      std::string error;
      ASSERT_TRUE(ParseDemo(ReadText(path), demo, error)) << error;
      EXPECT_EQ(demo.Stages.back().End, c.end);

      int status = -1;
      const std::string sim = SimDemo(path, f.Folder, status);
      ASSERT_EQ(status, 0) << sim;
      const std::string key = "\"score\":";
      const size_t s = sim.find(key, sim.find("\"player\""));
      ASSERT_NE(s, std::string::npos) << sim;
      simScore = std::stoi(sim.substr(s + key.size()));
      EXPECT_GT(simScore, 0);
      EXPECT_EQ(recorderScore, simScore) << told;
    }

    ShellFixture g;
    for (int n : {1, 2, 8}) g.WriteStage(n, stage);
    g.Start();
    Done done;
    WatchDemo(g, done);
    g.Form->PlayDemo(demo);
    ASSERT_TRUE(g.Backend.AdvanceUntil([&] { return done.called; }, 200000));
    EXPECT_TRUE(done.whole) << done.why;
    EXPECT_EQ(g.Form->DemoScorePlayed, simScore);
  }
}

// A demo that cannot be read says why: missing, a folder, far too large.
TEST(Demo, AFileThatCannotBeReadSaysWhy) {
  const std::string dir = yztest::MakeTemporaryFolder("yz-demo-").string();
  {
    std::ofstream big(dir + "/big.demo", std::ios::binary);
    big << std::string(DemoMaxBytes + 1, '1');
  }
  std::filesystem::create_directory(dir + "/folder.demo");
  const struct {
    const char* file;
    const char* why;
  } cases[] = {
      {"none.demo", "cannot be read (No such file or directory)"},
      {"folder.demo", "cannot be read (a folder, not a file)"},
      {"big.demo", "cannot be read (over "},
  };
  for (const auto& c : cases) {
    Demo demo;
    std::string error;
    EXPECT_FALSE(LoadDemoFile(dir + "/" + c.file, "", demo, error));
    EXPECT_EQ(error.rfind(dir + "/" + c.file + ": " + c.why, 0), 0u) << error;
  }
#ifndef _WIN32
  // A FIFO is refused at once rather than waited on; /dev/null reads as an
  // empty file, which is no demo.
  ASSERT_EQ(mkfifo((dir + "/fifo.demo").c_str(), 0600), 0);
  Demo demo;
  std::string error;
  EXPECT_FALSE(LoadDemoFile(dir + "/fifo.demo", "", demo, error));
  EXPECT_EQ(error, dir + "/fifo.demo: cannot be read (not a regular file)");
  std::vector<uint8_t> bytes{1, 2};
  EXPECT_TRUE(plat::ReadWholeFile("/dev/null", bytes));
  EXPECT_TRUE(bytes.empty());
#endif
  std::filesystem::remove_all(dir);
}

TEST(Demo, StageFilesAreCheckedAgainstTheRecording) {
  ShellFixture f;
  f.WriteStage(1, BuiltStage(1));
  Demo demo = ShippedDemo(1);
  std::string error;
  EXPECT_TRUE(DemoStagesMatch(demo, f.Folder, error)) << error;
  std::vector<uint8_t> changed = BuiltStage(1);
  changed[600] ^= 0x01;
  f.WriteStage(1, changed);
  EXPECT_FALSE(DemoStagesMatch(demo, f.Folder, error));
  EXPECT_EQ(error, "stage 1 (dat/MzMap01.dat) is not the one the demo was recorded on");
  f.RemoveFile("dat/MzMap01.dat");
  EXPECT_FALSE(DemoStagesMatch(demo, f.Folder, error));
  EXPECT_EQ(error, "stage 1 (dat/MzMap01.dat) cannot be read");
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);
}

// A game played slower and without flashing is the same game: recorded
// through the screen flow its stage ends at the same tick by the same keys
// as the shipped demo, its demo names the assists, the window plays it back
// with them (at their pace, whatever the player's own are) and yuzumaru-sim
// reaches the same state.
TEST(Demo, AnAssistedGameIsRecordedWithItsAssistsAndReplaysWithThem) {
  ShellFixture f;
  f.WriteStage(1, BuiltStage(1));
  f.WriteStage(2, BuiltStage(2));
  const std::string path = f.Folder + "/assisted.demo";
  f.Start();
  const Assists assisted{50, true};
  f.Form->SetAssists(assisted);
  f.Form->RecordNextGame(path, 1);
  f.Press(plat::VK_Z);
  f.Advance(80);
  f.Release(plat::VK_Z);
  StartStage(f, {});
  EXPECT_EQ(f.Form->Timer1.Pace(), 50);
  EXPECT_TRUE(NoFlashing);
  PlayStage(f, ClearingRun(1));
  ASSERT_EQ(f.Form->Mode, ModeTally);
  ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Mode == ModeIntro; }, 20000));
  StartStage(f, {});
  PlayStage(f, {{20, {plat::VK_RIGHT}}, {3, {plat::VK_ESCAPE}}});
  ASSERT_EQ(f.Form->Mode, ModeTitle);

  Demo demo;
  std::string error;
  const std::string text = ReadText(path);
  ASSERT_TRUE(ParseDemo(text, demo, error)) << error;
  EXPECT_NE(text.find("first 1\nspeed 50\nnoflash\ncrc 1 "), std::string::npos) << text;
  EXPECT_EQ(demo.Assist, assisted);
  ASSERT_EQ(demo.Stages.size(), 2u);
  EXPECT_EQ(demo.Stages[0], ShippedDemo(1).Stages[0]);
  const int32_t endTicks = demo.Stages[1].EndTicks;
  const std::string recorded = JsonAtEnd(endTicks);

  int status = -1;
  const std::string sim = SimDemo(path, f.Folder, status);
  EXPECT_EQ(status, 0) << sim;
  EXPECT_EQ("{" + sim.substr(sim.find("\"tick\"")), recorded.substr(0, recorded.size() - 1) + ",\"end\":\"escape\"}");

  // The player's own: none. The demo brings its own and gives them back.
  f.Form->SetAssists(Assists{});
  EXPECT_FALSE(NoFlashing);
  f.Advance(20000);
  ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Mode == ModeTitle; }, 60000));
  Done done;
  WatchDemo(f, done);
  f.Form->PlayDemo(demo);
  int32_t lastTicks = -1;
  int64_t lastAt = 0;
  std::vector<int64_t> gaps;
  ASSERT_TRUE(f.Backend.AdvanceUntil(
      [&] {
        if (f.Form->Timer1.Enabled()) {
          EXPECT_EQ(f.Form->Timer1.Pace(), 50);
          EXPECT_TRUE(NoFlashing);
          if (lastTicks >= 1 && StageTicks == lastTicks + 1) gaps.push_back(f.Backend.Now() - lastAt);
          if (StageTicks != lastTicks) lastTicks = StageTicks, lastAt = f.Backend.Now();
        }
        return done.called;
      },
      600000));
  EXPECT_TRUE(done.whole) << done.why;
  ASSERT_GT(gaps.size(), 100u);
  for (int64_t gap : gaps) ASSERT_EQ(gap, 100);
  EXPECT_EQ(f.Form->Timer1.Pace(), 100);
  EXPECT_FALSE(NoFlashing);
}
