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

#include "graphics/MzStatusBar.h"
#include "platform/Text.h"
#include "shell/Bindings.h"
#include "shell/KeyRules.h"
#include "shell/Overlays.h"
#include "shell/SettingsEdit.h"
#include "support/ShellFixture.h"
#include "support/SmallDisk.h"

#ifndef _WIN32
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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
  // Down from the line of one entry to the line of another, found by name.
  void Down(const char* from, const char* to) {
    ASSERT_GE(OptionsScreenLine(from), 0) << from;
    ASSERT_GE(OptionsScreenLine(to), 0) << to;
    Down(OptionsScreenLine(to) - OptionsScreenLine(from));
  }
  const Settings& Shown() const { return f_.Form->PlayerSettings; }
  // The options screen's last line, where "Save and back" is.
  void ToSaveLine() {
    Key(plat::VK_UP);  // up from the first line goes round to the last
  }
  // The screen's foot says the save failed, and why (the rows above the
  // line under it, which covers the bottom of this one's ground).
  bool ShowsNotSaved(const std::string& why) {
    const plat::Bitmap& shown = f_.Backend.Main().Image2.Picture;
    const plat::Bitmap want = plat::RenderText(plat::FontSpec{"ＭＳ ゴシック", 16, plat::clYellow},
                                               plat::RGBColour(150, 40, 50), "Not saved: " + why);
    if (want.Empty() || 8 + want.Width() > shown.Width()) return false;
    for (int y = 0; y < std::min(want.Height(), 414 - 398); ++y)
      for (int x = 0; x < want.Width(); ++x)
        if (shown.Pixel(8 + x, 398 + y) != want.Pixel(x, y)) return false;
    return true;
  }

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
  Down("music_volume", "effects_volume");
  Key(plat::VK_LEFT);  // effects 90
  Key(plat::VK_LEFT);  // effects 80
  Down("effects_volume", "classic");
  Key(plat::VK_Z);  // classic: yes
  Down("classic", "bind_up");
  Key(plat::VK_Z);  // Walk: press a key
  f_.Advance(80);   // everything is up
  Key(plat::VK_W);
  Down("bind_up", "bind_left");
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
  // Up past the top to the last line, then up to Walk.
  const int ups = OptionsScreenLine("scale") + 1 + OptionsScreenLine("back") - OptionsScreenLine("bind_up");
  for (int i = 0; i < ups; ++i) Pad(Control::Button(plat::PadDpadUp));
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
  Down("music_volume", "bind_up");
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

// Two games running at once: B, started later, saves music 20; A, which
// read the file before, then changes only the effects volume. A writes only
// what its screen changed, into the file as B left it: both changes stay.
TEST_F(OptionsScreen, TwoGamesSavingKeepBothChanges) {
  {
    std::ofstream out(path_, std::ios::binary);
    out << "music_volume = 100\neffects_volume = 100\nscale = 3\n";
  }
  std::vector<std::string> warnings;
  f_.Form->PlayerSettings = LoadSettings(path_, warnings);  // game A starts
  Settings b = LoadSettings(path_, warnings);               // game B starts
  const Settings bRead = b;
  b.MusicVolume = 20;
  std::string error;
  ASSERT_TRUE(SaveSettings(path_, bRead, b, error)) << error;

  Key('O');
  Down("music_volume", "effects_volume");
  Key(plat::VK_LEFT);  // effects 90
  Key(plat::VK_ESCAPE);
  ASSERT_EQ(f_.Form->Mode, ModeTitle);
  EXPECT_EQ(Get(path_), "music_volume = 20\neffects_volume = 90\nscale = 3\n");
  // A keeps the music it had in use; the file is B's.
  EXPECT_EQ(Shown().MusicVolume, 100);
}

