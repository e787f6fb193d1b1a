// The settings file: every entry read from good lines, every bad line
// reported once with the file, the line and the default it falls back to;
// the user folders; the file --write-settings writes reads back the same.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Screenshot.h"
#include "shell/HighScoreFile.h"
#include "shell/Settings.h"
#include "support/Environment.h"
#include "support/ShellFixture.h"

using plat::Control;

namespace {

using EnvVar = yztest::ScopedEnvironment;

// Makes a fresh temporary folder whose name starts with "yz-settings-" and returns its path as a
// string; each test that uses it deletes it with remove_all at its end.
std::string TempFolder() { return yztest::MakeTemporaryFolder("yz-settings-").string(); }

// The text covers the parser's rules. A "#" starts a comment, even after a value. Blank lines are
// skipped. Names match in any case, so Effects_Volume and FULLSCREEN both count. Spaces around "="
// and a trailing "\r" are dropped. Both yes and on read as true.
TEST(Settings, GoodLinesSetEveryEntry) {
  std::vector<std::string> warnings;
  Settings s = ParseSettings(
      "# a comment\n"
      "\n"
      "music_volume = 35\n"
      "  Effects_Volume=0   # inline comment\r\n"
      "keep_high_score = yes\n"
      "scale = 3\n"
      "FULLSCREEN = on\n"
      "classic = yes\n"
      "bind_action = K, pad:x\n"
      "bind_up = @W Up pad:lefty-\n"
      "bind_mute = none\n",
      "s.ini", warnings);
  // The message after << is built only when the check fails, that is when warnings is not empty,
  // so front() then names the first warning.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_EQ(s.MusicVolume, 35);
  EXPECT_EQ(s.EffectsVolume, 0);
  EXPECT_TRUE(s.KeepHighScore);
  EXPECT_EQ(s.Scale, 3);
  EXPECT_TRUE(s.Fullscreen);
  EXPECT_TRUE(s.Classic);
  // Binding lists may be split by commas or by spaces: a bare name such as K becomes a Label, and
  // "pad:x" becomes a pad Button.
  EXPECT_EQ(s.Bindings.Of[BindAction], (std::vector<Control>{Control::Label('K'), Control::Button(plat::PadX)}));
  // "@W" gives a Place, plain "Up" a Label, and "pad:lefty-" an Axis whose trailing sign becomes
  // the direction -1.
  EXPECT_EQ(s.Bindings.Of[BindUp], (std::vector<Control>{Control::Place(plat::VK_W), Control::Label(plat::VK_UP),
                                                         Control::Axis(plat::PadLeftY, -1)}));
  // The word none yields an empty list, not a warning.
  EXPECT_TRUE(s.Bindings.Of[BindMute].empty());
  // Untouched entries keep their defaults.
  EXPECT_EQ(s.Bindings.Of[BindLeft], BindingTable::Defaults().Of[BindLeft]);
}

// Nothing in the game acts on Control: the file has no entry for it, and the
// line older files hold is passed over quietly, leaving Control as it was.
TEST(Settings, ControlHasNoEntryAndAnOldLineIsPassedOver) {
  // SettingsText of the defaults writes a bind_shift line but no bind_control line.
  const std::string text = SettingsText(Settings{});
  EXPECT_EQ(text.find("bind_control"), std::string::npos);
  EXPECT_NE(text.find("bind_shift = "), std::string::npos);
  std::vector<std::string> warnings;
  // The old bind_control line adds no warning and leaves Control at its default, while bind_shift
  // = RShift on the next line still takes effect.
  Settings s = ParseSettings("bind_control = F5\nbind_shift = RShift\n", "s.ini", warnings);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_EQ(s.Bindings.Of[BindControl], BindingTable::Defaults().Of[BindControl]);
  EXPECT_NE(s.Bindings.Of[BindShift], BindingTable::Defaults().Of[BindShift]);
}

TEST(Settings, EachBadLineGivesOneWarningAndTheDefault) {
  struct Case {
    const char* line;
    const char* warning;  // the whole line the player reads
  };
  // A pad axis must carry a sign: "pad:leftx" is an unknown name, although the default's
  // "pad:leftx-" is accepted. A control byte in a value is shown as "?" in the warning.
  const Case cases[] = {
      {"music_volume = 101",
       "f.ini:2: music_volume must be a whole number from 0 to 100, not \"101\"; using the "
       "default 100"},
      {"music_volume = -5",
       "f.ini:2: music_volume must be a whole number from 0 to 100, not \"-5\"; using the "
       "default 100"},
      {"effects_volume = loud",
       "f.ini:2: effects_volume must be a whole number from 0 to 100, not \"loud\"; "
       "using the default 100"},
      {"effects_volume =",
       "f.ini:2: effects_volume must be a whole number from 0 to 100, not \"\"; using the "
       "default 100"},
      {"keep_high_score = maybe", "f.ini:2: keep_high_score must be yes or no, not \"maybe\"; using the default no"},
      {"bind_action = Z Zed",
       "f.ini:2: unknown key name \"Zed\" in bind_action; using the default \"Z @Z Space "
       "Return KP_Enter pad:a pad:start\""},
      {"bind_left = pad:leftx",
       "f.ini:2: unknown key name \"pad:leftx\" in bind_left; using the default \"Left "
       "pad:dpleft pad:leftx-\""},
      {"bind_mute =",
       "f.ini:2: bind_mute names no key or pad control (write none for no control); using the "
       "default \"M\""},
      {"scale = 9", "f.ini:2: scale must be auto or a whole number from 1 to 8, not \"9\"; using the default auto"},
      {"scale = 0", "f.ini:2: scale must be auto or a whole number from 1 to 8, not \"0\"; using the default auto"},
      {"fullscreen = sometimes", "f.ini:2: fullscreen must be yes or no, not \"sometimes\"; using the default no"},
      {"classic = 1990", "f.ini:2: classic must be yes or no, not \"1990\"; using the default no"},
      {"volume = 3", "f.ini:2: unknown setting \"volume\"; it is ignored"},
      {"music_volume 30", "f.ini:2: not a \"name = value\" line: \"music_volume 30\"; it is ignored"},
      {"bind_up = \x1b[2J",
       "f.ini:2: unknown key name \"?[2J\" in bind_up; using the default \"Up X @X pad:dpup "
       "pad:lefty- pad:b\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> warnings;
    // The bad line follows a good one that it must not undo.
    Settings s = ParseSettings(std::string("music_volume = 20\n") + c.line + "\n", "f.ini", warnings);
    // One warning per bad line; the good first line adds none.
    ASSERT_EQ(warnings.size(), 1u) << c.line;
    EXPECT_EQ(warnings[0], c.warning);
    const Settings defaults;
    if (std::string(c.line).rfind("music_volume =", 0) == 0) EXPECT_EQ(s.MusicVolume, 100) << c.line;
    else EXPECT_EQ(s.MusicVolume, 20) << c.line;
    EXPECT_EQ(s.EffectsVolume, 100) << c.line;
    EXPECT_FALSE(s.KeepHighScore) << c.line;
    // Scale 0 is how the default auto is held, as the scale warnings' "using the default auto"
    // shows.
    EXPECT_EQ(s.Scale, 0) << c.line;
    EXPECT_FALSE(s.Fullscreen) << c.line;
    EXPECT_FALSE(s.Classic) << c.line;
    // A bad binding line falls back to the whole default list, with nothing from the bad line
    // kept.
    for (int i = 0; i < BoundInputCount; ++i) EXPECT_EQ(s.Bindings.Of[i], defaults.Bindings.Of[i]) << c.line;
  }
}

TEST(Settings, ALaterLineWinsAndOddBytesDoNoHarm) {
  std::vector<std::string> warnings;
  Settings s =
      ParseSettings(std::string("\xEF\xBB\xBFmusic_volume = 10\nmusic_volume=90\n\0\n= 4\n", 43), "f.ini", warnings);
  EXPECT_EQ(s.MusicVolume, 90);
  ASSERT_EQ(warnings.size(), 3u);
  // Given twice is told, with the line that is overruled.
  EXPECT_EQ(warnings[0], "f.ini:2: music_volume is given again (first on line 1); this line wins");
  // The zero byte is printed as "?", as control bytes are elsewhere.
  EXPECT_EQ(warnings[1], "f.ini:3: not a \"name = value\" line: \"?\"; it is ignored");
  EXPECT_EQ(warnings[2], "f.ini:4: unknown setting \"\"; it is ignored");
}

// A file of bad lines is told in its first ten warnings and a count of the
// rest, whatever came before from elsewhere.
TEST(Settings, TenWarningsOfAFileAndACountOfTheRest) {
  // Twenty-five unknown names give 25 warnings for this file. The first ten are kept, and one line
  // counts the other 15. With the earlier entry that makes 1 + 10 + 1 = 12.
  std::string text;
  for (int i = 0; i < 25; ++i) text += "bogus_" + std::to_string(i) + " = 1\n";
  std::vector<std::string> warnings{"an earlier warning"};
  ParseSettings(text, "f.ini", warnings);
  ASSERT_EQ(warnings.size(), 12u);
  // The earlier warning stays first and is not counted against the cap, which applies to this
  // file's warnings only.
  EXPECT_EQ(warnings[0], "an earlier warning");
  EXPECT_EQ(warnings[1], "f.ini:1: unknown setting \"bogus_0\"; it is ignored");
  EXPECT_EQ(warnings[10], "f.ini:10: unknown setting \"bogus_9\"; it is ignored");
  EXPECT_EQ(warnings[11], "f.ini: 15 more warnings not shown");
  // Ten exactly are all shown.
  warnings.clear();
  // Cutting the text before "bogus_10" leaves exactly bogus_0 to bogus_9. That gives ten warnings,
  // and no count line follows them.
  ParseSettings(text.substr(0, text.find("bogus_10")), "f.ini", warnings);
  EXPECT_EQ(warnings.size(), 10u);
}

TEST(Settings, WrittenFileReadsBackTheSameValues) {
  Settings s;
  s.MusicVolume = 7;
  s.EffectsVolume = 65;
  s.KeepHighScore = true;
  s.Scale = 4;
  s.Fullscreen = true;
  s.Classic = true;
  // A path with spaces must come back whole.
  s.Stages = "/home/someone/my packs/night shift";
  std::string bad;
  // The list mixes a place, a label, two pad buttons and an axis with a "+" sign, so each kind of
  // control is written and read back.
  ASSERT_TRUE(ParseBindingList("@Y RCtrl pad:rightshoulder pad:righttrigger+", s.Bindings.Of[BindAction], bad));
  // An empty list must be written so that it reads back empty, not as the default.
  ASSERT_TRUE(ParseBindingList("none", s.Bindings.Of[BindBackdrop], bad));
  std::vector<std::string> warnings;
  Settings back = ParseSettings(SettingsText(s), "w.ini", warnings);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_EQ(back.MusicVolume, 7);
  EXPECT_EQ(back.EffectsVolume, 65);
  EXPECT_TRUE(back.KeepHighScore);
  EXPECT_EQ(back.Scale, 4);
  EXPECT_TRUE(back.Fullscreen);
  EXPECT_TRUE(back.Classic);
  EXPECT_EQ(back.Stages, s.Stages);
  for (int i = 0; i < BoundInputCount; ++i) EXPECT_EQ(back.Bindings.Of[i], s.Bindings.Of[i]);
  // The defaults are written too, not left out.
  EXPECT_NE(SettingsText(Settings{}).find("bind_left = Left pad:dpleft pad:leftx-\n"), std::string::npos);
}

TEST(Settings, MissingFileIsSilentAndAnUnreadableOneIsNot) {
  std::string dir = TempFolder();
  std::vector<std::string> warnings;
  // A file that does not exist gives no warning; the defaults are used.
  LoadSettings(dir + "/none.ini", warnings);
  EXPECT_TRUE(warnings.empty());

  // A folder where the file should be.
  std::filesystem::create_directory(dir + "/folder.ini");
  Settings s = LoadSettings(dir + "/folder.ini", warnings);
  ASSERT_EQ(warnings.size(), 1u);
  // Only the start of the warning and its ending are checked; the system's reason inside the
  // parentheses varies.
  EXPECT_EQ(warnings[0].rfind(dir + "/folder.ini: cannot read the settings (", 0), 0u) << warnings[0];
  EXPECT_NE(warnings[0].find("; using the defaults"), std::string::npos);
  EXPECT_EQ(s.MusicVolume, 100);

  // Far too large to be a settings file.
  warnings.clear();
  {
    std::ofstream big(dir + "/big.ini");
    // 30000 lines of 17 bytes come to 510000 bytes, more than LoadSettings accepts. It reads none
    // of them, so MusicVolume stays at its default 100, not 5.
    for (int i = 0; i < 30000; ++i) big << "music_volume = 5\n";
  }
  s = LoadSettings(dir + "/big.ini", warnings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("too large"), std::string::npos);
  EXPECT_EQ(s.MusicVolume, 100);

  warnings.clear();
  {
    std::ofstream f(dir + "/good.ini");
    f << "effects_volume = 42\nfoo = bar\n";
  }
  s = LoadSettings(dir + "/good.ini", warnings);
  EXPECT_EQ(s.EffectsVolume, 42);
  ASSERT_EQ(warnings.size(), 1u);
  // Line warnings from a loaded file carry its full path as the file name.
  EXPECT_EQ(warnings[0], dir + "/good.ini:2: unknown setting \"foo\"; it is ignored");
  std::filesystem::remove_all(dir);
}

#ifndef _WIN32
// A FIFO where the settings should be would hold the game up before its
// window opens (reading it waits for a writer): it is not read.
TEST(Settings, OnlyARegularFileIsRead) {
  std::string dir = TempFolder();
  const std::string path = dir + "/settings.ini";
  // mkfifo makes a named pipe with owner read and write. If LoadSettings opened it for reading,
  // the test would hang here instead of failing.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  std::vector<std::string> warnings;
  Settings s = LoadSettings(path, warnings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], path + ": cannot read the settings (not a regular file); using the defaults");
  EXPECT_EQ(s.MusicVolume, 100);
  std::filesystem::remove_all(dir);
}
#endif

#ifndef _WIN32
// Absolute values get "/yuzumaru" added after trailing slashes are trimmed. Unset, empty or
// relative values fall back to HOME's .config and .local/share. With no usable HOME the result is
// empty. The last case shows that the config and data folders are decided separately.
TEST(UserFolders, EmptyOrRelativeVariablesCountAsUnset) {
  struct Case {
    const char* config;
    const char* data;
    const char* home;
    const char* wantConfig;
    const char* wantData;
  };
  const Case cases[] = {
      {"/x/conf", "/x/data", "/home/p", "/x/conf/yuzumaru", "/x/data/yuzumaru"},
      {"/x/conf/", "/x/data//", "/home/p", "/x/conf/yuzumaru", "/x/data/yuzumaru"},
      {nullptr, nullptr, "/home/p", "/home/p/.config/yuzumaru", "/home/p/.local/share/yuzumaru"},
      {"", "", "/home/p", "/home/p/.config/yuzumaru", "/home/p/.local/share/yuzumaru"},
      {"rel/conf", "rel", "/home/p", "/home/p/.config/yuzumaru", "/home/p/.local/share/yuzumaru"},
      {"", "", "", "", ""},
      {nullptr, nullptr, nullptr, "", ""},
      {"/c", nullptr, nullptr, "/c/yuzumaru", ""},
  };
  for (const Case& c : cases) {
    // The three variables are held for this iteration by the scoped objects; a nullptr asks for
    // the variable to be unset.
    EnvVar a("XDG_CONFIG_HOME", c.config), b("XDG_DATA_HOME", c.data), h("HOME", c.home);
    EXPECT_EQ(plat::ConfigFolder(), c.wantConfig);
    EXPECT_EQ(plat::DataFolder(), c.wantData);
    // *c.wantConfig is false for the empty string. In that case SettingsPath is empty too;
    // otherwise it is the config folder plus "/settings.ini".
    EXPECT_EQ(SettingsPath(), *c.wantConfig ? std::string(c.wantConfig) + "/settings.ini" : "");
  }
}
#endif

// Each system's custom from a given environment: the same table runs on
// Linux and on Windows.
TEST(UserFolders, EachSystemHasItsOwnCustom) {
  using plat::FolderCustom;
  using Variables = std::map<std::string, std::string>;
  struct Case {
    FolderCustom custom;
    Variables variables;
    const char* config;
    const char* data;
  };
  const char* roaming = "C:/Users/Aoi/AppData/Roaming/yuzumaru";
  const char* local = "C:/Users/Aoi/AppData/Local/yuzumaru";
  // On Windows, backslashes become "/" and trailing separators are dropped. A drive root such as
  // "E:\\" gives "E:/yuzumaru". A UNC share keeps its leading "//". A data folder taken from
  // USERPROFILE adds AppData/Local. For Xdg, "C:\\conf" is not absolute, and "/" or "///" give
  // "/yuzumaru".
  const Case cases[] = {
      {FolderCustom::Windows,
       {{"APPDATA", "C:\\Users\\Aoi\\AppData\\Roaming"},
        {"LOCALAPPDATA", "C:\\Users\\Aoi\\AppData\\Local"},
        {"USERPROFILE", "C:\\Users\\Other"}},
       roaming,
       local},
      // Separators at the end, of either kind; a drive's root.
      {FolderCustom::Windows,
       {{"APPDATA", "D:\\roam\\"}, {"LOCALAPPDATA", "d:/local//"}},
       "D:/roam/yuzumaru",
       "d:/local/yuzumaru"},
      {FolderCustom::Windows, {{"APPDATA", "E:\\"}, {"LOCALAPPDATA", "E:/"}}, "E:/yuzumaru", "E:/yuzumaru"},
      // Unset, empty, relative to a drive's current folder or to the current
      // drive: the profile's own folders stand in.
      {FolderCustom::Windows, {{"LOCALAPPDATA", ""}, {"USERPROFILE", "C:\\Users\\Aoi\\"}}, roaming, local},
      {FolderCustom::Windows,
       {{"APPDATA", "C:roam"}, {"LOCALAPPDATA", "\\local"}, {"USERPROFILE", "C:\\Users\\Aoi"}},
       roaming,
       local},
      // A profile on a share.
      {FolderCustom::Windows,
       {{"APPDATA", "\\\\srv\\profiles\\aoi"}, {"USERPROFILE", "\\\\srv\\home\\aoi"}},
       "//srv/profiles/aoi/yuzumaru",
       "//srv/home/aoi/AppData/Local/yuzumaru"},
      // The other system's variables do not count.
      {FolderCustom::Windows,
       {{"XDG_CONFIG_HOME", "/x/conf"}, {"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/p"}, {"USERPROFILE", "Aoi"}},
       "",
       ""},
      {FolderCustom::Xdg,
       {{"APPDATA", "C:\\roam"}, {"LOCALAPPDATA", "C:\\local"}, {"USERPROFILE", "C:\\Users\\Aoi"}, {"HOME", "/home/p"}},
       "/home/p/.config/yuzumaru",
       "/home/p/.local/share/yuzumaru"},
      {FolderCustom::Xdg, {{"XDG_CONFIG_HOME", "C:\\conf"}, {"HOME", "C:\\Users\\Aoi"}}, "", ""},
      {FolderCustom::Xdg, {{"XDG_CONFIG_HOME", "/"}, {"XDG_DATA_HOME", "///"}}, "/yuzumaru", "/yuzumaru"},
  };
  // n numbers the cases in failure messages, since the cases carry no names.
  int n = 0;
  for (const Case& c : cases) {
    // The lambda stands in for the environment, so both customs run on any system. Names missing
    // from the case's map come back as nullptr, which UserFolder treats as unset.
    auto lookup = [&](const char* name) -> const char* {
      auto it = c.variables.find(name);
      return it == c.variables.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(plat::UserFolder(c.custom, plat::UserFolderKind::Config, lookup), c.config) << "case " << n;
    EXPECT_EQ(plat::UserFolder(c.custom, plat::UserFolderKind::Data, lookup), c.data) << "case " << n;
    ++n;
  }
  // The reason names the variables tried for each kind of folder.
  EXPECT_EQ(plat::NoUserFolderReason(FolderCustom::Windows, plat::UserFolderKind::Config),
            "neither APPDATA nor USERPROFILE is set");
  EXPECT_EQ(plat::NoUserFolderReason(FolderCustom::Windows, plat::UserFolderKind::Data),
            "neither LOCALAPPDATA nor USERPROFILE is set");
}

// The settings, the kept high score and the screenshots follow this system's
// variables.
TEST(UserFolders, TheGamesFilesFollowThisSystemsVariables) {
#ifdef _WIN32
  // The trailing separator on the data variable must be dropped before "/yuzumaru" is added.
  EnvVar config("APPDATA", "C:\\roam"), data("LOCALAPPDATA", "C:\\local\\");
  const std::string c = "C:/roam/yuzumaru", d = "C:/local/yuzumaru";
#else
  EnvVar config("XDG_CONFIG_HOME", "/x/conf"), data("XDG_DATA_HOME", "/x/data/");
  const std::string c = "/x/conf/yuzumaru", d = "/x/data/yuzumaru";
#endif
  // Settings live in the config folder. The high score and the screenshots folder live in the data
  // folder.
  EXPECT_EQ(SettingsPath(), c + "/settings.ini");
  EXPECT_EQ(HighScorePath(), d + "/highscore");
  EXPECT_EQ(plat::ScreenshotFolder(), d + "/screenshots");
}

}  // namespace
