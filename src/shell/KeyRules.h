// The game's rules for what the keys say at a sample: Escape before the
// backdrop before the action key before the arrows, a held backdrop key on
// every other sample only, Left and Right together saying neither. The
// platform only tells which bound controls are down (platform/Bindings.h).
#pragma once
#include "stage/World.h"

namespace plat {
class Keyboard;
}

// Reads the keyboard and gamepads once through the binding table into
// `keys`, and returns its Current. A control that went down since the last
// sample counts as down at this one, even if it is up again.
InputCode SampleKeys(KeyState& keys);
// The same for a menu, which moves with the arrow keys, the D-pad and the
// left stick whatever is bound for play: they give a direction when no
// bound input says anything else. A pad's confirm and back buttons
// (MenuConfirmButton, MenuBackButton) give InAction and InEscape there,
// before what they are bound to in play.
InputCode SampleMenuKeys(KeyState& keys);

// Presses made while no screen reads the keys are not carried into the
// next one.
void ForgetTaps();

// When set, samples read these keys instead of the platform's keyboard: a
// demo being played back holds its recorded keys here.
extern plat::Keyboard* SampledKeyboard;
