#include "platform/KeyState.h"

#include "platform/Bindings.h"
#include "platform/Platform.h"

plat::Keyboard* SampledKeyboard = nullptr;

void KeyState::Clear() {
  Current = InNone;
  Previous = InNone;
  Shift = 0;
  Ctrl = 0;
}

InputCode KeyState::Sample() {
  const bool demo = SampledKeyboard != nullptr;
  plat::Keyboard& kb = demo ? *SampledKeyboard : plat::Platform().Keys();
  // A demo holds the game's own keys, whatever the player has bound.
  const BindingTable& table = demo ? BindingTable::GameKeys() : Bindings;
  // Every input is read first and every press taken after, so a key tapped
  // since the last sample counts once, whichever rule below decides.
  bool down[BoundInputCount] = {};
  for (int i = 0; i < BindMute; ++i) down[i] = InputDown(kb, table, BoundInput(i));
  for (int i = 0; i < BindMute; ++i)
    for (const plat::Control& c : table.Of[i]) kb.TakePress(c);

  Previous = Current;
  if (down[BindEscape]) {
    Current = InEscape;
  } else if (down[BindBackdrop] && Previous != InBackdrop) {
    // A held F9 gives InBackdrop only on every other sample.
    Current = InBackdrop;
  } else if (down[BindAction]) {
    Current = InAction;
  } else {
    bool left = down[BindLeft], right = down[BindRight];
    if (left && !right) Current = InLeft;
    else if (right && !left) Current = InRight;
    else if (down[BindUp]) Current = InUp;
    else if (down[BindDown]) Current = InDown;
    else Current = InNone;
  }
  Shift = down[BindShift] ? 1 : 0;
  Ctrl = down[BindControl] ? 1 : 0;
  return Current;
}

void KeyState::ForgetTaps() { plat::Platform().Keys().ForgetPresses(); }
