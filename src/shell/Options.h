// Every option of the game, each declared once as a row of `OptionRows`: its
// settings entry, its command-line form, its type, range and default, the
// line `--help` shows and the comment the written settings file explains it
// with. Reading settings.ini, writing it back, the command line, `--help` and
// the merge of file and command line all walk this table, so an option is its
// field in `Settings` (or `Options`) and its row here; docs/HACKING.md has the
// checklist.
#pragma once
#include <string>

#include "shell/Bindings.h"

// How the game window opens, as the command line said. Default: it said
// nothing, and the settings decide.
enum class DisplayMode { Default, Window, Fullscreen };

enum class CommandLineAction { Run, Help, Version, Error };

// What settings.ini holds. Every number and yes/no starts at its row's
// default; the key bindings are a table of their own.
struct Settings {
  int MusicVolume;    // 0-100
  int EffectsVolume;  // 0-100
  bool KeepHighScore;
  int Scale;           // window scale 1-8; 0: the largest that fits the desktop
  bool Fullscreen;     // open in fullscreen
  bool Classic;        // the classic picture: no overlays, no how-to page by itself
  int GameSpeed;       // an assist: the play tick's pace in percent, 50-100 in steps of 10
  bool NoFlash;        // an assist: nothing blinks
  bool ShowKeys;       // the keys of each play tick shown in the field's top-left corner
  int PadSwap;         // a pad's confirm and back swapped: 0 auto (by the pad's family), 1 yes, 2 no
  std::string Stages;  // a folder of stages played instead of the shipped ones; "": those
  BindingTable Bindings = BindingTable::Defaults();

  Settings();
};

// The settings as the command line leaves them, and what only the command
// line says. Made from the settings file's values, so the line wins where it
// says something and leaves the rest as the file had it.
struct Options : Settings {
  Options() = default;
  explicit Options(const Settings& file) : Settings(file) {}

  DisplayMode Display = DisplayMode::Default;  // the last of --window, --fullscreen
  std::string DataDir;                         // --data DIR; empty = found as usual
  std::string RecordDemo;                      // --record FILE: the next game becomes a demo
  std::string PlayDemo;                        // --playdemo FILE
  std::string TimeDemo;                        // --timedemo FILE
  int PracticeStage = 0;                       // --stage N; 0 = games start at stage 1
  bool WriteSettings = false;                  // --write-settings: write the settings file and end
  bool Edit = false;                           // --edit [FILE]: open the stage editor
  std::string EditFile;                        // the stage it opens; "" for a new one
  std::string PlayLink;                        // --play-link LINK: a shared stage's link, or a file of one
};

enum class OptionType {
  YesNo,    // a yes/no entry; its flag, if any, says yes ("--classic") and its no- form no ("--no-classic")
  Number,   // a whole number from Min to Max; Auto is the file's word for 0
  Text,     // a word or a folder, as written; empty by default
  Command,  // only a command-line form: Apply reads it, or Action answers it
};

// A command-line form the table cannot read by type: false with what is
// wrong with `value` (the option's name is put in front).
using ApplyOption = bool (*)(Options& options, const std::string& value, std::string& error);

