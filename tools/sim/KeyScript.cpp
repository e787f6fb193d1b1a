/*
 * Turns key scripts into runs of ticks with held virtual-key codes, and plays them back one sample
 * per call. ParseKeyScript appends one KeyRun for each line that has a count, and never clears
 * `runs` first, so when it stops at a bad line the lines before it stay appended. KeyPlayer::Next
 * then hands out each run's keys `count` times in order, and an empty set once every run is used.
 */
#include "KeyScript.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "platform/Platform.h"

namespace sim {
namespace {

// Names match exactly and are case-sensitive, so "left" fails, and so does the empty name left by
// "Left+".
bool KeyCode(const std::string& name, int& vk) {
  struct Named { const char* name; int vk; };
  static const Named kKeys[] = {
      {"Left", plat::VK_LEFT}, {"Right", plat::VK_RIGHT}, {"Up", plat::VK_UP},         {"Down", plat::VK_DOWN},
      {"X", plat::VK_X},       {"Z", plat::VK_Z},         {"Space", plat::VK_SPACE},   {"Escape", plat::VK_ESCAPE},
      {"F9", plat::VK_F9},     {"Shift", plat::VK_SHIFT}, {"Ctrl", plat::VK_CONTROL},
  };
  for (const Named& k : kKeys) {
    if (name == k.name) {
      vk = k.vk;
      return true;
    }
  }
  return false;
}

}  // namespace

bool ParseKeyScript(const std::string& text, std::vector<KeyRun>& runs, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    number += 1;
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string count, keys, extra;
    if (!(words >> count)) continue;  // blank or comment only
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (!(words >> keys)) return fail("expected COUNT KEYS");
    if (words >> extra) return fail("unexpected '" + extra + "'");
    // At most nine digits keeps atoll from overflowing; a count of "0" is accepted and Next skips
    // that run.
    if (count.size() > 9 || count.find_first_not_of("0123456789") != std::string::npos)
      return fail("bad count '" + count + "'");
    KeyRun run;
    run.count = std::atoll(count.c_str());
    // "Left+Z" splits into two codes; a repeated name is pushed twice.
    if (keys != "-") {
      size_t start = 0;
      while (true) {
        size_t plus = keys.find('+', start);
        std::string name = keys.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        int vk;
        if (!KeyCode(name, vk)) return fail("unknown key '" + name + "'");
        run.keys.push_back(vk);
        if (plus == std::string::npos) break;
        start = plus + 1;
      }
    }
    runs.push_back(std::move(run));
  }
  return true;
}

const std::vector<int>& KeyPlayer::Next() {
  // Skips used-up and zero-count runs: {2,A},{0,B},{1,C} give A, A, C, then none.
  while (run_ < runs_.size() && used_ >= runs_[run_].count) {
    run_ += 1;
    used_ = 0;
  }
  if (run_ >= runs_.size()) return none_;
  used_ += 1;
  return runs_[run_].keys;
}

}  // namespace sim
