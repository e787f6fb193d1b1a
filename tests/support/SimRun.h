// Running yuzumaru-sim from a test, as a player would from a shell.
#pragma once
#include <string>
#include <vector>

namespace yztest {

// The last line yuzumaru-sim prints with these arguments (each quoted), and
// its exit status.
std::string RunSim(const std::vector<std::string>& args, int& status);

}  // namespace yztest