struct OptionRow {
  const char* Entry = nullptr;      // settings.ini name; none: the command line only
  const char* Flag = nullptr;       // "--scale"; none: the file only
  const char* ValueName = nullptr;  // what the flag takes ("N"); none: a flag alone
  OptionType Type = OptionType::Command;
  bool Settings::*YesNo = nullptr;        // the field of a YesNo row
  int Settings::*Number = nullptr;        // the field of a Number row
  std::string Settings::*Text = nullptr;  // the field of a Text row
  int Min = 0, Max = 0;
  const char* Auto = nullptr;
  // A number's values from Min up by name in the file and on the screen
  // ("yes", "no"); its flag alone says the first, its no- form the second.
  const char* const* Words = nullptr;
  int Default = 0;                                    // a yes/no's default is 0 (no) or 1 (yes)
  const char* Help = "";                              // the `--help` line of the flag
  const char* Comment = "";                           // the lines above the entry in the written file, each "# ...\n"
  bool Blank = false;                                 // a blank line after the entry in the written file
  ApplyOption Apply = nullptr;                        // a Command row that sets something; a Text row's flag
  CommandLineAction Action = CommandLineAction::Run;  // what a Command row without Apply answers
  const char* Label = nullptr;                        // its line on the options screen; none: not there
  int Step = 1;                                       // what Left and Right change a number by there
  bool NextStart = false;                             // it takes effect at the next start (marked '*' there)
  bool FitsDisplay = false;                           // a window scale: only what fits the display is offered
  // Puts the row's value in use in the game: at start, with the command
  // line's value, and when the options screen changed it.
  void (*Use)(const Settings& s) = nullptr;
};

// The game's picture follows the classic entry.
void UseClassic(const Settings& s);
// The assists and the keys shown in play follow theirs (from the options
// screen; at start the main form takes them from the command line).
void UseGameSpeed(const Settings& s);
void UseNoFlash(const Settings& s);
void UseShowKeys(const Settings& s);
void UsePadSwap(const Settings& s);
inline constexpr const char* PadSwapWords[] = {"yes", "no"};
// The command-line forms that are more than a value.
bool ApplyFullscreen(Options& o, const std::string& value, std::string& error);
bool ApplyWindow(Options& o, const std::string& value, std::string& error);
bool ApplyDataDir(Options& o, const std::string& value, std::string& error);
bool ApplyStage(Options& o, const std::string& value, std::string& error);
bool ApplyRecord(Options& o, const std::string& value, std::string& error);
bool ApplyPlayDemo(Options& o, const std::string& value, std::string& error);
bool ApplyTimeDemo(Options& o, const std::string& value, std::string& error);
bool ApplyWriteSettings(Options& o, const std::string& value, std::string& error);
bool ApplyStages(Options& o, const std::string& value, std::string& error);
bool ApplyEdit(Options& o, const std::string& value, std::string& error);
bool ApplyPlayLink(Options& o, const std::string& value, std::string& error);
// "" when `stage` (a --stage N, 0 for none) is one of the stages in play
// (the shipped eight or the open pack's), else the line that says the range.
std::string PracticeStageError(int stage);

