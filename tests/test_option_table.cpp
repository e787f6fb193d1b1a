// The table of options holds for every row, so that a new row needs no test
// of its reading: each entry reads back what the file writes, keeps its
// default on a bad value and says so, each flag sets its entry over what the
// file said, `--help` lists each flag, and the README's settings table
// describes each entry as the table does.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "shell/CommandLine.h"
#include "shell/Settings.h"
#include "shell/SettingsEdit.h"
#include "support/ShippedFiles.h"

namespace {

bool HasValue(const OptionRow& row) { return row.Type != OptionType::Command; }

// A value of the row other than its default, inside its range.
int OtherThanDefault(const OptionRow& row) {
  if (row.Type == OptionType::YesNo) return !row.Default;
  return row.Default == row.Max ? row.Min : row.Max;
}

std::string Name(const OptionRow& row) { return row.Entry ? row.Entry : row.Flag ? row.Flag : "?"; }

TEST(OptionTable, RowsAreWhole) {
  std::set<std::string> entries, flags;
  for (const OptionRow& row : OptionRows) {
    SCOPED_TRACE(Name(row));
    EXPECT_TRUE(row.Entry || row.Flag) << "a row the player cannot reach";
    if (row.Entry) {
      EXPECT_TRUE(entries.insert(row.Entry).second) << "entry given twice";
      EXPECT_TRUE(HasValue(row)) << "an entry needs a type";
      EXPECT_EQ(std::string(row.Entry).rfind("bind_", 0), std::string::npos) << "bind_ names are the bindings'";
    }
    if (row.Flag) {
      EXPECT_TRUE(flags.insert(row.Flag).second) << "flag given twice";
      EXPECT_EQ(std::string(row.Flag).rfind("--", 0), 0u);
      EXPECT_STRNE(row.Help, "") << "--help needs a line";
    }
    if (row.Type == OptionType::Command) {
      EXPECT_TRUE(row.Apply || row.Action != CommandLineAction::Run) << "a flag that does nothing";
    }
    if (row.Type == OptionType::YesNo) {
      EXPECT_NE(row.YesNo, nullptr);
      EXPECT_TRUE(row.Default == 0 || row.Default == 1);
      EXPECT_EQ(row.ValueName, nullptr) << "a yes/no flag says yes by itself";
    }
    if (row.Type == OptionType::Number) {
      EXPECT_NE(row.Number, nullptr);
      EXPECT_LE(row.Min, row.Max);
      EXPECT_TRUE((row.Default >= row.Min && row.Default <= row.Max) || (row.Default == 0 && row.Auto));
      // A number with words says its first word by its flag, the second by
      // the no- form ("--pad-swap", "--no-pad-swap"); others take a number.
      if (row.Flag && row.Words) {
        EXPECT_EQ(row.ValueName, nullptr);
      }
      if (row.Flag && !row.Words) {
        EXPECT_NE(row.ValueName, nullptr) << "a number flag takes its number";
      }
      if (row.Words) {
        EXPECT_EQ(row.Max, row.Min + 1) << "the words say yes and no";
      }
    }
    // Every comment line is a comment, or the written file would not read back.
    const std::string comment = row.Comment;
    if (!comment.empty()) {
      EXPECT_EQ(comment.back(), '\n');
    }
    for (size_t at = 0; at < comment.size(); at = comment.find('\n', at) + 1)
      EXPECT_EQ(comment.compare(at, 2, "# "), 0) << comment.substr(at);
  }
}

TEST(OptionTable, EveryEntryReadsBackWhatTheFileWrites) {
  for (const OptionRow& row : OptionRows) {
    if (!row.Entry || row.Type == OptionType::Text) continue;  // below
    SCOPED_TRACE(row.Entry);
    const Settings defaults;
    EXPECT_EQ(OptionValue(defaults, row), row.Default);
    for (int value : {OtherThanDefault(row), row.Default}) {
      Settings s;
      SetOptionValue(s, row, value);
      std::vector<std::string> warnings;
      const Settings back = ParseSettings(SettingsText(s), "w.ini", warnings);
      EXPECT_TRUE(warnings.empty()) << warnings.front();
      EXPECT_EQ(OptionValue(back, row), value);
      // A player's own file gets the new value in its line, and keeps the rest.
      const std::string own = "# mine\n" + std::string(row.Entry) + " = " + OptionValueText(row, row.Default) + "\n";
      const std::string updated = UpdateSettingsText(own, s);
      EXPECT_EQ(updated.rfind("# mine\n" + std::string(row.Entry) + " = " + OptionValueText(row, value) + "\n", 0), 0u)
          << updated;
      EXPECT_EQ(OptionValue(ParseSettings(updated, "u.ini", warnings), row), value);
      EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
  }
}

TEST(OptionTable, ABadValueOfEveryEntryKeepsTheDefaultAndSaysWhatItMayBe) {
  for (const OptionRow& row : OptionRows) {
    if (!row.Entry || row.Type == OptionType::Text) continue;  // any text is a value
    SCOPED_TRACE(row.Entry);
    const std::string tooBig = row.Type == OptionType::Number ? std::to_string(row.Max + 1) : "maybe";
    for (const std::string& bad : {tooBig, std::string("x"), std::string("")}) {
      std::vector<std::string> warnings;
      const std::string text = std::string(row.Entry) + " = " + OptionValueText(row, OtherThanDefault(row)) + "\n" +
                               row.Entry + " = " + bad + "\n";
      const Settings s = ParseSettings(text, "b.ini", warnings);
      EXPECT_EQ(OptionValue(s, row), row.Default) << bad;
      ASSERT_EQ(warnings.size(), 1u) << bad;
      EXPECT_EQ(warnings[0],
                "b.ini:2: " + std::string(row.Entry) + " must be " +
                    (row.Type == OptionType::YesNo ? "yes or no"
                     : row.Words                   ? std::string(row.Auto) + ", " + row.Words[0] + " or " + row.Words[1]
                     : row.Auto ? std::string(row.Auto) + " or a whole number from " + std::to_string(row.Min) +
                                      " to " + std::to_string(row.Max)
                                : "a whole number from " + std::to_string(row.Min) + " to " + std::to_string(row.Max)) +
                    ", not \"" + bad + "\"; using the default " + OptionValueText(row, row.Default));
    }
  }
}

// A yes/no flag says yes and its no- form no, each over what the file said,
// the last on the line winning; a no- form of anything else is unknown.
TEST(OptionTable, EveryYesNoFlagSaysEitherWay) {
  int yesNo = 0;
  for (const OptionRow& row : OptionRows) {
    if (!row.Flag) continue;
    SCOPED_TRACE(row.Flag);
    const std::string no = "--no-" + std::string(row.Flag + 2);
    if (row.Type != OptionType::YesNo && !row.Words) {
      Options o;
      EXPECT_EQ(ParseCommandLine({no}, o).Action, CommandLineAction::Error);
      continue;
    }
    ++yesNo;
    // A number with words: its first is yes, its second no.
    const int yes = row.Words ? row.Min : 1, notSo = row.Words ? row.Min + 1 : 0;
    for (int file : {notSo, yes}) {
      Settings s;
      SetOptionValue(s, row, file);
      Options o(s);
      ASSERT_EQ(ParseCommandLine({no}, o).Action, CommandLineAction::Run);
      EXPECT_EQ(OptionValue(o, row), notSo);
      ASSERT_EQ(ParseCommandLine({no, row.Flag}, o).Action, CommandLineAction::Run);
      EXPECT_EQ(OptionValue(o, row), yes);
      ASSERT_EQ(ParseCommandLine({row.Flag, no}, o).Action, CommandLineAction::Run);
      EXPECT_EQ(OptionValue(o, row), notSo);
    }
    Options o;
    EXPECT_EQ(ParseCommandLine({no + "=yes"}, o).Error, no + " takes no value");
    EXPECT_NE(HelpText().find(no), std::string::npos) << "--help names the no- form";
  }
  EXPECT_GE(yesNo, 1);
}

TEST(OptionTable, EveryFlagOfAnEntryWinsOverTheFileAndLeavesTheOthers) {
  for (const OptionRow& row : OptionRows) {
    if (!row.Entry || !row.Flag || row.Type == OptionType::Text) continue;  // below
    SCOPED_TRACE(row.Flag);
    // The file said the default of this entry and something else of every other.
    Settings file;
    for (const OptionRow& other : OptionRows)
      if (other.Entry && &other != &row) SetOptionValue(file, other, OtherThanDefault(other));
    Options o(file);
    const int want = row.Type == OptionType::YesNo ? 1 : row.Words ? row.Min : OtherThanDefault(row);
    std::vector<std::string> args = {row.Flag};
    if (row.ValueName) args.push_back(std::to_string(want));
    ASSERT_EQ(ParseCommandLine(args, o).Action, CommandLineAction::Run);
    EXPECT_EQ(OptionValue(o, row), want);
    for (const OptionRow& other : OptionRows) {
      if (other.Entry && &other != &row) {
        EXPECT_EQ(OptionValue(o, other), OptionValue(file, other)) << other.Entry;
      }
    }
    // What --write-settings writes is the merge.
    std::vector<std::string> warnings;
    EXPECT_EQ(OptionValue(ParseSettings(SettingsText(o), "m.ini", warnings), row), want);
    if (row.Type == OptionType::Number && row.ValueName) {
      Options bad(file);
      const CommandLineResult r = ParseCommandLine({row.Flag, std::to_string(row.Max + 1)}, bad);
      EXPECT_EQ(r.Action, CommandLineAction::Error);
      EXPECT_EQ(r.Error, std::string(row.Flag) + " needs a whole number from " + std::to_string(row.Min) + " to " +
                             std::to_string(row.Max) + ", not '" + std::to_string(row.Max + 1) + "'");
      EXPECT_EQ(OptionValue(bad, row), OptionValue(file, row));
    }
  }
}

// A text entry (a folder) reads back as written, in a fresh file and in the
// player's own; its flag takes a folder that exists, kept absolute, and wins
// over the file; anything else on the line is an error that keeps the file's.
TEST(OptionTable, EveryTextEntryReadsBackAndItsFlagTakesAFolder) {
  const std::string folder = std::filesystem::absolute(std::string(YZ_SOURCE_DIR) + "/data").string();
  for (const OptionRow& row : OptionRows) {
    if (row.Type != OptionType::Text) continue;
    SCOPED_TRACE(row.Entry);
    ASSERT_NE(row.Entry, nullptr);
    EXPECT_EQ(Settings().*row.Text, "");
    Settings s;
    s.*row.Text = "my packs/first";
    std::vector<std::string> warnings;
    EXPECT_EQ(ParseSettings(SettingsText(s), "t.ini", warnings).*row.Text, "my packs/first");
    const std::string updated = UpdateSettingsText("# mine\n" + std::string(row.Entry) + " = \n", s);
    EXPECT_EQ(updated.rfind("# mine\n" + std::string(row.Entry) + " = my packs/first\n", 0), 0u) << updated;
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    if (!row.Flag) continue;
    Options o(s);
    ASSERT_EQ(ParseCommandLine({row.Flag, std::string(YZ_SOURCE_DIR) + "/data/../data"}, o).Action,
              CommandLineAction::Run);
    EXPECT_EQ(std::filesystem::path(o.*row.Text),
              std::filesystem::absolute(std::string(YZ_SOURCE_DIR) + "/data/../data"));
    EXPECT_EQ(ParseSettings(SettingsText(o), "m.ini", warnings).*row.Text, o.*row.Text);
    Options bad(s);
    const CommandLineResult r = ParseCommandLine({row.Flag, folder + "/no such folder"}, bad);
    EXPECT_EQ(r.Action, CommandLineAction::Error);
    EXPECT_EQ(bad.*row.Text, "my packs/first");
  }
}

TEST(OptionTable, HelpListsEveryFlagOnceWithWhatItTakes) {
  const std::string help = HelpText();
  for (const OptionRow& row : OptionRows) {
    if (!row.Flag) continue;
    const std::string line =
        "\n  " + std::string(row.Flag) + (row.ValueName ? std::string(" ") + row.ValueName : std::string()) + " ";
    const size_t at = help.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_EQ(help.find(line, at + 1), std::string::npos) << line;
    EXPECT_NE(help.find(row.Help, at), std::string::npos) << row.Flag;
  }
}

// The README's settings table: "| `a`, `b` | values | default |".
struct ReadmeRow {
  std::vector<std::string> Names;
  std::string Values, Default;
};

std::vector<ReadmeRow> ReadmeSettings() {
  const std::string text = yztest::ReadText(std::string(YZ_SOURCE_DIR) + "/README.md");
  std::vector<ReadmeRow> rows;
  size_t at = text.find("\n| entry | values | default |\n");
  if (at == std::string::npos) return rows;
  at = text.find('\n', text.find("\n|---", at) + 1) + 1;
  while (at < text.size() && text[at] == '|') {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t first = line.find(" | "), last = line.rfind(" | ");
    if (first == std::string::npos || first == last) continue;
    ReadmeRow row;
    const std::string names = line.substr(1, first - 1);
    for (size_t b = names.find('`'); b != std::string::npos; b = names.find('`', names.find('`', b + 1) + 1))
      row.Names.push_back(names.substr(b + 1, names.find('`', b + 1) - b - 1));
    row.Values = line.substr(first + 3, last - first - 3);
    row.Default = line.substr(last + 3, line.size() - last - 3 - (line.back() == '|' ? 2 : 0));
    rows.push_back(row);
  }
  return rows;
}

TEST(OptionTable, TheReadmeDescribesEveryEntryAsTheTableDoes) {
  const std::vector<ReadmeRow> readme = ReadmeSettings();
  ASSERT_FALSE(readme.empty()) << "no settings table in README.md";
  std::set<std::string> known;
  for (int i = 0; i < BoundInputCount; ++i)
    if (i != BindControl) known.insert(BindingEntryName(BoundInput(i)));
  for (const OptionRow& row : OptionRows) {
    if (!row.Entry) continue;
    known.insert(row.Entry);
    SCOPED_TRACE(row.Entry);
    const ReadmeRow* found = nullptr;
    for (const ReadmeRow& r : readme)
      for (const std::string& n : r.Names)
        if (n == row.Entry) found = &r;
    ASSERT_NE(found, nullptr) << "README's settings table lacks `" << row.Entry << "`";
    EXPECT_EQ(found->Values.rfind(OptionRangeText(row), 0), 0u) << found->Values;
    EXPECT_EQ(found->Default, row.Type == OptionType::Text ? "empty" : OptionValueText(row, row.Default));
    if (row.Flag) {
      EXPECT_NE(found->Values.find("`" + std::string(row.Flag) + "`"), std::string::npos) << found->Values;
    }
  }
  for (const ReadmeRow& r : readme)
    for (const std::string& n : r.Names) EXPECT_TRUE(known.count(n)) << "README names an entry the game lacks: " << n;
}

}  // namespace
