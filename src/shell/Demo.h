// Demos: a whole game kept as the random seed, the stage files as played and
// the keys of every play tick, in plain text. The game records and plays them
// back through its own screen flow; yuzumaru-sim plays them headless.
//
//   yuzumaru-demo 1          format version
//   seed 1765812345          NextRandom is seeded with this as the first stage loads
//   first 3                  the stage the game started at
//   speed 70                 an assist, when played with one: the game's speed in
//   noflash                    percent (50 to 90), nothing blinking; in this order
//   crc 3 1a2b3c4d           CRC-32 of each stage file played, in order
//   crc 4 99aa00ff
//   stage 3 -                a stage starts; the keys of the intro's last sample
//   12 Right                 runs of play-tick samples, as in a key script
//   ...
//   end cleared 639          how its play stopped and at which stage tick
//   stage 4 Z
//   ...
//   end escape 120
//
// "#" starts a comment. A stage that is not the last ends "cleared"; the last
// ends cleared, lost, escape or quit (the window was closed).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "shell/Assists.h"
#include "shell/KeyScript.h"
#include "shell/StageFiles.h"

struct KeyState;

constexpr int DemoFormatVersion = 1;
// A whole game is a few kilobytes; anything far beyond this is not a demo.
constexpr size_t DemoMaxBytes = 4u << 20;

enum class DemoEnd { Cleared, Lost, Escape, Quit };
const char* DemoEndName(DemoEnd end);

struct DemoStage {
  int32_t Number = 0;
  uint32_t Checksum = 0;       // CRC-32 of the stage file as it was played
  std::vector<int> IntroKeys;  // the intro's last sample: decides Keys.Previous in the first tick
  std::vector<KeyRun> Runs;    // one sample per play tick that sampled the keys
  DemoEnd End = DemoEnd::Quit;
  int32_t EndTicks = 0;  // StageTicks when play stopped

  int64_t Samples() const;
  bool operator==(const DemoStage&) const = default;
};

struct Demo {
  uint64_t Seed = 0;
  int32_t First = 1;
  // Played with these, and replayed with them: neither changes what happens.
  // A demo from before assists has neither line and none.
  Assists Assist;
  std::vector<DemoStage> Stages;

  bool operator==(const Demo&) const = default;
};

// False with "line N: why" (or a whole-file reason) on anything that is not a
// well-formed demo of this format version.
bool ParseDemo(const std::string& text, Demo& demo, std::string& error);
std::string FormatDemo(const Demo& demo);

// Adds one sample to the runs, extending the last run when the keys repeat.
void AppendSample(std::vector<KeyRun>& runs, const std::vector<int>& keys);

// CRC-32 of a stage's file under `folder` ("" for the working folder); false
// when it cannot be read.
bool StageFileChecksum(const std::string& folder, int32_t number, uint32_t& crc);
// Every stage the demo plays is in `folder` exactly as recorded; else false
// with a reason naming the first stage that is not.
bool DemoStagesMatch(const Demo& demo, const std::string& folder, std::string& error);

// Reads and parses a demo file and checks its stages against `folder`. The
// error is one line: "FILE: why".
bool LoadDemoFile(const std::string& path, const std::string& folder, Demo& demo, std::string& error);

// The keys a demo holds down for a sample, in place of the keyboard.
class HeldKeys final : public plat::Keyboard {
 public:
  bool IsDown(const plat::Control& c) override;
  // A demo knows no taps: every key it holds lasts a whole sample.
  bool WasPressed(const plat::Control&) override { return false; }
  void TakePress(const plat::Control&) override {}
  void ForgetPresses() override {}
  std::vector<int> Held;
};
