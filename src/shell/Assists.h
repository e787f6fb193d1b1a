// The assists a game may be played with: a slower pace and no flashing.
// Neither changes a rule: at a slower pace every play tick comes later and
// does what it always did; without flashing the heroine's blink after a hit
// is a steady look. A game played with any assist says so on the title and
// the tally, records them in its demo and keeps its high score apart.
#pragma once
#include <string>

// The play tick's pace in percent of the game's own (a tick every 50 ms).
constexpr int FullSpeed = 100;
constexpr int SlowestSpeed = 50;
constexpr int SpeedStep = 10;

struct Assists {
  int Speed = FullSpeed;  // 50, 60, 70, 80, 90 or 100
  bool NoFlash = false;

  bool Any() const { return Speed != FullSpeed || NoFlash; }
  bool operator==(const Assists&) const = default;
};

// A speed as the game plays it: inside 50 to 100, down to a step of 10.
constexpr int PlayedSpeed(int percent) {
  if (percent >= FullSpeed) return FullSpeed;
  if (percent <= SlowestSpeed) return SlowestSpeed;
  return percent - percent % SpeedStep;
}

// The assists in words, as the title and the tally say them: "speed 70 %,
// no flashing"; "" for none.
std::string AssistWords(const Assists& assists);
// "Assist: speed 70 %, no flashing", as the title's strip and the scoring
// screens write it; "" for none.
std::string AssistLine(const Assists& assists);