#ifndef _WIN32
// Many games writing at once, each its own entry over and over: the file is
// read again under a lock before every write, so every game's last value is
// there at the end.
TEST(SettingsEdit, GamesWritingAtOnceLoseNoChange) {
  const std::string folder = MakeTemporaryFolder("yz-settings-race-").string();
  const std::string path = folder + "/settings.ini";
  {
    std::ofstream out(path, std::ios::binary);
    out << "# mine\nmusic_volume = 0\neffects_volume = 0\nscale = 1\nclassic = no\n";
  }
  constexpr int kGames = 4, kWrites = 60;
  std::vector<pid_t> games;
  for (int g = 0; g < kGames; ++g) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      bool ok = true;
      std::vector<std::string> warnings;
      Settings seen = LoadSettings(path, warnings);
      for (int i = 1; i <= kWrites; ++i) {
        Settings now = seen;
        switch (g) {
          case 0: now.MusicVolume = i; break;
          case 1: now.EffectsVolume = i; break;
          case 2: now.Scale = 1 + i % 8; break;
          default: now.Classic = i % 2 == 1; break;
        }
        std::string e;
        ok &= SaveSettings(path, seen, now, e);
        seen = now;
      }
      _exit(ok ? 0 : 1);
    }
    games.push_back(child);
  }
  for (pid_t game : games) {
    int status = 0;
    waitpid(game, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(Get(path), "# mine\nmusic_volume = 60\neffects_volume = 60\nscale = 5\nclassic = no\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
  std::filesystem::remove_all(folder);
}

// The assists' lines: the speed goes by tens
// between 50 and 100, no flashing is yes or no; leaving puts them in use for
// the next game (the title says so) and writes them.
TEST_F(OptionsScreen, TheAssistsAreLinesOfTheScreen) {
  Key('O');
  ASSERT_EQ(f_.Form->Mode, ModeOptions);
  Down("music_volume", "game_speed");
  // 90, 80, 70, 60, 50, and no lower; then 60.
  for (int i = 0; i < 6; ++i) Key(plat::VK_LEFT);
  Key(plat::VK_RIGHT);
  Down("game_speed", "no_flashing");
  Key(plat::VK_RIGHT);
  EXPECT_FALSE(f_.Form->ChosenAssists.Any()) << "in use only on leaving";
  Key(plat::VK_ESCAPE);
  ASSERT_EQ(f_.Form->Mode, ModeTitle);
  EXPECT_EQ(f_.Form->ChosenAssists, (Assists{60, true}));
  EXPECT_EQ(Shown().GameSpeed, 60);
  EXPECT_TRUE(Shown().NoFlash);
  const std::string text = Get(path_);
  EXPECT_NE(text.find("\ngame_speed = 60\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nno_flashing = yes\n"), std::string::npos) << text;
  EXPECT_TRUE(ShellFixture::TextAt(f_.Form->Image2.Picture, 8, 411, plat::FontSpec{"ＭＳ ゴシック", 16, plat::clSilver},
                                   StripColour, "Assist: speed 60 %, no flashing"));
  f_.Form->SetAssists(Assists{});
}

// settings.ini kept with the player's other dotfiles, as a link (relative,
// through a second link): the file it leads to gets the change, the links
// stay links.
TEST_F(OptionsScreen, ALinkedSettingsFileIsWrittenThroughTheLink) {
  namespace fs = std::filesystem;
  fs::create_directories(folder_ + "/dotfiles/games");
  {
    std::ofstream out(folder_ + "/dotfiles/games/yuzumaru.ini", std::ios::binary);
    out << "# kept in git\nmusic_volume = 40\n";
  }
  fs::create_symlink("games/yuzumaru.ini", folder_ + "/dotfiles/current.ini");
  fs::create_directories(folder_ + "/config");
  fs::create_symlink("../dotfiles/current.ini", folder_ + "/config/settings.ini");
  f_.Form->SettingsFile = folder_ + "/config/settings.ini";
  std::vector<std::string> warnings;
  f_.Form->PlayerSettings = LoadSettings(f_.Form->SettingsFile, warnings);
  Key('O');
  Key(plat::VK_RIGHT);  // music 50
  Key(plat::VK_ESCAPE);
  ASSERT_EQ(f_.Form->Mode, ModeTitle);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder_ + "/config/settings.ini")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder_ + "/dotfiles/current.ini")));
  EXPECT_EQ(Get(folder_ + "/dotfiles/games/yuzumaru.ini"), "# kept in git\nmusic_volume = 50\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ + "/config"), fs::directory_iterator()), 1);
}

// A save that fails is said on the screen, which stays: Escape then leaves
// with the settings in use but not saved; "Save and back" tries again.
TEST_F(OptionsScreen, AFailedSaveIsShownOnTheScreen) {
  struct Case {
    const char* What;
    std::string Why;  // the reason
  };
  SmallDisk full, readOnly;
  const bool mounted = full.Mounted() && full.Fill() && readOnly.Mounted() &&
                       ::mount(nullptr, readOnly.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  {
    std::ofstream out(folder_ + "/file", std::ios::binary);
    out << "not a folder\n";
  }
  const std::vector<std::pair<std::string, Case>> cases = {
      {folder_ + "/file/settings.ini", {"a file in the folder's place", folder_ + "/file is not a folder"}},
      {full.Path() + "/settings.ini",
       {"a full disk", "cannot write " + full.Path() + "/settings.ini: No space left on device"}},
      {readOnly.Path() + "/settings.ini",
       {"a read-only disk", "cannot write into " + readOnly.Path() + ": Read-only file system"}},
  };
  for (const auto& [path, c] : cases) {
    SCOPED_TRACE(c.What);
    if (!mounted && path.rfind(folder_, 0) != 0) {
      std::printf("(%s: not tried, no tmpfs could be mounted here)\n", c.What);
      continue;
    }
    f_.Form->SettingsFile = path;
    f_.Form->PlayerSettings = Settings();
    Key('O');
    ASSERT_EQ(f_.Form->Mode, ModeOptions);
    Key(plat::VK_LEFT);  // music 90
    Key(plat::VK_ESCAPE);
    ASSERT_EQ(f_.Form->Mode, ModeOptions) << "left as if saved";
    // A long reason is shown by its end.
    std::string why = c.Why;
    if (why.size() > 50) why = ".." + why.substr(why.size() - 48);
    EXPECT_TRUE(ShowsNotSaved(why)) << why;
    EXPECT_EQ(Shown().MusicVolume, 100) << "in use before the screen was left";
    // Save and back tries again, and fails again the same way.
    ToSaveLine();
    Key(plat::VK_Z);
    ASSERT_EQ(f_.Form->Mode, ModeOptions);
    EXPECT_TRUE(ShowsNotSaved(why));
    // Escape now leaves: in use, not saved.
    Key(plat::VK_ESCAPE);
    ASSERT_EQ(f_.Form->Mode, ModeTitle);
    EXPECT_EQ(Shown().MusicVolume, 90);
    EXPECT_FALSE(std::filesystem::exists(path));
    f_.Advance(400);
  }
  // Where the write can be made again, the next Save and back writes.
  std::filesystem::remove(folder_ + "/file");
  f_.Form->SettingsFile = folder_ + "/file/settings.ini";
  Key('O');
  ToSaveLine();
  Key(plat::VK_Z);
  ASSERT_EQ(f_.Form->Mode, ModeTitle);
  EXPECT_NE(Get(folder_ + "/file/settings.ini").find("\nmusic_volume = 90\n"), std::string::npos);
}
#endif

}  // namespace
