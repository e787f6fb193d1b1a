// The command line: what each option sets, that a later option wins and an
// unset one leaves a value read earlier (a settings file) alone, and the one
// line that names a bad option or value.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/CommandLine.h"
#include "support/ShippedFiles.h"

namespace {

// Each row of the table parses args into a fresh Options. The display and scale are compared only
// when the expected action is Run, and error is looked for as a substring only when it is Error.
struct LineCase {
  const char* name;
  std::vector<std::string> args;
  CommandLineAction action;
  DisplayMode display;
  int scale;
  std::string error;  // a part of the message that must be there
};

// Lets googletest print a failing parameter by its name rather than as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class CommandLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTable, SetsWhatItNamesOrNamesWhatIsWrong) {
  const LineCase& c = GetParam();
  Options o;
  CommandLineResult r = ParseCommandLine(c.args, o);
  EXPECT_EQ(r.Action, c.action);
  if (c.action == CommandLineAction::Error) {
    EXPECT_NE(r.Error.find(c.error), std::string::npos) << r.Error;
    // An error message must be a single line with no newline anywhere in it.
    EXPECT_EQ(r.Error.find('\n'), std::string::npos) << "one line: " << r.Error;
  } else {
    EXPECT_EQ(r.Error, "");
  }
  // For Help, Version and Error rows the display and scale fields are not compared, so their
  // values there carry no meaning.
  if (c.action == CommandLineAction::Run) {
    EXPECT_EQ(o.Display, c.display);
    EXPECT_EQ(o.Scale, c.scale);
  }
}

using A = CommandLineAction;
using D = DisplayMode;
// A fresh Options is expected to hold D::Default and scale 0. Scale must be a whole number from 1
// to 8, and an empty value, a trailing letter, a sign or a value too large for any integer are all
// refused. Help wins over a bad option that follows it.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTable,
    ::testing::Values(
        LineCase{"nothing", {}, A::Run, D::Default, 0, ""}, LineCase{"help", {"--help"}, A::Help, D::Default, 0, ""},
        LineCase{"help_wins_over_a_bad_option_after_it", {"--help", "--bogus"}, A::Help, D::Default, 0, ""},
        LineCase{"version", {"--version"}, A::Version, D::Default, 0, ""},
        LineCase{"fullscreen", {"--fullscreen"}, A::Run, D::Fullscreen, 0, ""},
        LineCase{"window", {"--window"}, A::Run, D::Window, 0, ""},
        LineCase{"the_last_display_wins", {"--fullscreen", "--window"}, A::Run, D::Window, 0, ""},
        LineCase{"scale_2", {"--scale", "2"}, A::Run, D::Default, 2, ""},
        LineCase{"scale_with_equals", {"--scale=8"}, A::Run, D::Default, 8, ""},
        LineCase{"scale_1_fullscreen", {"--scale", "1", "--fullscreen"}, A::Run, D::Fullscreen, 1, ""},
        LineCase{
            "scale_0", {"--scale", "0"}, A::Error, D::Default, 0, "--scale needs a whole number from 1 to 8, not '0'"},
        LineCase{"scale_9", {"--scale", "9"}, A::Error, D::Default, 0, "not '9'"},
        LineCase{"scale_not_a_number", {"--scale", "2x"}, A::Error, D::Default, 0, "not '2x'"},
        LineCase{"scale_negative", {"--scale", "-1"}, A::Error, D::Default, 0, "not '-1'"},
        LineCase{"scale_huge", {"--scale", "99999999999999999999"}, A::Error, D::Default, 0, "--scale"},
        LineCase{"scale_missing_value", {"--scale"}, A::Error, D::Default, 0, "--scale needs a value"},
        LineCase{"scale_empty_value", {"--scale="}, A::Error, D::Default, 0, "not ''"},
        LineCase{"unknown_option", {"--bogus"}, A::Error, D::Default, 0, "unknown option '--bogus'"},
        LineCase{"unknown_short_option", {"-x"}, A::Error, D::Default, 0, "unknown option '-x'"},
        LineCase{"unknown_option_after_good_ones",
                 {"--window", "--frobnicate=3"},
                 A::Error,
                 D::Default,
                 0,
                 "unknown option '--frobnicate'"},
        LineCase{"a_plain_word", {"stage1"}, A::Error, D::Default, 0, "unexpected argument 'stage1'"},
        LineCase{"flag_with_a_value", {"--fullscreen=yes"}, A::Error, D::Default, 0, "--fullscreen takes no value"},
        LineCase{"data_not_a_folder",
                 {"--data", "/no/such/folder"},
                 A::Error,
                 D::Default,
                 0,
                 "--data '/no/such/folder' is not a folder"},
        LineCase{"data_missing_value", {"--data"}, A::Error, D::Default, 0, "--data needs a value (DIR)"}));

