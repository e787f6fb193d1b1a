// Key scripts: one line per run of samples, "COUNT KEYS", where KEYS is "-" or
// key names joined by "+"; "#" starts a comment. The simulation tool plays
// them, and demos keep the keys of every play tick in the same form.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct KeyState;

struct KeyRun {
  int64_t count = 0;
  std::vector<int> keys;  // virtual-key codes held

  bool operator==(const KeyRun&) const = default;
};

// False with a message naming the line on a bad script.
bool ParseKeyScript(const std::string& text, std::vector<KeyRun>& runs, std::string& error);

// One line of a script without its comment: "COUNT KEYS". False with the
// reason (no line number) when it is not one.
bool ParseKeyRun(const std::string& line, KeyRun& run, std::string& error);

// KEYS alone: "-" or names joined by "+".
bool ParseKeyNames(const std::string& text, std::vector<int>& keys, std::string& error);
// The KEYS form of a set of keys: "-" when empty.
std::string KeyNames(const std::vector<int>& keys);

// The fewest keys whose sample gives the same Current, Shift and Ctrl as the
// sample `keys` holds, from any Previous that sample could have followed:
// one key for the code (F9 only when the code is InBackdrop, which a held F9
// gives only after a sample that was not), plus Shift and Ctrl.
std::vector<int> KeysOfSample(const KeyState& keys);

// Steps through the runs one sample at a time; nothing is held after the end.
class KeyPlayer {
 public:
  explicit KeyPlayer(std::vector<KeyRun> runs) : runs_(std::move(runs)) {}
  // The keys of the next sample.
  const std::vector<int>& Next();
  // Whether samples of the script are left.
  bool Remaining() const;

 private:
  std::vector<KeyRun> runs_;
  size_t run_ = 0;
  int64_t used_ = 0;
  std::vector<int> none_;
};
