// The command line: the input is split at NUL bytes into arguments. Any
// arguments give a run, a word to print, or an error of one printable line
// naming the option.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "OneLine.h"
#include "shell/CommandLine.h"
#include "shell/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string arg;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += char(data[i]);
    }
  }
  if (!arg.empty()) args.push_back(arg);
  Options options;
  const CommandLineResult r = ParseCommandLine(args, options);
  if (r.Action == CommandLineAction::Error) RequireOneLine(r.Error);
  return 0;
}
