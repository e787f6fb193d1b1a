// The keyboard as sampled once per tick.
#pragma once
#include <cstdint>

namespace plat {
class Keyboard;
}

enum InputCode : uint8_t {
  InLeft = 0,
  InRight = 1,
  InUp = 2,
  InDown = 3,
  InEscape = 4,
  InAction = 5,
  InNone = 6,
  InBackdrop = 7,
};

struct KeyState {
  InputCode Current = InNone;
  InputCode Previous = InNone;
  uint8_t Shift = 0;
  uint8_t Ctrl = 0;

  void Clear();
  // Reads the keyboard and gamepads once through the binding table, stores
  // and returns Current. A control that went down since the last sample
  // counts as down at this one, even if it is up again.
  InputCode Sample();
  // Presses made while no screen reads the keys are not carried into the
  // next one.
  void ForgetTaps();
  // Current, or Previous when nothing is held now.
  InputCode Effective() const { return Current == InNone ? Previous : Current; }
  // A key that has just gone down after a sample with nothing held.
  InputCode NewPress() const { return Previous == InNone ? Current : InNone; }
};

extern KeyState Keys;

// When set, samples read these keys instead of the platform's keyboard: a
// demo being played back holds its recorded keys here.
extern plat::Keyboard* SampledKeyboard;
