// The command line: what a player may say when starting the game, read into
// Options before any window opens. Every option is one row of the table in
// CommandLine.cpp, and `--help` is printed from that table and from the table
// of keys beside it: a new option or key is one row there, plus its field
// here. Nothing in here touches SDL, so the tests use it as the game does.
#pragma once
#include <string>
#include <vector>

// How the game window opens. Default: as always (a window at the largest
// whole scale that fits the desktop).
enum class DisplayMode { Default, Window, Fullscreen };

struct Options {
  DisplayMode Display = DisplayMode::Default;  // --window, --fullscreen
  int Scale = 0;                               // --scale N; 0 = chosen from the desktop
  std::string DataDir;                         // --data DIR; empty = found as usual
  std::string RecordDemo;                      // --record FILE: the next game becomes a demo
  std::string PlayDemo;                        // --playdemo FILE
  std::string TimeDemo;                        // --timedemo FILE
  int PracticeStage = 0;                       // --stage N; 0 = games start at stage 1
  bool WriteSettings = false;                  // --write-settings: write the settings file and end
  bool Classic = false;                        // --classic: no overlays, no how-to page by itself
  std::string Stages;                          // --stages DIR: a stage pack instead of the shipped stages
  bool Edit = false;                           // --edit [FILE]: open the stage editor
  std::string EditFile;                        // the stage it opens; "" for a new one
};

constexpr int kMinScale = 1;
constexpr int kMaxScale = 8;
// The status for a command line the game does not understand (EX_USAGE).
constexpr int kUsageExitStatus = 64;
// The status for a demo the game refuses to play (EX_DATAERR).
constexpr int kBadDemoExitStatus = 65;
// The status for a recording that cannot be written (EX_CANTCREAT).
constexpr int kCannotRecordExitStatus = 73;

enum class CommandLineAction { Run, Help, Version, Error };

struct CommandLineResult {
  CommandLineAction Action = CommandLineAction::Run;
  std::string Error;  // one line naming the option, when Action is Error
};

// Reads the arguments (without the program name) into `options`, changing
// only what they name, so settings read beforehand stay where the command
// line is silent. Later options win over earlier ones.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args, Options& options);

// The `--help` text: usage, the options and the keys.
std::string HelpText();
// "yuzumaru 1.0"
std::string VersionText();
