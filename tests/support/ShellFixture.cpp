/*
 * Builds a throwaway game folder with flat-coloured pictures, a bare music file and eight copies
 * of PlainStage, moves the working folder into it and hands the headless back-end to the platform
 * layer, so the real main window and backdrop can run on it. Start must come before any key or
 * timer helper: it sets up the world once per fixture and makes the forms afresh on each call,
 * closing the old window first. The destructor lets go of the backdrop before the form and the
 * world after both, and only then clears the platform, returns to the old folder and removes the
 * game folder. StartStage, PlayStage and RecordClearThenEscape drive the window through its modes
 * by holding keys and advancing the back-end's clock to a timer's next due time.
 */
#include "support/ShellFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "characters/OfficeLady.h"
#include "enemies/EnemyMakers.h"
#include "graphics/MzImageList.h"
#include "objects/RootObject.h"
#include "platform/Bmp.h"
#include "platform/Text.h"
#include "shell/KeyRules.h"
#include "stage/StageSource.h"
#include "support/ShippedFiles.h"
#include "support/TestWorld.h"

namespace yztest {
namespace fs = std::filesystem;

// Two columns and three rows give six colours that differ in red or green: (1, 2) gives RGB(190,
// 170, 90), and every value stays within 0 to 255.
plat::Colour SelectColour(int column, int row) { return plat::RGBColour(40 + 150 * column, 30 + 70 * row, 90); }
// Ten distinct reds from 20 to 200, so a sampled pixel tells which digit was drawn.
plat::Colour DigitColour(int digit) { return plat::RGBColour(20 + 20 * digit, 200, 60); }

// Three Tyaki and one Yunomi lie on row 12 at columns 10 to 13, with the player at column 3, row 3
// facing down.
std::vector<uint8_t> PlainStage() {
  return BuildStageBytes(OpenFloor(),
                         {{KindCode::Tyaki, 0, 10, 12},
                          {KindCode::Tyaki, 1, 11, 12},
                          {KindCode::Tyaki, 2, 12, 12},
                          {KindCode::Yunomi, 0, 13, 12}},
                         {{KindCode::OfficeLady, 3, 3, AngleDown}});
}

// PlainStage's items and player, plus four Paper items on row 5 at columns 5 to 8.
std::vector<uint8_t> CheckedStage() {
  return BuildStageBytes(OpenFloor(),
                         {{KindCode::Tyaki, 0, 10, 12},
                          {KindCode::Tyaki, 1, 11, 12},
                          {KindCode::Tyaki, 2, 12, 12},
                          {KindCode::Yunomi, 0, 13, 12},
                          {KindCode::Paper, 0, 5, 5},
                          {KindCode::Paper, 1, 6, 5},
                          {KindCode::Paper, 2, 7, 5},
                          {KindCode::Paper, 3, 8, 5}},
                         {{KindCode::OfficeLady, 3, 3, AngleDown}});
}

// Both steps are EXPECTs, so a failed decode or format marks the test failed but still returns
// whatever text was made, possibly empty.
std::string CheckedStageText() {
  stagetool::Stage stage;
  std::string text, why;
  EXPECT_TRUE(stagetool::Decode(CheckedStage(), stage, &why)) << why;
  EXPECT_TRUE(stagetool::FormatText(stage, text, &why)) << why;
  return text;
}

// Truncates any old content; a failed open or write is not reported.
void PutFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void PutFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  PutFile(path, std::string(bytes.begin(), bytes.end()));
}

// Up to 100 random names are tried; create_directory gives false for a name already taken, and
// after 100 misses the call throws instead of returning.
std::filesystem::path MakeTemporaryFolder(const std::string& prefix) {
  static std::random_device entropy;
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path folder = base / (prefix + std::to_string(entropy()));
    std::error_code ec;
    if (fs::create_directory(folder, ec)) return folder;  // false: taken, try another name
  }
  throw std::runtime_error("cannot make a temporary folder in " + base.string());
}

namespace {

// A picture that cannot be written throws, so the fixture's construction fails rather than leaving
// a folder the game cannot load.
void Save(const std::string& path, const plat::Bitmap& bitmap) {
  if (!plat::SaveBmp(path, bitmap)) throw std::runtime_error("cannot write " + path);
}

plat::Bitmap Plain(int w, int h, plat::Colour c) { return plat::Bitmap(w, h, c); }

}  // namespace

