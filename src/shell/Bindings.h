// What each of the player's inputs is bound to: keys and gamepad controls.
// The sampler asks whether an input is down; only this table knows devices.
// The inputs are the actions a player may bind anew (shell/Actions.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "shell/Actions.h"

namespace plat {
struct WindowKeys;
}

struct BindingTable {
  std::vector<plat::Control> Of[BoundInputCount];
  // The keys and pad controls each input's row of the table of actions
  // gives it (shell/Actions.h).
  static BindingTable Defaults();
  // The game's own keys and nothing else (Z or Space, Up or X, ...), by
  // label: what a demo holds down when it is played back.
  static const BindingTable& GameKeys();
};

// The table in use; the defaults unless the settings say otherwise.
extern BindingTable Bindings;

// The settings entry of an input: "bind_action" (its row's Entry).
const char* BindingEntryName(BoundInput input);

// Reads "Z @Z Space pad:a" (names separated by blanks or commas; "none" for
// no control at all). False with the first unknown name in `bad`.
bool ParseBindingList(const std::string& text, std::vector<plat::Control>& out, std::string& bad);
std::string BindingListText(const std::vector<plat::Control>& controls);

// Whether any control bound to the input is down now or was pressed since
// the last sample.
bool InputDown(plat::Keyboard& keyboard, BoundInput input);
bool InputDown(plat::Keyboard& keyboard, const BindingTable& table, BoundInput input);

// Reads every input the game samples (all but mute) into `down`: down now or
// pressed since the last sample. Every input is read before any press is
// taken, so a key tapped since the last sample counts once, whichever input
// the game's rules then heed.
void ReadSampledInputs(plat::Keyboard& keyboard, const BindingTable& table, bool (&down)[BoundInputCount]);

// Whether a control of the input went down since the last call; the press
// is taken. For inputs the sampler does not read (mute).
bool TakeInputPress(plat::Keyboard& keyboard, BoundInput input);

// Whether a control of an action is held now: a BoundInput's controls are
// the bindings in use, the others their row's keys.
bool ActionDown(plat::Keyboard& keys, int id);
// The controls of an action now.
const std::vector<plat::Control>& ActionKeys(int id);
const std::vector<plat::Control>& ActionKeys(const ActionRow& row);
bool ActionDown(plat::Keyboard& keys, const ActionRow& row);
// Whether a pad's confirm and back are swapped on the menus and in the
// editor: the setting pad_swap (0 auto, 1 yes, 2 no); auto swaps them for a
// Nintendo pad, whose confirming button is the right-hand one.
extern int PadSwapChoice;
bool PadSwapped();
// The pad's buttons that confirm and go back on the menus and in the
// editor: the bottom and the right-hand one, the other way round when
// swapped.
plat::Control MenuConfirmButton();
plat::Control MenuBackButton();
// The pad's control a prompt names for an action: its first pad control
// bound now; false when it has none.
bool ActionPadControl(int id, plat::Control& out);

// The window's keys (fullscreen, screenshot, pause and the key that leaves
// the pause) as the actions are bound now, for the back-end.
plat::WindowKeys WindowKeysNow();
