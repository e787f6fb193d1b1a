/*
 * Gives behaviour to the rows of OptionRows. A row's Settings field is reached through its member
 * pointer to read or write it, and its value and range are spelled as text. The functions also
 * match command-line flags to rows, step values on the options screen and parse text into values.
 * The Apply functions read the command-line forms that the table cannot read by type: each fills
 * an Options field, or returns false with a reason in `error`.
 */
#include "shell/Options.h"

#include "graphics/MzImageList.h"
#include "platform/Strings.h"
#include "shell/StagePack.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// A file named on the command line, kept absolute: the game moves into its
// data folder before it opens or writes it.
bool ReadFile(std::string& out, const std::string& v, std::string& error) {
  std::error_code ec;
  // absolute is called only for a non-empty name. A failure of absolute sets ec and ends in the
  // same error as an empty name.
  std::filesystem::path p = v.empty() ? std::filesystem::path() : std::filesystem::absolute(v, ec);
  if (v.empty() || ec) {
    error = "needs a file name";
    return false;
  }
  out = p.string();
  return true;
}

}  // namespace

int OptionValue(const Settings& s, const OptionRow& row) {
  // Text and Command rows read as 0.
  return row.Type == OptionType::YesNo ? int(s.*row.YesNo) : row.Type == OptionType::Number ? s.*row.Number : 0;
}

void SetOptionValue(Settings& s, const OptionRow& row, int value) {
  if (row.Type == OptionType::YesNo) s.*row.YesNo = value != 0;
  if (row.Type == OptionType::Number) s.*row.Number = value;
}

std::string OptionText(const Settings& s, const OptionRow& row) {
  return row.Type == OptionType::Text ? s.*row.Text : OptionValueText(row, OptionValue(s, row));
}

Settings::Settings() {
  // SetOptionValue ignores Text and Command rows, so only YesNo and Number fields take a row
  // default here; Stages starts as an empty string.
  for (const OptionRow& row : OptionRows) SetOptionValue(*this, row, row.Default);
}

std::string OptionValueText(const OptionRow& row, int value) {
  if (row.Type == OptionType::YesNo) return value ? "yes" : "no";
  // The Auto word for 0 wins over Words, so pad_swap writes 0 as "auto", 1 as "yes" and 2 as "no".
  if (value == 0 && row.Auto) return row.Auto;
  if (row.Words && value >= row.Min && value <= row.Max) return row.Words[value - row.Min];
  return std::to_string(value);
}

std::string OptionRangeText(const OptionRow& row, RangeWords words) {
  if (row.Type == OptionType::Text) return "a folder, or empty";
  if (row.Type != OptionType::Number) return "yes or no";
  if (row.Words) {
    // For pad_swap with File words, names grows from "auto" to "auto, yes" to "auto, yes or no".
    // With CommandLine words it starts empty and ends "yes or no".
    std::string names = row.Auto && words != RangeWords::CommandLine ? std::string(row.Auto) : "";
    for (int v = row.Min; v <= row.Max; ++v)
      names += (names.empty() ? "" : v == row.Max ? " or " : ", ") + std::string(row.Words[v - row.Min]);
    return names;
  }
  // For scale, File gives "auto or a whole number from 1 to 8" and Short gives "auto or 1 to 8".
  const std::string numbers = (words == RangeWords::Short ? "" : "a whole number from ") + std::to_string(row.Min) +
                              " to " + std::to_string(row.Max);
  return row.Auto && words != RangeWords::CommandLine ? std::string(row.Auto) + " or " + numbers : numbers;
}

const OptionRow* OptionOfFlag(const std::string& flag, bool& no) {
  no = false;
  for (const OptionRow& row : OptionRows)
    if (row.Flag && flag == row.Flag) return &row;
  // "--no-classic": the no- form of a yes/no row's flag.
  if (flag.rfind("--no-", 0) != 0) return nullptr;
  // Exact flags are tried first, so "--no-flashing" finds its own row. Otherwise "--no-classic"
  // becomes "--classic", and only YesNo or Words rows match it.
  const std::string yes = "--" + flag.substr(5);
  for (const OptionRow& row : OptionRows)
    if (row.Flag && (row.Type == OptionType::YesNo || row.Words) && yes == row.Flag) {
      no = true;
      return &row;
    }
  return nullptr;
}

void StepOption(Settings& s, const OptionRow& row, int by, int largest) {
  if (row.Type == OptionType::YesNo) {
    SetOptionValue(s, row, !OptionValue(s, row));
    return;
  }
  if (row.Type != OptionType::Number) return;
  // An Auto row may go down to 0, its auto value.
  const int least = row.Auto ? 0 : row.Min;
  // The cap never drops below Min. With largest 3, scale stops at 3; with largest 0, it stops at
  // 1.
  const int most = row.FitsDisplay ? std::max(row.Min, std::min(row.Max, largest)) : row.Max;
  int v = OptionValue(s, row) + by * row.Step;
  // Scale 1 with Left gives 0 (auto). Auto with Right gives 1. Music volume at 100 with Right
  // gives 110, which is clamped back to 100.
  if (row.Auto && v < row.Min) v = by < 0 ? 0 : row.Min;
  SetOptionValue(s, row, std::clamp(v, least, most));
}

