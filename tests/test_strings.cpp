// One Trim and one Lower for every reader of a text file. Each reader had
// its own, each taking other blanks (settings.ini: space, tab, CR, LF, FF,
// VT; its rewriting on save: space, tab, CR; pack.ini: space, tab, CR, LF;
// stage texts: the C library's isspace): every one of them still takes all
// the blanks it took, and now the same ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Strings.h"
#include "shell/Settings.h"
#include "shell/SettingsEdit.h"
#include "shell/StageEditor.h"
#include "shell/StagePack.h"
#include "stage/StageSource.h"

namespace {

// Every blank a line can hold (a line feed ends it).
const std::vector<std::string> kBlanks = {" ", "\t", "\r", "\f", "\v", " \t\v\f\r"};
const std::string kNbsp = "\xC2\xA0", kBom = "\xEF\xBB\xBF", kAUmlaut = "\xC3\x84";

}  // namespace

TEST(Strings, TrimTakesTheBlanksOffBothEndsAndNothingElse) {
  const struct {
    std::string in, trimmed, right;
  } cases[] = {
      {"", "", ""},
      {" \t\n\v\f\r", "", ""},
      {"a", "a", "a"},
      {"  a b  ", "a b", "  a b"},
      {"\ta\tb\t", "a\tb", "\ta\tb"},
      {"\r\na\r\n", "a", "\r\na"},
      {"\va\f", "a", "\va"},
      // Not blanks: a no-break space, a byte-order mark, a NUL.
      {kNbsp + "a" + kNbsp, kNbsp + "a" + kNbsp, kNbsp + "a" + kNbsp},
      {kBom + "a ", kBom + "a", kBom + "a"},
      {std::string(" a\0 ", 4), std::string("a\0", 2), std::string(" a\0", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::Trim(c.in), c.trimmed) << '"' << c.in << '"';
    EXPECT_EQ(plat::TrimRight(c.in), c.right) << '"' << c.in << '"';
  }
}

TEST(Strings, LowerMakesOnlyAToZSmall) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"Music_Volume", "music_volume"},
      {"AUTO", "auto"},
      {"@Z[]`{", "@z[]`{"},
      {kAUmlaut + "B", kAUmlaut + "b"},  // Ä stays as it is
      {"yes", "yes"},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::Lower(c.in), c.out) << c.in;
}

TEST(Strings, EveryReaderTakesEveryBlankAroundNamesAndValues) {
  for (const std::string& b : kBlanks) {
    SCOPED_TRACE(testing::Message() << "blank " << testing::PrintToString(b));
    // settings.ini, read
    std::vector<std::string> warnings;
    const Settings read = ParseSettings(
        b + "Music_Volume" + b + "=" + b + "35" + b + "\n" + b + "classic" + b + "=" + b + "YES" + b + "\n",
        "settings.ini", warnings);
    EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? "" : warnings[0]);
    EXPECT_EQ(read.MusicVolume, 35);
    EXPECT_TRUE(read.Classic);

    // settings.ini, rewritten: the entry's own line changes, none is added.
    Settings changed = read;
    changed.MusicVolume = 70;
    const std::string old = b + "Music_Volume" + b + "= 35\n";
    const std::string now = UpdateSettingsText(old, changed, &read);
    EXPECT_NE(now.find("music_volume = 70"), std::string::npos) << now;
    EXPECT_EQ(now.find("Set on the options screen"), std::string::npos) << now;

    // pack.ini
    StagePack pack;
    pack.Files.resize(2);
    pack.Titles.resize(2);
    std::string error;
    ASSERT_TRUE(
        ParsePackIni(b + "name" + b + "=" + b + "Night" + b + "\n" + b + "stage2" + b + "=" + b + "Roof" + b + "\n",
                     "pack.ini", pack, error))
        << error;
    EXPECT_EQ(pack.Name, "Night");
    EXPECT_EQ(pack.Titles[1], "Roof");

    // A stage text with the blank at the end of every line.
    std::string text;
    ASSERT_TRUE(stagetool::FormatText(StageEditor::EmptyStage(), text));
    std::string padded;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      padded += text.substr(at, end - at) + b + "\n";
    }
    stagetool::Stage stage;
    std::vector<std::string> errors;
    EXPECT_TRUE(stagetool::ParseText(padded, stage, errors)) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(stagetool::Encode(stage), stagetool::Encode(StageEditor::EmptyStage()));
  }
}
