/*
 * Turns the keyboard into one input code per call to Sample, checked in a fixed order: Escape,
 * then F9, then Z or Space, then the arrows. The code from the call before is kept in Previous,
 * and Shift and Ctrl are read on every call.
 */
#include "shell/KeyState.h"

#include "platform/Platform.h"

// When set, Sample reads this keyboard instead of the platform's.
plat::Keyboard* SampledKeyboard = nullptr;

void KeyState::Clear() {
  Current = InNone;
  Previous = InNone;
  Shift = 0;
  Ctrl = 0;
}

InputCode KeyState::Sample() {
  plat::Keyboard& kb = SampledKeyboard ? *SampledKeyboard : plat::Platform().Keys();
  Previous = Current;
  if (kb.IsDown(plat::VK_ESCAPE)) {
    Current = InEscape;
  } else if (kb.IsDown(plat::VK_F9) && Previous != InBackdrop) {
    // A held F9 gives InBackdrop only on every other sample.
    Current = InBackdrop;
  } else if (kb.IsDown(plat::VK_Z) || kb.IsDown(plat::VK_SPACE)) {
    Current = InAction;
  } else {
    bool left = kb.IsDown(plat::VK_LEFT), right = kb.IsDown(plat::VK_RIGHT);
    bool up = kb.IsDown(plat::VK_UP) || kb.IsDown(plat::VK_X);
    bool down = kb.IsDown(plat::VK_DOWN);
    // Left and Right held together cancel out, so the code falls through to Up or Down.
    if (left && !right) Current = InLeft;
    else if (right && !left) Current = InRight;
    else if (up) Current = InUp;
    else if (down) Current = InDown;
    else Current = InNone;
  }
  Shift = kb.IsDown(plat::VK_SHIFT) ? 1 : 0;
  Ctrl = kb.IsDown(plat::VK_CONTROL) ? 1 : 0;
  return Current;
}