TEST(CommandLine, LeavesWhatItDoesNotNameAsItWas) {
  // A settings file read first said fullscreen at scale 3; the line changes
  // only the scale.
  Options o;
  // These three values stand for what a settings file set before the command line was parsed.
  o.Display = DisplayMode::Fullscreen;
  o.Scale = 3;
  o.DataDir = "/somewhere";
  ASSERT_EQ(ParseCommandLine({"--scale", "2"}, o).Action, CommandLineAction::Run);
  EXPECT_EQ(o.Display, DisplayMode::Fullscreen);
  EXPECT_EQ(o.Scale, 2);
  EXPECT_EQ(o.DataDir, "/somewhere");
}

TEST(CommandLine, ClassicTurnsTheOverlaysOffAndTakesNoValue) {
  Options o;
  EXPECT_FALSE(o.Classic);
  ASSERT_EQ(ParseCommandLine({"--scale", "2", "--classic"}, o).Action, CommandLineAction::Run);
  EXPECT_TRUE(o.Classic);
  EXPECT_EQ(o.Scale, 2);
  Options bad;
  CommandLineResult r = ParseCommandLine({"--classic=no"}, bad);
  EXPECT_EQ(r.Action, CommandLineAction::Error);
  EXPECT_EQ(r.Error, "--classic takes no value");
  // A refused option leaves the flag it names unset.
  EXPECT_FALSE(bad.Classic);
}

TEST(CommandLine, DataNamesAnExistingFolder) {
  Options o;
  // YZ_DATA_DIR names a folder that exists. The folder is stored exactly as given here, with no
  // change of form.
  ASSERT_EQ(ParseCommandLine({"--data", YZ_DATA_DIR}, o).Action, CommandLineAction::Run);
  EXPECT_EQ(o.DataDir, YZ_DATA_DIR);
}

TEST(CommandLine, HelpListsEveryOptionAndTheKeys) {
  // Each option, and each key in the keys section, must appear somewhere in the help text.
  const std::string help = HelpText();
  for (const char* want :
       {"usage: yuzumaru", "--help", "--version", "--fullscreen", "--window", "--scale N", "--data DIR", "--classic",
        "Keys:", "Left, Right", "Up, X", "Z, Space", "Escape", "F9", "P, Pause", "Alt+Enter, F11", "F1"})
    EXPECT_NE(help.find(want), std::string::npos) << want;
}

