// Key scripts: one line per run of ticks, "COUNT KEYS", where KEYS is "-" or
// key names joined by "+"; "#" starts a comment.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct KeyRun {
  int64_t count = 0;
  std::vector<int> keys;  // virtual-key codes held
};

// False with a message naming the line on a bad script.
bool ParseKeyScript(const std::string& text, std::vector<KeyRun>& runs, std::string& error);

// Steps through the runs one sample at a time; nothing is held after the end.
class KeyPlayer {
 public:
  explicit KeyPlayer(std::vector<KeyRun> runs) : runs_(std::move(runs)) {}
  // The keys of the next sample.
  const std::vector<int>& Next();

 private:
  std::vector<KeyRun> runs_;
  size_t run_ = 0;
  int64_t used_ = 0;
  std::vector<int> none_;
};

}  // namespace sim