bool ParseOptionValue(const OptionRow& row, const std::string& text, bool fromFile, int& value) {
  if (row.Type == OptionType::YesNo) {
    const std::string l = plat::Lower(text);
    if (l == "yes" || l == "true" || l == "on" || l == "1") value = 1;
    else if (l == "no" || l == "false" || l == "off" || l == "0") value = 0;
    else return false;
    return true;
  }
  if (row.Type != OptionType::Number) return false;
  // The Auto word is taken only from the file, compared without case.
  if (fromFile && row.Auto && plat::Lower(text) == plat::Lower(row.Auto)) {
    value = 0;
    return true;
  }
  if (row.Words) {
    for (int v = row.Min; v <= row.Max; ++v)
      if (plat::Lower(text) == row.Words[v - row.Min]) {
        value = v;
        return true;
      }
    return false;
  }
  // No more digits than the largest value has: a number is written plainly.
  const size_t widest = std::to_string(row.Max).size();
  // Max 100 allows three digits, so "0100" and "-5" fail. The width limit also keeps n from
  // overflowing.
  if (text.empty() || text.size() > widest) return false;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < row.Min || n > row.Max) return false;
  value = n;
  return true;
}

void UseClassic(const Settings& s) { ClassicPicture = s.Classic; }

void UsePadSwap(const Settings& s) { PadSwapChoice = s.PadSwap; }

bool ApplyFullscreen(Options& o, const std::string&, std::string&) {
  // Both fields are set, so the last of --fullscreen and --window wins and the Settings field
  // agrees with it.
  o.Display = DisplayMode::Fullscreen;
  o.Fullscreen = true;
  return true;
}

bool ApplyWindow(Options& o, const std::string&, std::string&) {
  o.Display = DisplayMode::Window;
  o.Fullscreen = false;
  return true;
}

bool ApplyDataDir(Options& o, const std::string& v, std::string& error) {
  std::error_code ec;
  if (v.empty() || !std::filesystem::is_directory(v, ec)) {
    error = "'" + v + "' is not a folder";
    return false;
  }
  // DataDir is kept as written; it is not made absolute as Stages is.
  o.DataDir = v;
  return true;
}

// Only the form here: how many stages there are is known once the pack
// (or the shipped eight) is chosen, and checked then (PracticeStageError).
bool ApplyStage(Options& o, const std::string& v, std::string& error) {
  int n = 0;
  // Two digits at most keep n below 100 before the PackMaxStages check. "05" reads as 5, and "0"
  // fails n < 1.
  bool number = !v.empty() && v.size() <= 2;
  for (char c : v) {
    if (c < '0' || c > '9') number = false;
    else n = n * 10 + (c - '0');
  }
  if (!number || n < 1 || n > PackMaxStages) {
    error = "needs a stage number from 1 to " + std::to_string(PackMaxStages) + ", not '" + v + "'";
    return false;
  }
  o.PracticeStage = n;
  return true;
}

std::string PracticeStageError(int stage) {
  if (stage <= StagesInGame()) return "";
  return "--stage needs a stage from 1 to " + std::to_string(StagesInGame()) + ", the stages in play, not " +
         std::to_string(stage);
}

bool ApplyRecord(Options& o, const std::string& v, std::string& e) { return ReadFile(o.RecordDemo, v, e); }
bool ApplyPlayDemo(Options& o, const std::string& v, std::string& e) { return ReadFile(o.PlayDemo, v, e); }
bool ApplyTimeDemo(Options& o, const std::string& v, std::string& e) { return ReadFile(o.TimeDemo, v, e); }

bool ApplyWriteSettings(Options& o, const std::string&, std::string&) {
  o.WriteSettings = true;
  return true;
}

// Kept absolute, as the files are: the game moves into its data folder.
bool ApplyStages(Options& o, const std::string& v, std::string& error) {
  std::error_code ec;
  if (v.empty() || !std::filesystem::is_directory(v, ec)) {
    error = "'" + v + "' is not a folder";
    return false;
  }
  o.Stages = std::filesystem::absolute(v, ec).string();
  return true;
}

// A link as it is; a file kept absolute, as the others.
bool ApplyPlayLink(Options& o, const std::string& v, std::string& e) {
  // A '#', a "://" or a leading "stage=" marks a link, which is kept as written. Anything else,
  // such as "level.yzs", is a file name made absolute.
  if (v.find('#') != std::string::npos || v.find("://") != std::string::npos || v.rfind("stage=", 0) == 0) {
    o.PlayLink = v;
    return true;
  }
  return ReadFile(o.PlayLink, v, e);
}

bool ApplyEdit(Options& o, const std::string& v, std::string& e) {
  o.Edit = true;
  // EditFile is cleared first, so a bare --edit after --edit FILE opens a new stage. An empty
  // value skips ReadFile, which would refuse it.
  o.EditFile.clear();
  return v.empty() || ReadFile(o.EditFile, v, e);
}