// The manual page is written by hand: every option --help lists is in it,
// so that the two cannot drift apart unseen.
TEST(CommandLine, TheManualPageHasEveryOptionOfHelp) {
  // An empty page means the file could not be read, which would make every check below pass
  // without meaning anything.
  const std::string page = yztest::ReadText(std::string(YZ_SOURCE_DIR) + "/packaging/linux/yuzumaru.6");
  ASSERT_FALSE(page.empty());
  const std::string help = HelpText();
  int options = 0;
  // Each option line in the help begins with a newline, two spaces and "--". Position at + 3 is
  // the first '-', and the option name ends at the next space or newline, so "--scale N" yields
  // "--scale".
  for (size_t at = help.find("\n  --"); at != std::string::npos; at = help.find("\n  --", at + 1)) {
    const size_t end = help.find_first_of(" \n", at + 3);
    std::string roff;  // --write-settings is \-\-write\-settings in the page
    // The man page source writes every hyphen as \-, so "--scale" is searched for as \-\-scale.
    for (char c : help.substr(at + 3, end - at - 3)) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find(roff), std::string::npos) << roff;
    ++options;
  }
  // At least ten option lines must be found. If the help layout changed so that the loop matched
  // nothing, this check is what would fail.
  EXPECT_GE(options, 10);
}

TEST(CommandLine, VersionNamesTheProgramAndARelease) {
  const std::string v = VersionText();
  // rfind with position 0 succeeds only at the start of the string, so the text must begin with
  // "yuzumaru ".
  EXPECT_EQ(v.rfind("yuzumaru ", 0), 0u) << v;
  EXPECT_NE(v, "yuzumaru unknown");
}

TEST(CommandLine, WriteSettingsKeepsTheOtherOptions) {
  Options o;
  o.Scale = 2;  // from the settings file
  CommandLineResult r = ParseCommandLine({"--fullscreen", "--write-settings"}, o);
  EXPECT_EQ(r.Action, CommandLineAction::Run);
  EXPECT_TRUE(o.WriteSettings);
  EXPECT_EQ(o.Display, DisplayMode::Fullscreen);
  EXPECT_EQ(o.Scale, 2);
  // --write-settings, like the other flags, takes no value.
  EXPECT_EQ(ParseCommandLine({"--write-settings=x"}, o).Action, CommandLineAction::Error);
  EXPECT_NE(HelpText().find("--write-settings"), std::string::npos);
}

}  // namespace

TEST(CommandLine, DemoOptionsAndThePracticeStart) {
  Options o;
  ASSERT_EQ(ParseCommandLine({"--stage", "5", "--record", "rel/game.demo"}, o).Action, CommandLineAction::Run);
  EXPECT_EQ(o.PracticeStage, 5);
  // Kept absolute: the game moves into its data folder before it writes.
  // (Paths compare name by name: Windows writes them with '\\'.)
  namespace fs = std::filesystem;
  // The relative "rel/game.demo" is expected to come back joined to the current directory.
  EXPECT_EQ(fs::path(o.RecordDemo), fs::current_path() / "rel" / "game.demo");
#ifdef _WIN32
  // The paths are absolute on each system, so they come back unchanged.
  const std::string a = "C:/x/a.demo", b = "C:/x/b.demo";
#else
  const std::string a = "/x/a.demo", b = "/x/b.demo";
#endif
  Options p;
  ASSERT_EQ(ParseCommandLine({"--playdemo=" + a}, p).Action, CommandLineAction::Run);
  EXPECT_EQ(fs::path(p.PlayDemo), fs::path(a));
  Options t;
  ASSERT_EQ(ParseCommandLine({"--timedemo", b}, t).Action, CommandLineAction::Run);
  EXPECT_EQ(fs::path(t.TimeDemo), fs::path(b));

  // The bad lines cover stage numbers outside 1 to 99 and malformed stage numbers, an empty record
  // name, two demo options at once, and --stage combined with a playback option in either order.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } bad[] = {
      {{"--stage", "0"}, "--stage needs a stage number from 1 to 99, not '0'"},
      {{"--stage", "100"}, "not '100'"},
      {{"--stage", "1x"}, "not '1x'"},
      {{"--stage", "-3"}, "not '-3'"},
      {{"--stage"}, "--stage needs a value"},
      {{"--record", ""}, "--record needs a file name"},
      {{"--record", "a.demo", "--playdemo", "b.demo"}, "go one at a time"},
      {{"--playdemo", "a.demo", "--timedemo", "b.demo"}, "go one at a time"},
      {{"--stage", "3", "--playdemo", "a.demo"}, "the demo says where it starts"},
      {{"--timedemo", "a.demo", "--stage", "3"}, "the demo says where it starts"},
  };
  for (const auto& c : bad) {
    Options q;
    CommandLineResult r = ParseCommandLine(c.args, q);
    EXPECT_EQ(r.Action, CommandLineAction::Error) << c.error;
    EXPECT_NE(r.Error.find(c.error), std::string::npos) << r.Error;
  }
  const std::string help = HelpText();
  for (const char* line : {"--record FILE", "--playdemo FILE", "--timedemo FILE", "--stage N", "F12"})
    EXPECT_NE(help.find(line), std::string::npos) << line;
}

