#include "shell/CommandLine.h"

#ifndef YZ_VERSION
#define YZ_VERSION "unknown"
#endif

namespace {

// The keys, as `--help` and the README list them.
struct KeyRow {
  const char* Keys;
  const char* Help;
};
const KeyRow kKeys[] = {
    {"Left, Right", "turn on the spot"},
    {"Up, X", "walk one cell forward; Up and Down choose on the menus"},
    {"Z, Space, Enter", "hold to charge, let go to dash; start and choose on the screens"},
    {"Escape", "back to the title"},
    {"F9", "hide or show the black backdrop"},
    {"M", "sound off or on (title and play)"},
    {"Gamepad", "D-pad or left stick: arrows; A, Start: Z; B: X; Back: Escape"},
    {"F1", "how to play (on the title)"},
    {"O, pad Y", "options: volumes, scale, picture and keys, saved to the settings file (on the title)"},
    {"P, Pause", "pause and go on (the game also pauses when it loses the focus)"},
    {"Alt+Enter, F11", "fullscreen or window"},
#ifdef _WIN32
    {"F12", "save a screenshot in %LOCALAPPDATA%\\yuzumaru\\screenshots"},
#else
    {"F12", "save a screenshot in $XDG_DATA_HOME/yuzumaru/screenshots"},
#endif
};

const OptionRow* Find(const std::string& name) {
  for (const OptionRow& row : OptionRows)
    if (row.Flag && name == row.Flag) return &row;
  return nullptr;
}

std::string Pad(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s + " ";
}

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& args, Options& options) {
  CommandLineResult result;
  auto fail = [&](std::string error) {
    result.Action = CommandLineAction::Error;
    result.Error = std::move(error);
    return result;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string name = arg, value;
    bool inlineValue = false;
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    const OptionRow* row = Find(name);
    if (!row) {
      if (arg.empty() || arg[0] != '-') return fail("unexpected argument '" + arg + "'");
      return fail("unknown option '" + name + "'");
    }
    // A value in brackets may be left out: it is the next argument only when
    // that is not an option.
    const bool optional = row->ValueName && row->ValueName[0] == '[';
    if (optional && !inlineValue && (i + 1 >= args.size() || args[i + 1].rfind("-", 0) == 0)) {
      // none given
    } else if (row->ValueName) {
      if (!inlineValue) {
        if (i + 1 >= args.size()) return fail(name + " needs a value (" + row->ValueName + ")");
        value = args[++i];
      }
    } else if (inlineValue) {
      return fail(name + " takes no value");
    }
    // --help and --version answer at once, whatever else the line holds.
    if (row->Action != CommandLineAction::Run) {
      result.Action = row->Action;
      return result;
    }
    if (row->Type == OptionType::Command || row->Type == OptionType::Text) {
      std::string error;
      if (!row->Apply(options, value, error)) return fail(name + " " + error);
      continue;
    }
    // A yes/no flag alone says yes; a number is the value given.
    int parsed = 1;
    if (row->ValueName && !ParseOptionValue(*row, value, false, parsed))
      return fail(name + " needs " +
                  (row->Type == OptionType::YesNo
                       ? std::string("yes or no")
                       : "a whole number from " + std::to_string(row->Min) + " to " + std::to_string(row->Max)) +
                  ", not '" + value + "'");
    SetOptionValue(options, *row, parsed);
  }
  // A demo brings its own game: nothing else may choose or record one.
  const int demos = !options.RecordDemo.empty() + !options.PlayDemo.empty() + !options.TimeDemo.empty();
  if (demos > 1) return fail("--record, --playdemo and --timedemo go one at a time");
  if (options.PracticeStage && (!options.PlayDemo.empty() || !options.TimeDemo.empty()))
    return fail("--stage does not go with a demo played back: the demo says where it starts");
  if (options.Edit && demos > 0) return fail("--edit does not go with a demo");
  return result;
}

std::string HelpText() {
  std::string s = "usage: yuzumaru [options]\n\nOptions:\n";
  for (const OptionRow& row : OptionRows) {
    if (!row.Flag) continue;
    std::string left = std::string("  ") + row.Flag + (row.ValueName ? std::string(" ") + row.ValueName : "");
    s += Pad(left, 18) + row.Help + "\n";
  }
  s += "\nKeys:\n";
  for (const KeyRow& row : kKeys) s += Pad(std::string("  ") + row.Keys, 18) + row.Help + "\n";
  s += "\nData: the game reads its pictures, sounds and stages from the working folder when\n"
       "it holds them, else from the data folder beside the program (build/data in a build\n"
       "tree), else from the installed folder (share/games/yuzumaru beside the games folder,\n"
       "/usr/share/games/yuzumaru from the Debian package), or from the folder --data names.\n";
  return s;
}

std::string VersionText() { return std::string("yuzumaru ") + YZ_VERSION; }