ShellFixture::ShellFixture() {
  Folder = MakeTemporaryFolder("yz-shell-").string();
  for (const char* sub : {"bmp", "wav", "mid", "dat"}) fs::create_directories(Folder + "/" + sub);

  const std::string bmp = Folder + "/bmp/";
  Save(bmp + "MzChips1.bmp", SyntheticSheet(1));
  Save(bmp + "MzChips2.bmp", SyntheticSheet(2));
  Save(bmp + "Title.bmp", Plain(512, 432, TitleColour));
  Save(bmp + "GameOver.bmp", Plain(512, 432, GameOverColour));
  Save(bmp + "Ending.bmp", Plain(512, 432, EndingColour));
  Save(bmp + "StageClear.bmp", Plain(512, 432, StageClearColour));
  Save(bmp + "HowTo.bmp", Plain(512, 432, HowToColour));
  Save(bmp + "spot.bmp", Plain(64, 64, SpotColour));
  // The heart's top-left pixel is fuchsia, as the synthetic sheets mark each cell.
  plat::Bitmap heart(16, 16, HeartColour);
  heart.SetPixel(0, 0, plat::clFuchsia);
  Save(bmp + "heart.bmp", heart);
  // Ten cells 24 wide and 27 high side by side: digit 3 fills x 72 to 96.
  plat::Bitmap digits(240, 27);
  for (int d = 0; d < 10; ++d) digits.FillRect(plat::Rect{24 * d, 0, 24 * d + 24, 27}, DigitColour(d));
  Save(bmp + "TimeFont.bmp", digits);
  // Two columns 200 wide by three rows 24 high make the 400 x 72 select sheet.
  plat::Bitmap select(400, 72);
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 3; ++r)
      select.FillRect(plat::Rect{200 * c, 24 * r, 200 * c + 200, 24 * r + 24}, SelectColour(c, r));
  Save(bmp + "select_font.bmp", select);

  // Only a MIDI header chunk: length 6, format 0, one track, 96 ticks per quarter note.
  WriteFile("mid/bgm.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96});
  // All eight stage files hold the same plain stage; tests overwrite single stages with
  // WriteStage.
  for (int n = 1; n <= 8; ++n) WriteStage(n, PlainStage());

  // The old folder is kept so the destructor can return to it; relative game paths now resolve
  // inside Folder.
  oldDir_ = fs::current_path().string();
  fs::current_path(Folder);
  plat::SetPlatform(&Backend);
}

// Global pointers are cleared before the objects they name are freed, and FormClose runs only
// while the main window is still open; filesystem errors go to ec so the destructor cannot throw.
ShellFixture::~ShellFixture() {
  BackGroundForm = nullptr;
  Backdrop.reset();
  if (Form && !Backend.Main().Closed()) Form->FormClose();
  MainForm = nullptr;
  Form.reset();
  delete ImageManager;
  ImageManager = nullptr;
  if (worldMade_) WorldTeardown();
  plat::SetPlatform(nullptr);
  std::error_code ec;
  fs::current_path(oldDir_, ec);
  fs::remove_all(Folder, ec);
}