// In the order `--help` lists the flags and the written file the entries.
// clang-format off
inline constexpr OptionRow OptionRows[] = {
    {.Flag = "--help", .Help = "show this text and end", .Action = CommandLineAction::Help},
    {.Flag = "--version", .Help = "show the version and end", .Action = CommandLineAction::Version},
    {.Entry = "music_volume", .Type = OptionType::Number, .Number = &Settings::MusicVolume, .Min = 0, .Max = 100,
     .Default = 100,
     .Comment = "# Loudness of the music and of the sound effects, 0 (silent) to 100 (full).\n"
                "# M mutes and unmutes both on the title and during play.\n",
     .Label = "Music volume", .Step = 10},
    {.Entry = "effects_volume", .Type = OptionType::Number, .Number = &Settings::EffectsVolume, .Min = 0, .Max = 100,
     .Default = 100, .Blank = true, .Label = "Effects volume", .Step = 10},
    {.Entry = "scale", .Flag = "--scale", .ValueName = "N", .Type = OptionType::Number, .Number = &Settings::Scale,
     .Min = 1, .Max = 8, .Auto = "auto", .Default = 0,
     .Help = "window scale 1 to 8 (default: the largest whose window, with its frame, fits the display; a scale too "
             "large is lowered)",
     .Comment = "# Window scale, 1 to 8, or auto (the largest whose window, with its frame, fits the display;\n"
                "# a scale too large is lowered); --scale wins.\n",
     .Label = "Window scale", .NextStart = true, .FitsDisplay = true},
    {.Entry = "fullscreen", .Type = OptionType::YesNo, .YesNo = &Settings::Fullscreen, .Default = 0,
     .Comment = "# yes: open in fullscreen (Alt+Enter or F11 switches); --fullscreen and --window win.\n",
     .Blank = true, .Label = "Fullscreen", .NextStart = true},
    {.Flag = "--fullscreen", .Help = "open in fullscreen (Alt+Enter or F11 switches)", .Apply = ApplyFullscreen},
    {.Flag = "--window", .Help = "open in a window (the default)", .Apply = ApplyWindow},
    {.Entry = "classic", .Flag = "--classic", .Type = OptionType::YesNo, .YesNo = &Settings::Classic, .Default = 0,
     .Help = "the classic picture: no paper numbers, no stage title, no how-to page by itself",
     .Comment = "# yes: the classic picture, without the paper numbers, the stage title and the\n"
                "# how-to page that shows by itself on an idle title; --classic says yes, --no-classic no.\n",
     .Blank = true, .Label = "Classic picture", .Use = UseClassic},
    {.Entry = "keep_high_score", .Type = OptionType::YesNo, .YesNo = &Settings::KeepHighScore, .Default = 0,
#ifdef _WIN32
     .Comment = "# yes: the high score is kept between games (in %LOCALAPPDATA%\\yuzumaru\\highscore).\n"
                "# no: it starts at 10000 every time.\n",
#else
     .Comment = "# yes: the high score is kept between games (in $XDG_DATA_HOME/yuzumaru/highscore,\n"
                "# else ~/.local/share/yuzumaru/highscore). no: it starts at 10000 every time.\n",
#endif
     .Blank = true, .Label = "Keep high score", .NextStart = true},
    {.Entry = "game_speed", .Flag = "--speed", .ValueName = "P", .Type = OptionType::Number,
     .Number = &Settings::GameSpeed, .Min = 50, .Max = 100, .Default = 100,
     .Help = "an assist: play at P percent of the game's speed, 50 to 100 in steps of 10 (the title, the tally "
             "and the demo say so; the high score is kept apart)",
     .Comment = "# Assists. game_speed: play at this percent of the game's speed, 50 to 100 in steps\n"
                "# of 10 (between, the step below); every tick just comes later, the rules stay.\n"
                "# no_flashing = yes: nothing blinks; the heroine's blink after a hit is a steady\n"
                "# see-through look. A game with an assist says so and keeps its high score apart.\n",
     .Label = "Game speed (assist)", .Step = 10, .Use = UseGameSpeed},
    {.Entry = "no_flashing", .Flag = "--no-flashing", .Type = OptionType::YesNo, .YesNo = &Settings::NoFlash,
     .Default = 0,
     .Help = "an assist: nothing blinks; what would is drawn steady (the title, the tally and the demo say so; the "
             "high score is kept apart)",
     .Blank = true, .Label = "No flashing (assist)", .Use = UseNoFlash},
    {.Entry = "show_keys", .Flag = "--show-keys", .Type = OptionType::YesNo, .YesNo = &Settings::ShowKeys,
     .Default = 0, .Help = "show the keys each play tick takes in the field's top-left corner",
     .Comment = "# yes: the keys each play tick takes are shown in the field's top-left corner\n"
                "# (for runs and their videos); --show-keys says yes, --no-show-keys no.\n",
     .Blank = true, .Label = "Show keys held", .Use = UseShowKeys},
    {.Entry = "pad_swap", .Flag = "--pad-swap", .Type = OptionType::Number, .Number = &Settings::PadSwap, .Min = 1,
     .Max = 2, .Auto = "auto", .Words = PadSwapWords, .Default = 0,
     .Help = "a pad's confirm and back swapped: confirm on the right-hand button, back on the bottom one (default: "
             "swapped for a Nintendo pad)",
     .Comment = "# A pad's confirm and back on the menus and in the editor: yes swaps them (confirm on\n"
                "# the right-hand button, back on the bottom one), no keeps confirm on the bottom one,\n"
                "# auto swaps them for a Nintendo pad; --pad-swap says yes, --no-pad-swap no.\n",
     .Blank = true, .Label = "Swap confirm, back", .Use = UsePadSwap},
    {.Entry = "stages", .Flag = "--stages", .ValueName = "DIR", .Type = OptionType::Text, .Text = &Settings::Stages,
     .Help = "play the stages in DIR (a stage pack: NN.txt or NN.dat, pack.ini) instead of the shipped ones",
     .Comment = "# A folder of stages (a stage pack) played instead of the shipped eight; empty for\n"
                "# those. --stages DIR wins.\n",
     .Blank = true, .Apply = ApplyStages},
    {.Flag = "--edit", .ValueName = "[FILE]",
     .Help = "open the stage editor on FILE (a stage text or compiled stage), or on a new stage", .Apply = ApplyEdit},
    {.Flag = "--play-link", .ValueName = "LINK",
     .Help = "play the stage a shared link holds (the address, or a .yzs file of it); a damaged link or a stage "
             "that breaks a rule is refused with the reason",
     .Apply = ApplyPlayLink},
    {.Flag = "--data", .ValueName = "DIR", .Help = "the folder with the game's pictures, sounds and stages",
     .Apply = ApplyDataDir},
    {.Flag = "--stage", .ValueName = "N", .Help = "start games at stage N: 1 to 8, or to the --stages pack's last (a practice start; the title says so)",
     .Apply = ApplyStage},
    {.Flag = "--record", .ValueName = "FILE", .Help = "write the next game played to FILE as a demo",
     .Apply = ApplyRecord},
    {.Flag = "--playdemo", .ValueName = "FILE", .Help = "play the demo FILE back, then the title (Escape stops it)",
     .Apply = ApplyPlayDemo},
    {.Flag = "--timedemo", .ValueName = "FILE",
     .Help = "play the demo FILE as fast as it goes, print ticks, frames and ticks/s, and end", .Apply = ApplyTimeDemo},
    {.Flag = "--write-settings", .Help = "write the settings file with the values in use, then end",
     .Apply = ApplyWriteSettings},
};
// clang-format on

