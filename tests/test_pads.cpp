// Every screen with a pad alone, on the headless back-end's pad: the title's
// screens, the options screen (a value, a rebinding, the swap of confirm and
// back), the editor, the select menu and the pause box, with no key pressed;
// the swap by the pad's family; and the prompts, which show the pad's own
// buttons after a pad's press and keys again after a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/PadGlyphs.h"
#include "shell/Bindings.h"
#include "shell/EditorScreen.h"
#include "shell/KeyRules.h"
#include "shell/Options.h"
#include "shell/Overlays.h"
#include "stage/MzActorList.h"
#include "support/Environment.h"
#include "support/ShellFixture.h"

using namespace yztest;
using plat::Control;

namespace {

Control Button(plat::PadButton b) { return Control::Button(b); }

std::string Get(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class Pads : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void TearDown() override { Finish(); }
  // A game of its own for each case of a table.
  void Restart() {
    Finish();
    folder_ = MakeTemporaryFolder("yz-pads-").string();
    // The player's own stages folder, where the editor opened from the
    // title puts a new stage.
    data_ = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", folder_.c_str());
    local_ = std::make_unique<ScopedEnvironment>("LOCALAPPDATA", folder_.c_str());
    std::filesystem::create_directories(folder_ + "/yuzumaru/stages");
    game_ = std::make_unique<ShellFixture>();
    game_->Start();
    game_->Form->SettingsFile = folder_ + "/settings.ini";
    game_->Advance(200);
  }
  ShellFixture& F() const { return *game_; }
  void Finish() {
    game_.reset();
    data_.reset();
    local_.reset();
    Bindings = BindingTable::Defaults();
    PadSwapChoice = 0;
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    folder_.clear();
  }
  // Held through a screen tick and let go through the next, where the
  // screens act on releases.
  void Press(const Control& c) {
    F().Backend.SetPad(c, true);
    F().Advance(100);
    F().Backend.SetPad(c, false);
    F().Advance(100);
  }
  int Mode() const { return game_->Form->Mode; }
  // From the title into play by the pad: A starts, A again ends the intro.
  void PlayByPad() {
    Press(Button(plat::PadA));
    ASSERT_EQ(Mode(), ModeIntro);
    Press(Button(plat::PadA));
    F().Advance(200);
    ASSERT_TRUE(F().Form->Timer1.Enabled());
  }

  std::unique_ptr<ShellFixture> game_;
  std::string folder_;
  std::unique_ptr<ScopedEnvironment> data_, local_;
};

// A pad's press and the screen it leaves the game on; then what must hold.
struct PadStep {
  Control Pressed;
  int ModeAfter;
};
struct Journey {
  const char* Name;
  std::vector<PadStep> Steps;
  std::function<void(const std::string& settings)> Holds;
};

std::vector<PadStep> DownTo(const std::string& entry, int mode) {
  return std::vector<PadStep>(size_t(OptionsScreenLine(entry)), PadStep{Button(plat::PadDpadDown), mode});
}

std::vector<PadStep> Join(std::initializer_list<std::vector<PadStep>> parts) {
  std::vector<PadStep> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(Pads, EveryScreenOfTheTitleFromStartToEndWithNoKey) {
  using namespace plat;
  const Journey journeys[] = {
      {"how to play: X, and any button back", {{Button(PadX), ModeHowTo}, {Button(PadA), ModeTitle}}, nullptr},
      {"options: a value, and B saves and leaves",
       {{Button(PadY), ModeOptions}, {Button(PadDpadLeft), ModeOptions}, {Button(PadB), ModeTitle}},
       [](const std::string& settings) {
         EXPECT_NE(settings.find("\nmusic_volume = 90\n"), std::string::npos) << settings;
       }},
      {"options: A binds the next button pressed",
       Join({{{Button(PadY), ModeOptions}},
             DownTo("bind_action", ModeOptions),
             {{Button(PadA), ModeOptions}, {Button(PadRightShoulder), ModeOptions}, {Button(PadB), ModeTitle}}}),
       [](const std::string& settings) {
         const std::vector<Control>& action = Bindings.Of[BindAction];
         EXPECT_NE(std::find(action.begin(), action.end(), Control::Button(PadRightShoulder)), action.end());
         EXPECT_NE(settings.find("bind_action = pad:rightshoulder"), std::string::npos) << settings;
       }},
      {"options: the swap turned on; then B confirms and A leaves",
       Join({{{Button(PadY), ModeOptions}},
             DownTo("pad_swap", ModeOptions),
             {{Button(PadDpadRight), ModeOptions}, {Button(PadB), ModeTitle}},
             {{Button(PadY), ModeOptions}, {Button(PadA), ModeTitle}, {Button(PadB), ModeIntro}}}),
       [](const std::string& settings) {
         EXPECT_EQ(PadSwapChoice, 1);
         EXPECT_NE(settings.find("\npad_swap = yes\n"), std::string::npos) << settings;
       }},
      {"the editor: LB, and Back leaves what was not changed",
       {{Button(PadLeftShoulder), ModeEditor}, {Button(PadBack), ModeTitle}},
       nullptr},
  };
  for (const Journey& j : journeys) {
    SCOPED_TRACE(j.Name);
    Restart();
    for (size_t i = 0; i < j.Steps.size(); ++i) {
      Press(j.Steps[i].Pressed);
      ASSERT_EQ(Mode(), j.Steps[i].ModeAfter) << "after step " << i << ", " << plat::ControlName(j.Steps[i].Pressed);
    }
    if (j.Holds) j.Holds(Get(folder_ + "/settings.ini"));
  }
}

// The editor's every tool by the pad: the cursor by D-pad and stick, place,
// undo and redo on the triggers, clear, the palette, its keys, save and
// test-play, and leaving.
TEST_F(Pads, TheEditorIsDrawnWithAPadAlone) {
  using namespace plat;
  Press(Button(PadLeftShoulder));
  ASSERT_EQ(Mode(), ModeEditor);
  EditorScreen& e = *F().Form->Editor();
  StageEditor& m = e.Model;
  const int column = e.CursorColumn, row = e.CursorRow;
  Press(Button(PadDpadRight));
  Press(Control::Axis(PadLeftY, +1));
  EXPECT_EQ(e.CursorColumn, column + 1);
  EXPECT_EQ(e.CursorRow, row + 1);

  Press(Button(PadRightShoulder));  // the next chip: a floor other than the stage's
  const int tool = m.Tool;
  EXPECT_NE(tool, 0);
  Press(Button(PadA));
  ASSERT_TRUE(m.CanUndo()) << "A placed nothing";
  Press(Control::Axis(PadLeftTrigger, +1));
  EXPECT_FALSE(m.CanUndo());
  ASSERT_TRUE(m.CanRedo());
  Press(Control::Axis(PadRightTrigger, +1));
  EXPECT_TRUE(m.CanUndo());
  EXPECT_FALSE(m.CanRedo());
  const std::vector<uint8_t> placed = stagetool::Encode(m.Stage());
  Press(Button(PadB));
  EXPECT_NE(stagetool::Encode(m.Stage()), placed) << "B cleared nothing";

  Press(Button(PadY));
  EXPECT_TRUE(e.PaletteOpen);
  Press(Button(PadDpadRight));
  Press(Button(PadA));  // the chip chosen
  EXPECT_FALSE(e.PaletteOpen);
  EXPECT_NE(m.Tool, tool);

  Press(Button(PadLeftStick));
  EXPECT_TRUE(e.HelpOpen);
  Press(Button(PadB));
  EXPECT_FALSE(e.HelpOpen);

  Press(Button(PadRightStick));
  EXPECT_TRUE(std::filesystem::exists(m.Path)) << m.Said;
  // A stage without the heroine breaks a rule: test-play says why.
  Press(Button(PadStart));
  EXPECT_EQ(Mode(), ModeEditor);
  EXPECT_NE(m.Said.find("cannot test-play"), std::string::npos) << m.Said;
  Press(Button(PadBack));
  EXPECT_EQ(Mode(), ModeTitle);
}

TEST_F(Pads, TheSelectMenuAndThePauseBoxWithAPadAlone) {
  using namespace plat;
  PlayByPad();
  // The pause of the player's key (P): Start goes on, Back goes to the title.
  F().Backend.PauseKey(true, false);
  ASSERT_TRUE(F().Backend.Paused());
  EXPECT_EQ(PauseSignKeys(F().Backend.WindowKeysInUse(), true), "Pad Start: go on \xC2\xB7 Pad Back: title");
  Press(Button(PadStart));
  EXPECT_FALSE(F().Backend.Paused());
  F().Backend.PauseKey(true, false);
  F().Backend.SetPad(Button(PadBack), true);
  EXPECT_FALSE(F().Backend.Paused());
  F().Advance(200);
  F().Backend.SetPad(Button(PadBack), false);
  ASSERT_EQ(Mode(), ModeTitle);

  // The game lost: the select menu, down to "title" and A.
  F().Advance(200);
  PlayByPad();
  ActorList->Outcome = OutcomeLost;
  F().PlayTicks(1);
  ASSERT_TRUE(F().Backend.AdvanceUntil([&] { return Mode() == ModeSelect; }, 10000));
  F().Advance(200);
  Press(Button(PadDpadDown));
  EXPECT_EQ(F().Form->SelectIndex, 1);
  Press(Button(PadA));
  EXPECT_EQ(Mode(), ModeTitle);
}

// Auto swaps confirm and back for a Nintendo pad only; the setting says so
// for every pad.
TEST_F(Pads, ConfirmAndBackSwapByThePadsFamilyUnlessTheSettingSays) {
  using plat::PadFamily;
  const struct {
    PadFamily Family;
    int Choice;
    bool Swapped;
  } cases[] = {
      {PadFamily::Xbox, 0, false},    {PadFamily::PlayStation, 0, false}, {PadFamily::Other, 0, false},
      {PadFamily::Nintendo, 0, true}, {PadFamily::Nintendo, 2, false},    {PadFamily::Xbox, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Family) * 10 + c.Choice);
    PadSwapChoice = c.Choice;
    F().Backend.SetPadFamily(c.Family);
    Press(Button(plat::PadRightShoulder));  // nothing on the title
    ASSERT_EQ(Mode(), ModeTitle);
    EXPECT_EQ(PadSwapped(), c.Swapped);
    EXPECT_EQ(MenuConfirmButton(), Button(c.Swapped ? plat::PadB : plat::PadA));
  }
  // A Nintendo pad's right-hand button starts the game; its bottom one,
  // which goes back, does not.
  PadSwapChoice = 0;
  F().Backend.SetPadFamily(PadFamily::Nintendo);
  Press(Button(plat::PadA));
  EXPECT_EQ(Mode(), ModeTitle);
  Press(Button(plat::PadB));
  EXPECT_EQ(Mode(), ModeIntro);
}

std::vector<uint32_t> Rows(const TBitmap& b, int top) {
  std::vector<uint32_t> pixels;
  for (int y = top; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) pixels.push_back(b.Pixel(x, y));
  return pixels;
}

// Each screen that names controls shows the pad's buttons after a pad's
// press, another family's after that family's, and its keys again after a
// key, at once.
TEST_F(Pads, PromptsSwitchToThePadsButtonsAndBack) {
  using namespace plat;
  const struct {
    const char* Name;
    Control Opens;
    int Mode;
    int Top;  // the part of the picture with the prompts
  } screens[] = {
      {"title", Button(PadDpadDown), ModeTitle, 0},
      {"how to play", Button(PadX), ModeHowTo, 0},
      {"options", Button(PadY), ModeOptions, 396},
      {"editor", Button(PadLeftShoulder), ModeEditor, EditorStripTop + 1},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(s.Name);
    Restart();
    Press(s.Opens);
    ASSERT_EQ(Mode(), s.Mode);
    const TBitmap& picture = F().Form->Image2.Picture;
    auto now = [&] { return Rows(picture, s.Top); };
    // Shift and the right stick do nothing on these screens but name.
    const Control nothing = Control::Axis(PadRightX, +1);
    F().Tap(VK_SHIFT);
    F().Advance(100);
    const std::vector<uint32_t> keys = now();
    Press(nothing);
    const std::vector<uint32_t> pad = now();
    EXPECT_NE(pad, keys) << "the pad's press did not change the prompts";
    F().Backend.SetPadFamily(PadFamily::PlayStation);
    Press(nothing);
    EXPECT_NE(now(), pad) << "another family, the same glyphs";
    F().Tap(VK_SHIFT);
    F().Advance(100);
    EXPECT_EQ(now(), keys) << "a key did not bring the keys' prompts back";
    ASSERT_EQ(Mode(), s.Mode);
  }
}

// The glyphs mark the button meant at its place: the dot of a pad of no
// known family, the D-pad's arm.
TEST(PadGlyphs, TheButtonMeantIsLitAtItsPlace) {
  using namespace plat;
  constexpr int h = 16;
  const struct {
    Control C;
    int X, Y;  // a point of the place
    bool Lit;
  } cases[] = {
      {Button(PadA), 8, 12, true},         {Button(PadA), 8, 3, false},       {Button(PadY), 8, 3, true},
      {Button(PadB), 12, 8, true},         {Button(PadX), 3, 8, true},        {Button(PadX), 12, 8, false},
      {Button(PadDpadUp), 8, 2, true},     {Button(PadDpadUp), 8, 13, false}, {Button(PadDpadLeft), 2, 8, true},
      {Button(PadDpadRight), 13, 8, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ControlName(c.C) + " at " + std::to_string(c.X) + "," + std::to_string(c.Y));
    const Bitmap g = PadGlyph({c.C}, PadFamily::Other, h, clBlack);
    ASSERT_EQ(g.Height(), h);
    EXPECT_EQ(g.Pixel(c.X, c.Y) == clWhite, c.Lit);
  }
  // Each family draws its own A.
  std::vector<Bitmap> as;
  for (PadFamily f : {PadFamily::Xbox, PadFamily::PlayStation, PadFamily::Nintendo, PadFamily::Other})
    as.push_back(PadGlyph({Button(PadA)}, f, h, clBlack));
  for (size_t i = 0; i < as.size(); ++i)
    for (size_t j = i + 1; j < as.size(); ++j) EXPECT_FALSE(as[i] == as[j]) << i << " and " << j;
}

}  // namespace
