/*
 * Turns the held controls into one InputCode per sample. SampleKeys reads the demo's keyboard when
 * SampledKeyboard is set, otherwise the platform's, and picks a single code by a fixed priority,
 * with Shift and Ctrl reported beside it. SampleMenuKeys calls SampleKeys, then lays the pad's
 * confirm and back buttons and fixed directions over its result, taking their presses as it reads
 * them.
 */
#include "shell/KeyRules.h"

#include "platform/Platform.h"
#include "shell/Bindings.h"

plat::Keyboard* SampledKeyboard = nullptr;

InputCode SampleKeys(KeyState& keys) {
  // A demo swaps both the keyboard and the table, so the recorded keys mean the game's own keys.
  const bool demo = SampledKeyboard != nullptr;
  plat::Keyboard& kb = demo ? *SampledKeyboard : plat::Platform().Keys();
  // A demo holds the game's own keys, whatever the player has bound.
  bool down[BoundInputCount] = {};
  ReadSampledInputs(kb, demo ? BindingTable::GameKeys() : Bindings, down);

  // Previous is saved before Current changes, since the backdrop rule compares against it.
  keys.Previous = keys.Current;
  if (down[BindEscape]) {
    keys.Current = InEscape;
  } else if (down[BindBackdrop] && keys.Previous != InBackdrop) {
    // A held F9 gives InBackdrop only on every other sample.
    keys.Current = InBackdrop;
  } else if (down[BindAction]) {
    keys.Current = InAction;
  } else {
    // Left and Right together fall through to Up and Down, so both held with Up give InUp.
    bool left = down[BindLeft], right = down[BindRight];
    if (left && !right) keys.Current = InLeft;
    else if (right && !left) keys.Current = InRight;
    else if (down[BindUp]) keys.Current = InUp;
    else if (down[BindDown]) keys.Current = InDown;
    else keys.Current = InNone;
  }
  keys.Shift = down[BindShift] ? 1 : 0;
  keys.Ctrl = down[BindControl] ? 1 : 0;
  return keys.Current;
}

InputCode SampleMenuKeys(KeyState& keys) {
  plat::Keyboard& kb = SampledKeyboard ? *SampledKeyboard : plat::Platform().Keys();
  using plat::Control;
  // A pad confirms and goes back with its own two buttons, whatever they do
  // in play (the right-hand one walks there).
  const Control confirm = MenuConfirmButton(), back = MenuBackButton();
  // Confirm and back are read before SampleKeys and their presses taken after it.
  const bool confirmDown = kb.IsDown(confirm) || kb.WasPressed(confirm);
  const bool backDown = kb.IsDown(back) || kb.WasPressed(back);
  SampleKeys(keys);
  kb.TakePress(confirm);
  kb.TakePress(back);
  // Back beats confirm, and confirm never replaces an Escape that came from the bindings.
  if (backDown) keys.Current = InEscape;
  else if (confirmDown && keys.Current != InEscape) keys.Current = InAction;
  if (keys.Current != InNone) return keys.Current;
  const struct {
    InputCode code;
    Control controls[3];
  } directions[] = {
      {InLeft, {Control::Label(plat::VK_LEFT), Control::Button(plat::PadDpadLeft), Control::Axis(plat::PadLeftX, -1)}},
      {InRight,
       {Control::Label(plat::VK_RIGHT), Control::Button(plat::PadDpadRight), Control::Axis(plat::PadLeftX, +1)}},
      {InUp, {Control::Label(plat::VK_UP), Control::Button(plat::PadDpadUp), Control::Axis(plat::PadLeftY, -1)}},
      {InDown, {Control::Label(plat::VK_DOWN), Control::Button(plat::PadDpadDown), Control::Axis(plat::PadLeftY, +1)}},
  };
  // Every control of every direction is read and its press taken, even after one direction has set
  // the code. The first direction that is down wins, so Left and Right together give InLeft here,
  // not nothing as in SampleKeys.
  for (const auto& d : directions) {
    bool down = false;
    for (const Control& c : d.controls) {
      down = down || kb.IsDown(c) || kb.WasPressed(c);
      kb.TakePress(c);
    }
    if (down && keys.Current == InNone) keys.Current = d.code;
  }
  return keys.Current;
}

// Only the platform's keyboard is cleared, never SampledKeyboard.
void ForgetTaps() { plat::Platform().Keys().ForgetPresses(); }