// The value of a YesNo (0 or 1) or Number row's field.
int OptionValue(const Settings& s, const OptionRow& row);
void SetOptionValue(Settings& s, const OptionRow& row, int value);
// A value as the settings file writes it: "yes", "no", "auto", "35"; a Text
// row's field as it stands.
std::string OptionText(const Settings& s, const OptionRow& row);
// A value as the settings file writes it: "yes", "no", "auto", "35".
std::string OptionValueText(const OptionRow& row, int value);
// What a row's value may be, in words, the one place that says it:
// Short for the screen and README ("yes or no", "0 to 100", "auto or 1 to
// 8", "a folder, or empty"), File for a bad line of the settings file ("auto
// or a whole number from 1 to 8"), CommandLine for a bad flag (the file's
// words without the Auto word, which only the file takes).
enum class RangeWords { Short, File, CommandLine };
std::string OptionRangeText(const OptionRow& row, RangeWords words = RangeWords::Short);
// The row whose flag is `flag`, and whether it was the no- form of a yes/no
// row's ("--no-classic"); null for none.
const OptionRow* OptionOfFlag(const std::string& flag, bool& no);
// Left (-1) or Right (+1) on the options screen's line of a row: a number
// moves by its step within its range (auto below the least where it has one;
// a window scale up to `largest`), a yes/no turns over.
void StepOption(Settings& s, const OptionRow& row, int by, int largest);
// Reads a value of a YesNo or Number row, from the file (`fromFile`: the
// Auto word counts) or the command line. False when it is not one.
bool ParseOptionValue(const OptionRow& row, const std::string& text, bool fromFile, int& value);