// --stages names a folder (kept absolute, as the game moves into its data
// folder); --edit takes a stage file or nothing, and only then a next
// argument that is not an option.
TEST(CommandLine, StagesAndEditWithOrWithoutAFile) {
  namespace fs = std::filesystem;
  const fs::path here = fs::current_path();
  struct Case {
    std::vector<std::string> args;
    bool edit;
    std::string editFile;  // relative to here; "" for none
    std::string stages;    // relative to here; "" for none
    const char* error;     // nullptr when the line is good
  };
  // A next argument that starts with "-" is not taken as the file. A second bare --edit clears the
  // file given to an earlier one. A --edit combined with a demo, or a second plain word, is an
  // error.
  const Case cases[] = {
      {{"--edit"}, true, "", "", nullptr},
      {{"--edit", "my.txt"}, true, "my.txt", "", nullptr},
      {{"--edit=my.txt"}, true, "my.txt", "", nullptr},
      {{"--edit", "--window"}, true, "", "", nullptr},
      {{"--edit", "a.txt", "--edit"}, true, "", "", nullptr},
      {{"--stages", "."}, false, "", ".", nullptr},
      {{"--edit", "--stages", "."}, true, "", ".", nullptr},
      {{"--stages", "/no/such/folder"}, false, "", "", "--stages '/no/such/folder' is not a folder"},
      {{"--stages"}, false, "", "", "--stages needs a value (DIR)"},
      {{"--edit", "--playdemo", "a.demo"}, false, "", "", "--edit does not go with a demo"},
      {{"--edit", "a.txt", "b.txt"}, false, "", "", "unexpected argument 'b.txt'"},
  };
  for (const Case& c : cases) {
    Options o;
    const CommandLineResult r = ParseCommandLine(c.args, o);
    // The case is labelled in messages by its first two arguments.
    const std::string line = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
    if (c.error) {
      EXPECT_EQ(r.Action, CommandLineAction::Error) << line;
      EXPECT_NE(r.Error.find(c.error), std::string::npos) << r.Error;
      continue;
    }
    ASSERT_EQ(r.Action, CommandLineAction::Run) << line << ": " << r.Error;
    EXPECT_EQ(o.Edit, c.edit) << line;
    // A given edit file is expected to come back absolute against the current directory, while
    // none stays empty.
    EXPECT_EQ(o.EditFile.empty() ? fs::path() : fs::path(o.EditFile),
              c.editFile.empty() ? fs::path() : here / c.editFile)
        << line;
    // The same folder, however the system spells it (a trailing separator).
    EXPECT_EQ(o.Stages.empty(), c.stages.empty()) << line;
    if (!c.stages.empty()) {
      EXPECT_TRUE(fs::path(o.Stages).is_absolute()) << o.Stages;
      // equivalent() compares the file system entries themselves, so a trailing separator or
      // another spelling of the same folder still matches. Both paths must exist for it to work.
      EXPECT_TRUE(fs::equivalent(o.Stages, here / c.stages)) << line << ": " << o.Stages;
    }
  }
}
