// The options screen, driven by keys and by a virtual pad: values changed
// with Left and Right, keys bound by pressing them (a key bound elsewhere is
// swapped, Escape cancels), and on leaving the settings put in use and
// written into the player's file, which keeps its comments and unknown lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Bindings.h"
#include "shell/KeyRules.h"
#include "shell/Overlays.h"
#include "shell/SettingsEdit.h"
#include "support/ShellFixture.h"

using namespace yztest;
using plat::Control;

namespace {

std::string Get(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

bool Holds(const std::vector<Control>& list, const Control& c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

// Puts back what the screen changes beyond the form.
struct Restore {
  ~Restore() {
    Bindings = BindingTable::Defaults();
    ClassicPicture = false;
  }
};

class OptionsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTemporaryFolder("yz-options-").string();
    path_ = folder_ + "/settings.ini";
    f_.Start();
    f_.Form->SettingsFile = path_;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // One key (or pad control) pressed through a screen tick and let go
  // through the next, where the screen acts on releases.
  void Key(int vk) {
    f_.Tap(vk);
    f_.Advance(80);
  }
  void Pad(const Control& c) {
    f_.Backend.SetPad(c, true);
    f_.Advance(80);
    f_.Backend.SetPad(c, false);
    f_.Advance(80);
  }
  void Down(int n) {
    for (int i = 0; i < n; ++i) Key(plat::VK_DOWN);
  }
  const Settings& Shown() const { return f_.Form->PlayerSettings; }

  Restore restore_;
  ShellFixture f_;
  std::string folder_, path_;
};

TEST_F(OptionsScreen, KeysChangeValuesBindKeysAndLeavingWritesTheFileKeepingItsOwnLines) {
  {
    std::ofstream out(path_, std::ios::binary);
    out << "# my own note\nmusic_volume = 40   # quiet, please\nfavourite_colour = blue\n";
  }
  std::vector<std::string> warnings;
  f_.Form->PlayerSettings = LoadSettings(path_, warnings);
  ASSERT_EQ(Shown().MusicVolume, 40);

  Key('O');
  ASSERT_EQ(f_.Form->Mode, ModeOptions);
  Key(plat::VK_RIGHT);  // music 50
  Down(1);
  Key(plat::VK_LEFT);  // effects 90
  Key(plat::VK_LEFT);  // effects 80
  Down(3);
  Key(plat::VK_Z);  // classic: yes
  Down(2);
  Key(plat::VK_Z);  // Walk: press a key
  f_.Advance(80);   // everything is up
  Key(plat::VK_W);
  Down(1);
  Key(plat::VK_Z);  // Turn left: press a key
  f_.Advance(80);
  Key(plat::VK_W);  // W was Walk's: Walk takes Left instead
  ASSERT_EQ(f_.Form->Mode, ModeOptions);
  // Nothing is in use or written before leaving.
  EXPECT_EQ(Bindings.Of[BindUp], BindingTable::Defaults().Of[BindUp]);
  EXPECT_EQ(Get(path_).find("music_volume = 50"), std::string::npos);

  Key(plat::VK_ESCAPE);
  EXPECT_EQ(f_.Form->Mode, ModeTitle);
  EXPECT_EQ(Shown().MusicVolume, 50);
  EXPECT_EQ(Shown().EffectsVolume, 80);
  EXPECT_TRUE(Shown().Classic);
  EXPECT_TRUE(ClassicPicture);
  const std::vector<Control>& walk = Bindings.Of[BindUp];
  const std::vector<Control>& left = Bindings.Of[BindLeft];
  EXPECT_TRUE(Holds(left, Control::Label(plat::VK_W)));
  EXPECT_FALSE(Holds(left, Control::Label(plat::VK_LEFT)));
  EXPECT_FALSE(Holds(walk, Control::Label(plat::VK_W)));
  EXPECT_TRUE(Holds(walk, Control::Label(plat::VK_LEFT))) << "the swapped key is lost";
  EXPECT_FALSE(Holds(walk, Control::Label(plat::VK_UP)));
  EXPECT_TRUE(Holds(walk, Control::Button(plat::PadDpadUp))) << "a key binding took the pad's away";

  const std::string text = Get(path_);
  EXPECT_EQ(text.rfind("# my own note\nmusic_volume = 50  # quiet, please\nfavourite_colour = blue\n", 0), 0u) << text;
  warnings.clear();
  const Settings back = ParseSettings(text, "settings.ini", warnings);
  EXPECT_EQ(warnings.size(), 1u) << "only the player's own unknown line";
  EXPECT_EQ(back.EffectsVolume, 80);
  EXPECT_TRUE(back.Classic);
  EXPECT_EQ(back.Bindings.Of[BindUp], walk);
  EXPECT_EQ(back.Bindings.Of[BindLeft], left);
  // The Z that left nothing behind: the title did not start a game.
  f_.Advance(400);
  EXPECT_EQ(f_.Form->Mode, ModeTitle);
}

TEST_F(OptionsScreen, AVirtualPadDrivesItToo) {
  Pad(Control::Button(plat::PadY));
  ASSERT_EQ(f_.Form->Mode, ModeOptions);
  Pad(Control::Button(plat::PadDpadDown));
  Pad(Control::Axis(plat::PadLeftY, +1));    // the stick moves as the D-pad does
  Pad(Control::Button(plat::PadDpadRight));  // scale: auto, then 1
  Pad(Control::Button(plat::PadDpadRight));  // 2
  EXPECT_EQ(f_.Form->PlayerSettings.Scale, 0) << "in use only on leaving";
  Pad(Control::Button(plat::PadDpadUp));  // up past the top to the last line, then up to Walk
  for (int i = 0; i < 11; ++i) Pad(Control::Button(plat::PadDpadUp));
  Pad(Control::Button(plat::PadA));  // Walk: press a control
  f_.Advance(80);
  Pad(Control::Button(plat::PadX));
  Pad(Control::Button(plat::PadBack));  // leave
  ASSERT_EQ(f_.Form->Mode, ModeTitle);
  EXPECT_EQ(Shown().Scale, 2);
  const std::vector<Control>& walk = Bindings.Of[BindUp];
  EXPECT_TRUE(Holds(walk, Control::Button(plat::PadX)));
  EXPECT_FALSE(Holds(walk, Control::Button(plat::PadDpadUp)));
  EXPECT_TRUE(Holds(walk, Control::Label(plat::VK_UP))) << "a pad binding took the keys away";
  // No file before: the whole explained file is written.
  const std::string text = Get(path_);
  EXPECT_NE(text.find("# Window scale"), std::string::npos);
  EXPECT_NE(text.find("\nscale = 2\n"), std::string::npos);
  EXPECT_NE(text.find("bind_up = pad:x "), std::string::npos) << text;
}

// The picture chosen on the command line (--classic) stands when the screen
// is left without changing that entry (changing it is the first test's).
TEST_F(OptionsScreen, ACommandLineClassicStandsUnlessTheEntryIsChanged) {
  ClassicPicture = true;  // --classic, with classic = no in the file
  Key('O');
  Key(plat::VK_LEFT);  // music 90
  Key(plat::VK_ESCAPE);
  ASSERT_EQ(f_.Form->Mode, ModeTitle);
  EXPECT_EQ(Shown().MusicVolume, 90);
  EXPECT_FALSE(Shown().Classic);
  EXPECT_TRUE(ClassicPicture);
}

TEST_F(OptionsScreen, EscapeWhileWaitingForAKeyKeepsTheBindingAndTheScreen) {
  Key('O');
  Down(6);
  Key(plat::VK_Z);  // Walk: press a key
  f_.Advance(80);
  Key(plat::VK_ESCAPE);
  f_.Advance(400);
  EXPECT_EQ(f_.Form->Mode, ModeOptions) << "the Escape that cancelled also left";
  Key(plat::VK_ESCAPE);
  ASSERT_EQ(f_.Form->Mode, ModeTitle);
  EXPECT_EQ(Bindings.Of[BindUp], BindingTable::Defaults().Of[BindUp]);
}

TEST(SettingsEdit, ValuesChangeInPlaceAndEverythingElseStays) {
  Settings s;
  s.MusicVolume = 30;
  s.Fullscreen = true;
  s.Scale = 0;
  const std::string old =
      "\xEF\xBB\xBF# top comment\r\n"
      "  Music_Volume=90 # loud\r\n"
      "\n"
      "nonsense line\n"
      "music_volume = 10\n"
      "bind_control = F5\n"
      "fullscreen = no";
  const std::string got = UpdateSettingsText(old, s);
  EXPECT_EQ(got.rfind("\xEF\xBB\xBF# top comment\r\n"
                      "  music_volume = 30  # loud\r\n"
                      "\n"
                      "nonsense line\n"
                      "music_volume = 30\n"
                      "bind_control = F5\n"
                      "fullscreen = yes\n"
                      "\n# Set on the options screen.\n",
                      0),
            0u)
      << got;
  EXPECT_NE(got.find("\nscale = auto\n"), std::string::npos);
  EXPECT_NE(got.find("\nbind_mute = M\n"), std::string::npos);
  EXPECT_EQ(got.find("bind_control", got.find("options screen")), std::string::npos);
  // What is written reads back as the settings given.
  std::vector<std::string> warnings;
  const Settings back = ParseSettings(got, "s.ini", warnings);
  EXPECT_EQ(back.MusicVolume, 30);
  EXPECT_TRUE(back.Fullscreen);
  EXPECT_EQ(back.Bindings.Of[BindAction], s.Bindings.Of[BindAction]);
}

}  // namespace