// Paths are joined onto Folder, not the working folder; a failed open or write is not reported.
void ShellFixture::WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) {
  std::ofstream out(Folder + "/" + relative, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void ShellFixture::RemoveFile(const std::string& relative) {
  std::error_code ec;
  fs::remove(Folder + "/" + relative, ec);
}

void ShellFixture::WriteStage(int number, const std::vector<uint8_t>& bytes) {
  char name[32];
  // Two digits at least: stage 3 becomes dat/MzMap03.dat.
  std::snprintf(name, sizeof name, "dat/MzMap%02d.dat", number);
  WriteFile(name, bytes);
}

void ShellFixture::Start() {
  // The world and the random source are set up once per fixture with seed 7, so a second Start
  // keeps the world and the random state where the last one left them.
  if (!worldMade_) {
    RegisterEnemyMakers();
    WorldSetup();
    SeedRandom(7);
    worldMade_ = true;
  }
  // Started again: the first form goes as the window would take it.
  if (Form) {
    BackGroundForm = nullptr;
    Backdrop.reset();
    if (!Backend.Main().Closed()) Form->FormClose();
    MainForm = nullptr;
    Form.reset();
  }
  // MainForm is set before FormCreate runs; if FormCreate throws, Form and MainForm stay set and
  // the destructor closes and frees them.
  Form = std::make_unique<TMainForm>();
  MainForm = Form.get();
  Form->FormCreate();
  // The backdrop is made on the back-end's backdrop surface after the main form exists, as the
  // program does.
  Backdrop = std::make_unique<TBackGroundForm>(Backend.Backdrop());
  BackGroundForm = Backdrop.get();
}

void ShellFixture::StartToPlay() {
  Start();
  Press(plat::VK_Z);
  Advance(80);  // title tick: stage 1 loads
  Release(plat::VK_Z);
  Advance(100);  // first intro tick: nothing held
  Press(plat::VK_Z);
  Advance(100);  // second intro tick: a fresh Z, play starts
  Release(plat::VK_Z);
}

// Timer1 is taken when it runs, else Timer2; advancing exactly to its next due time holds the key
// for that one tick, and a timer already due advances the clock by 0.
void ShellFixture::Tap(int vk) {
  Press(vk);
  const plat::Timer& t = Form->Timer1.Enabled() ? Form->Timer1 : Form->Timer2;
  Backend.Advance(t.NextDue() - Backend.Now());
  Release(vk);
}

// Pixels that fall past the target's right or bottom edge are skipped, so text cut off by the edge
// matches on its visible part; text that renders to nothing never matches.
bool ShellFixture::TextAt(const plat::Bitmap& target, int x, int y, const plat::FontSpec& font, plat::Colour ground,
                          const std::string& text) {
  const plat::Bitmap expected = plat::RenderText(font, ground, text);
  if (expected.Empty()) return false;
  for (int j = 0; j < expected.Height(); ++j)
    for (int i = 0; i < expected.Width(); ++i)
      if (x + i < target.Width() && y + j < target.Height() && target.Pixel(x + i, y + j) != expected.Pixel(i, j))
        return false;
  return true;
}

// Names must match exactly; each match adds 1.
int ShellFixture::CountSounds(const std::string& what) const {
  int n = 0;
  for (const plat::SoundEvent& e : Backend.Sounds) n += e.what == what;
  return n;
}

// The intro keys stay held until Timer1, the play timer, starts or 30000 ms pass, in which case
// the assertion fails; then every key is let go.
void StartStage(ShellFixture& f, std::vector<int> intro) {
  for (int vk : intro) f.Press(vk);
  ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Timer1.Enabled(); }, 30000));
  f.Backend.ReleaseAllKeys();
}

// Each loop runs one play tick, stopping when Timer1 stops (play is over) or after maxTicks ticks.
void PlayStage(ShellFixture& f, const std::vector<KeyRun>& runs, int64_t maxTicks) {
  KeyPlayer keys(runs);
  for (int64_t t = 0; t < maxTicks && f.Form->Timer1.Enabled(); ++t) {
    // While the player has no hearts, the script is not read and the keys of the last live tick
    // stay held, so each script sample falls on a tick with a living player.
    if (Player->Life > 0) {
      f.Backend.ReleaseAllKeys();
      for (int vk : keys.Next()) f.Press(vk);
    }
    f.Advance(f.Form->Timer1.NextDue() - f.Backend.Now());
  }
  f.Backend.ReleaseAllKeys();
}

// Stage 1 is entered with Z held through one title tick and nothing through the intro; its
// clearing run must leave the window in the tally, and within 20000 ms the next intro must start.
void RecordClearThenEscape(ShellFixture& f, const std::string& demoPath, ClearThenEscape& game) {
  f.WriteStage(1, BuiltStage(1));
  f.WriteStage(2, BuiltStage(2));
  f.Start();
  f.Form->RecordNextGame(demoPath, 1);
  f.Press(plat::VK_Z);
  f.Advance(80);
  f.Release(plat::VK_Z);
  StartStage(f, {});
  PlayStage(f, ClearingRun(1));
  game.Stage1Score = Player->Score;
  game.Stage1Life = Player->Life;
  ASSERT_EQ(f.Form->Mode, ModeTally);
  ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Mode == ModeIntro; }, 20000));
  StartStage(f, {plat::VK_Z});
  // Stage 2 gets 52 samples in all, the last 3 with Escape held, which must bring the window back
  // to the title.
  PlayStage(
      f,
      {{7, {plat::VK_RIGHT}}, {1, {plat::VK_UP}}, {9, {}}, {12, {plat::VK_SPACE}}, {20, {}}, {3, {plat::VK_ESCAPE}}});
  ASSERT_EQ(f.Form->Mode, ModeTitle);
  game.Score = Player->Score;
}

}  // namespace yztest
