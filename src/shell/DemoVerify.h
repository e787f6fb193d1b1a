// The judgement of a demo: play it again from its seed and keys with the
// game's own play tick, and say how it really ended, with its score, its time
// in ticks and the split of every stage. yuzumaru-sim --verify prints it and
// the hall of records accepts a run only on it, so both judge a run by the
// very code that played it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shell/Demo.h"
#include "shell/PlayTick.h"

struct PlayBuffers;

// The assists a demo was played with, from its header lines after `first N`:
// "speed P" (the game at P percent, 50 to 90; absent means 100) and
// "noflash". A run with either is an assisted one and has boards of its own.
struct DemoAssists {
  int32_t SpeedPercent = 100;
  bool NoFlash = false;
  bool Assisted() const { return SpeedPercent != 100 || NoFlash; }
};

// The assists of a demo as its header gives them.
DemoAssists AssistsOf(const Demo& demo);
// ParseDemo with the assist lines taken out of the header first (their lines
// count, so a later error names the right line).
bool ParseJudgedDemo(const std::string& text, Demo& demo, DemoAssists& assists, std::string& error);

// How one stage of the replay went.
struct StageSplit {
  int32_t Number = 0;
  uint32_t Checksum = 0;
  DemoEnd End = DemoEnd::Quit;
  int32_t Ticks = 0;     // play ticks of the stage
  int64_t At = 0;        // play ticks of the run when it ended
  bool Skipped = false;  // "cleared" by Shift+Escape: no clear of its own
  int32_t Score = 0;     // the score as the stage ended, before the tally
  int32_t Gained = 0;    // what the stage itself scored (no bonuses)
  int32_t Life = 0;      // hearts left as it ended
};

struct DemoVerdict {
  bool Plays = false;       // the replay ended every stage as the demo says
  std::string Why;          // when not: one line
  bool Unreadable = false;  // ...because a stage could not be read (else the play went out of step)
  DemoAssists Assists;
  int32_t First = 1;
  std::vector<StageSplit> Splits;
  DemoEnd End = DemoEnd::Quit;  // how the last stage ended
  int32_t Score = 0;            // the final score, with the tally of a last stage cleared
  int64_t Ticks = 0;            // play ticks of the whole run
  bool Whole = false;           // begun on stage 1 with no stage skipped
  bool ClearedGame = false;     // a whole game through the pack's last stage
};

// The judgement proper. Needs what the play screen needs: a platform (the
// headless one in tools), the chip sheets in ImageManager, the world set up
// (WorldSetup) and `buffers` as the play screen has them. The stages come
// from ActivePack when one is set, else from `dataFolder`'s dat folder, and
// must be the ones the demo was recorded on. A run longer than `tickBudget`
// play ticks in all is refused before it is played. Leaves the keyboard the
// samples read as it found it.
// `watch`, when given, is told of every play tick and of each stage's end
// (yuzumaru-sim --demo prints the world's state there).
class DemoWatch {
 public:
  virtual ~DemoWatch() = default;
  virtual void Ticked(int32_t stage, int64_t tick) {}
  // Before the stage's end is held to the recording. `keysOut`: the play
  // wanted a sample the recording does not have.
  virtual void StageEnded(int32_t stage, int64_t tick, PlayEnd end, bool keysOut, bool last) {}
};
DemoVerdict JudgeDemo(const Demo& demo, const DemoAssists& assists, const std::string& dataFolder, PlayBuffers& buffers,
                      int64_t tickBudget, DemoWatch* watch = nullptr);

// Ticks as the run timer shows them: "m:ss.hh" (20 ticks a second).
std::string RunTime(int64_t ticks);

// The checksums of every stage of the game as it would be played now (the
// active pack's, else the data folder's), and the pack's name on boards: the
// checksums' own CRC-32 in eight hex digits. False with why when a stage
// cannot be read.
bool GameChecksums(const std::string& dataFolder, std::vector<uint32_t>& crcs, std::string& why);
std::string PackId(const std::vector<uint32_t>& crcs);

// The verdict as one line of JSON. `pack` is the pack id, or "" to leave it out.
std::string VerdictJson(const DemoVerdict& verdict, const std::string& pack);
