// The command line: what a player may say when starting the game, read into
// Options before any window opens. The options are the rows of Options.h;
// `--help` is printed from them and from the table of actions
// (shell/Actions.h). Nothing in here touches SDL, so the tests use it as the
// game does.
#pragma once
#include <string>
#include <vector>

#include "shell/Options.h"

// The status for a command line the game does not understand (EX_USAGE).
constexpr int kUsageExitStatus = 64;
// The status for a demo the game refuses to play (EX_DATAERR).
constexpr int kBadDemoExitStatus = 65;
// The status for a recording that cannot be written (EX_CANTCREAT).
constexpr int kCannotRecordExitStatus = 73;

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
