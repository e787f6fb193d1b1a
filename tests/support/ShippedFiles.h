// The game's own stage files and clearing runs, as the tests that replay them read them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shell/KeyScript.h"

namespace yztest {

// "MzMapNN" + suffix under folder, built as a string: the build folder of a
// clone can be any length.
std::string NumberedStagePath(const std::string& folder, int n, const char* suffix);
// The whole file as text; a failed read fails the test and gives "".
std::string ReadText(const std::string& path);
// Stage N as the build made it (build/data/dat/MzMapNN.dat).
std::vector<uint8_t> BuiltStage(int n);
// The recorded clearing run of stage N (data/stages/keys/MzMapNN.keys).
std::vector<KeyRun> ClearingRun(int n);

}  // namespace yztest
