#include "shell/CommandLine.h"

#include <filesystem>
#include <system_error>

#ifndef YZ_VERSION
#define YZ_VERSION "unknown"
#endif

namespace {

// One option: its name, the name of its value (nullptr when it takes none),
// the line `--help` shows, and what it does. `apply` returns false with a
// message (without the option's name, which is added) for a bad value.
struct OptionRow {
  const char* Name;
  const char* Value;
  const char* Help;
  CommandLineAction Action;  // Run for an option that sets something
  bool (*Apply)(Options& options, const std::string& value, std::string& error);
};

bool ReadScale(Options& o, const std::string& v, std::string& error) {
  int n = 0;
  bool digits = !v.empty() && v.size() <= 2;
  for (char c : v) digits = digits && c >= '0' && c <= '9';
  if (digits) n = std::stoi(v);
  if (!digits || n < kMinScale || n > kMaxScale) {
    error = "needs a whole number from 1 to 8, not '" + v + "'";
    return false;
  }
  o.Scale = n;
  return true;
}

bool ReadDataDir(Options& o, const std::string& v, std::string& error) {
  std::error_code ec;
  if (v.empty() || !std::filesystem::is_directory(v, ec)) {
    error = "'" + v + "' is not a folder";
    return false;
  }
  o.DataDir = v;
  return true;
}

// A file named on the command line, kept absolute: the game moves into its
// data folder before it opens or writes it.
bool ReadFile(std::string& out, const std::string& v, std::string& error) {
  std::error_code ec;
  std::filesystem::path p = v.empty() ? std::filesystem::path() : std::filesystem::absolute(v, ec);
  if (v.empty() || ec) {
    error = "needs a file name";
    return false;
  }
  out = p.string();
  return true;
}

bool ReadStage(Options& o, const std::string& v, std::string& error) {
  if (v.size() != 1 || v[0] < '1' || v[0] > '8') {
    error = "needs a stage from 1 to 8, not '" + v + "'";
    return false;
  }
  o.PracticeStage = v[0] - '0';
  return true;
}

const OptionRow kOptions[] = {
    {"--help", nullptr, "show this text and end", CommandLineAction::Help, nullptr},
    {"--version", nullptr, "show the version and end", CommandLineAction::Version, nullptr},
    {"--fullscreen", nullptr, "open in fullscreen (Alt+Enter or F11 switches)", CommandLineAction::Run,
     [](Options& o, const std::string&, std::string&) {
       o.Display = DisplayMode::Fullscreen;
       return true;
     }},
    {"--window", nullptr, "open in a window (the default)", CommandLineAction::Run,
     [](Options& o, const std::string&, std::string&) {
       o.Display = DisplayMode::Window;
       return true;
     }},
    {"--scale", "N",
     "window scale 1 to 8 (default: the largest whose window, with its frame, fits the display; a scale too large is "
     "lowered)",
     CommandLineAction::Run, ReadScale},
    {"--data", "DIR", "the folder with the game's pictures, sounds and stages", CommandLineAction::Run, ReadDataDir},
    {"--stage", "N", "start games at stage N, 1 to 8 (a practice start; the title says so)", CommandLineAction::Run,
     ReadStage},
    {"--record", "FILE", "write the next game played to FILE as a demo", CommandLineAction::Run,
     [](Options& o, const std::string& v, std::string& e) { return ReadFile(o.RecordDemo, v, e); }},
    {"--playdemo", "FILE", "play the demo FILE back, then the title (Escape stops it)", CommandLineAction::Run,
     [](Options& o, const std::string& v, std::string& e) { return ReadFile(o.PlayDemo, v, e); }},
    {"--timedemo", "FILE", "play the demo FILE as fast as it goes, print ticks, frames and ticks/s, and end",
     CommandLineAction::Run,
     [](Options& o, const std::string& v, std::string& e) { return ReadFile(o.TimeDemo, v, e); }},
    {"--write-settings", nullptr, "write the settings file with the values in use, then end", CommandLineAction::Run,
     [](Options& o, const std::string&, std::string&) {
       o.WriteSettings = true;
       return true;
     }},
    {"--stages", "DIR", "play the stages in DIR (a stage pack: NN.txt or NN.dat, pack.ini) instead of the shipped ones",
     CommandLineAction::Run,
     [](Options& o, const std::string& v, std::string& error) {
       std::error_code ec;
       if (v.empty() || !std::filesystem::is_directory(v, ec)) {
         error = "'" + v + "' is not a folder";
         return false;
       }
       o.Stages = std::filesystem::absolute(v, ec).string();
       return true;
     }},
    {"--edit", "[FILE]", "open the stage editor on FILE (a stage text or compiled stage), or on a new stage",
     CommandLineAction::Run,
     [](Options& o, const std::string& v, std::string& e) {
       o.Edit = true;
       o.EditFile.clear();
       return v.empty() || ReadFile(o.EditFile, v, e);
     }},
    {"--classic", nullptr, "the classic picture: no paper numbers, no stage title, no how-to page by itself",
     CommandLineAction::Run,
     [](Options& o, const std::string&, std::string&) {
       o.Classic = true;
       return true;
     }},
};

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
    {"E", "the stage editor (on the title)"},
    {"In the editor", "mouse: left places, right clears; arrows move, Z places, X clears; Tab palette, Q W tool,"},
    {"", "R turn, U or Ctrl+Z undo, Shift+U or Ctrl+Y redo, S save, T test-play, Escape leave"},
    {"Alt+Enter, F11", "fullscreen or window"},
#ifdef _WIN32
    {"F12", "save a screenshot in %LOCALAPPDATA%\\yuzumaru\\screenshots"},
#else
    {"F12", "save a screenshot in $XDG_DATA_HOME/yuzumaru/screenshots"},
#endif
};

const OptionRow* Find(const std::string& name) {
  for (const OptionRow& row : kOptions)
    if (name == row.Name) return &row;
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
    const bool optional = row->Value && row->Value[0] == '[';
    if (optional && !inlineValue && (i + 1 >= args.size() || args[i + 1].rfind("-", 0) == 0)) {
    } else if (row->Value) {
      if (!inlineValue) {
        if (i + 1 >= args.size()) return fail(name + " needs a value (" + row->Value + ")");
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
    std::string error;
    if (!row->Apply(options, value, error)) return fail(name + " " + error);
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
  for (const OptionRow& row : kOptions) {
    std::string left = std::string("  ") + row.Name + (row.Value ? std::string(" ") + row.Value : "");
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
