#include "shell/CommandLine.h"

#include "platform/Files.h"
#include "shell/Actions.h"

#ifndef YZ_VERSION
#define YZ_VERSION "unknown"
#endif

namespace {

std::string Pad(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s + " ";
}

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& args, Options& options) {
  CommandLineResult result;
  // An argument may hold any bytes (a script's, a launcher's): quoted back,
  // it stays one printable line.
  auto fail = [&](const std::string& error) {
    result.Action = CommandLineAction::Error;
    result.Error = plat::Printable(error, 0);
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
    bool no = false;
    const OptionRow* row = OptionOfFlag(name, no);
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
    // A yes/no flag alone says yes, its no- form no; a number is the value given.
    int parsed = no ? 0 : 1;
    if (row->Words) parsed = no ? row->Min + 1 : row->Min;
    if (row->ValueName && !ParseOptionValue(*row, value, false, parsed))
      return fail(name + " needs " + OptionRangeText(*row, RangeWords::CommandLine) + ", not '" + value + "'");
    SetOptionValue(options, *row, parsed);
  }
  // A demo brings its own game: nothing else may choose or record one.
  const int demos = !options.RecordDemo.empty() + !options.PlayDemo.empty() + !options.TimeDemo.empty();
  if (demos > 1) return fail("--record, --playdemo and --timedemo go one at a time");
  if (options.PracticeStage && (!options.PlayDemo.empty() || !options.TimeDemo.empty()))
    return fail("--stage does not go with a demo played back: the demo says where it starts");
  if (options.Edit && demos > 0) return fail("--edit does not go with a demo");
  // A shared stage is a game of its own.
  if (!options.PlayLink.empty() && (options.Edit || !options.PlayDemo.empty() || !options.TimeDemo.empty()))
    return fail("--play-link does not go with --edit or a demo played back");
  return result;
}

std::string HelpText() {
  std::string s = "usage: yuzumaru [options]\n\nOptions:\n";
  for (const OptionRow& row : OptionRows) {
    if (!row.Flag) continue;
    std::string left = std::string("  ") + row.Flag + (row.ValueName ? std::string(" ") + row.ValueName : "");
    std::string help = row.Help;
    if (row.Type == OptionType::YesNo || row.Words) help += "; --no-" + std::string(row.Flag + 2) + " says no";
    s += Pad(left, 18) + help + "\n";
  }
  s += "\nKeys:\n" + HelpKeysText();
  s += "\nData: the game reads its pictures, sounds and stages from the working folder when\n"
       "it holds them, else from the data folder beside the program (build/data in a build\n"
       "tree), else from the installed folder (share/games/yuzumaru beside the games folder,\n"
       "/usr/share/games/yuzumaru from the Debian package), or from the folder --data names.\n";
  return s;
}

std::string VersionText() { return std::string("yuzumaru ") + YZ_VERSION; }
