/*
 * Reads and writes key scripts and plays them back. Key names map to codes both ways through
 * kKeys. ParseKeyScript strips comments, skips blank lines and hands each remaining line to
 * ParseKeyRun, which checks the count and passes the names to ParseKeyNames. KeysOfSample turns
 * one sample back into keys a script can hold, and KeyPlayer walks the runs with a run index and a
 * count of samples used.
 */
#include "shell/KeyScript.h"

#include <cstdlib>
#include <sstream>

#include "platform/Files.h"
#include "platform/Platform.h"
#include "shell/KeyRules.h"

namespace {

struct Named {
  const char* name;
  int vk;
};
// Names match exactly and are case-sensitive: "left" is an unknown key.
constexpr Named kKeys[] = {
    {"Left", plat::VK_LEFT}, {"Right", plat::VK_RIGHT}, {"Up", plat::VK_UP},        {"Down", plat::VK_DOWN},
    {"X", plat::VK_X},       {"Z", plat::VK_Z},         {"Space", plat::VK_SPACE},  {"Escape", plat::VK_ESCAPE},
    {"F9", plat::VK_F9},     {"Shift", plat::VK_SHIFT}, {"Ctrl", plat::VK_CONTROL},
};

bool KeyCode(const std::string& name, int& vk) {
  for (const Named& k : kKeys) {
    if (name == k.name) {
      vk = k.vk;
      return true;
    }
  }
  return false;
}

}  // namespace

bool ParseKeyNames(const std::string& text, std::vector<int>& keys, std::string& error) {
  keys.clear();
  // An empty text fails as unknown key '', and "Z++X" fails on the empty name between the pluses.
  if (text == "-") return true;
  size_t start = 0;
  while (true) {
    size_t plus = text.find('+', start);
    std::string name = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    int vk;
    if (!KeyCode(name, vk)) {
      error = "unknown key '" + plat::Printable(name, 40) + "'";
      return false;
    }
    keys.push_back(vk);
    if (plus == std::string::npos) return true;
    start = plus + 1;
  }
}

std::string KeyNames(const std::vector<int>& keys) {
  std::string out;
  // Codes follow the order given; any code missing from kKeys is dropped, so a set of only such
  // codes writes "-".
  for (int vk : keys) {
    for (const Named& k : kKeys) {
      if (k.vk != vk) continue;
      if (!out.empty()) out += '+';
      out += k.name;
    }
  }
  return out.empty() ? "-" : out;
}

bool ParseKeyRun(const std::string& line, KeyRun& run, std::string& error) {
  std::istringstream words(line);
  std::string count, keys, extra;
  // Words split on blanks, so "3 Left + Z" fails on the extra words.
  if (!(words >> count) || !(words >> keys)) {
    error = "expected COUNT KEYS";
    return false;
  }
  if (words >> extra) {
    error = "unexpected '" + plat::Printable(extra, 40) + "'";
    return false;
  }
  // Nine digits at most keep atoll in range (999999999 at most); a sign fails, and "0" is accepted
  // as a run that plays no samples.
  if (count.size() > 9 || count.find_first_not_of("0123456789") != std::string::npos) {
    error = "bad count '" + plat::Printable(count, 40) + "'";
    return false;
  }
  run.count = std::atoll(count.c_str());
  return ParseKeyNames(keys, run.keys, error);
}

bool ParseKeyScript(const std::string& text, std::vector<KeyRun>& runs, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Every line is counted, blank and comment lines too, so a message names the line as it stands
  // in the file.
  while (std::getline(in, line)) {
    number += 1;
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;  // blank or comment only
    KeyRun run;
    std::string why;
    if (!ParseKeyRun(line, run, why)) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    // `runs` is appended to, never cleared, and keeps the runs read before a failing line.
    runs.push_back(std::move(run));
  }
  return true;
}

std::vector<int> KeysOfSample(const KeyState& keys) {
  std::vector<int> out;
  switch (keys.Current) {
    case InLeft: out.push_back(plat::VK_LEFT); break;
    case InRight: out.push_back(plat::VK_RIGHT); break;
    case InUp: out.push_back(plat::VK_UP); break;
    case InDown: out.push_back(plat::VK_DOWN); break;
    case InEscape: out.push_back(plat::VK_ESCAPE); break;
    // One key stands for each code; InNone adds none, so a sample with only Shift held gives
    // {Shift}.
    case InAction: out.push_back(plat::VK_Z); break;
    case InBackdrop: out.push_back(plat::VK_F9); break;
    case InNone: break;
  }
  if (keys.Shift) out.push_back(plat::VK_SHIFT);
  if (keys.Ctrl) out.push_back(plat::VK_CONTROL);
  return out;
}

const std::vector<int>& KeyPlayer::Next() {
  // Runs that are used up or have a count of 0 are skipped. With runs "2 Left", "0 Z", "1 -", Next
  // gives Left, Left, then the empty set of the last run, then none_ for ever.
  while (run_ < runs_.size() && used_ >= runs_[run_].count) {
    run_ += 1;
    used_ = 0;
  }
  if (run_ >= runs_.size()) return none_;
  used_ += 1;
  return runs_[run_].keys;
}

bool KeyPlayer::Remaining() const {
  for (size_t r = run_; r < runs_.size(); ++r)
    if (runs_[r].count > (r == run_ ? used_ : 0)) return true;
  return false;
}
