// Every action a player can take, each declared once as a row of
// `ActionRows`: its default keys and pad controls, the screens where it acts,
// the platforms that offer it, its label on the options screen and its help
// line. `--help`, the options screen's key lines and the keys it may capture,
// the settings file's comments, the window's own keys (handed to the
// back-end), the title's and the pause box's hints, and the key sections of
// README.md, the man page and the page all come from it (tests/test_actions.cpp
// holds the documents to it). docs/HACKING.md "Add an action" has the
// checklist.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Input.h"

class Screen;
class ScreenHost;

// The actions a player may bind anew (shell/Bindings.h keeps what they are
// bound to), in the settings file's order.
enum BoundInput : uint8_t {
  BindEscape,
  BindBackdrop,
  BindAction,
  BindLeft,
  BindRight,
  BindUp,
  BindDown,
  BindShift,
  BindControl,
  // Not read by the sampler: toggles the sound on the title and in play.
  BindMute,
  BoundInputCount,
};

// Actions whose keys are not bound anew, after the bound inputs: an action
// is a BoundInput or one of these.
enum FixedAction : int {
  ActHelp = BoundInputCount,  // the how-to page, from the title
  ActOptions,                 // the options screen, from the title
  ActEditor,                  // the stage editor, from the title
  ActPause,                   // stand still and go on
  ActFullscreen,              // fullscreen or window
  ActScreenshot,              // a picture of the window into the screenshots folder
  // The stage editor's keys, read by the editor alone (EditorScreen.cpp).
  ActEditLeft,  // the cursor, or the chip in the open palette
  ActEditRight,
  ActEditUp,
  ActEditDown,
  ActEditPlace,       // with Shift, the very picture picked
  ActEditClear,       // the cell under the cursor
  ActEditPalette,     // open or close the palette
  ActEditChipBefore,  // the palette's chip before the one in use
  ActEditChipAfter,
  ActEditTurn,       // the facing of the character placed next
  ActEditUndo,       // with Shift, redo
  ActEditRedo,       // only chords: Ctrl+Y, Ctrl+Shift+Z (and Shift with undo's keys)
  ActEditSave,       // text and compiled stage
  ActEditTestPlay,   // the stage played as the game plays it
  ActEditHelp,       // the editor's keys over the field
  ActEditRulesBack,  // the broken rules in the strip, page by page
  ActEditRulesOn,
  ActEditLeave,  // back to the title; asks once when there are changes
  ActionCount,
};

// A row that opens a screen from the title, or carries what it does, needs
// no id: the title and the play tick read its row.
constexpr int NoActionId = -1;

// Where an action acts, as a set.
enum ActionScreens : unsigned {
  OnPlay = 1,   // the game in play
  OnTitle = 2,  // the title
  OnMenus = 4,  // the menus: the game-over choice, the options screen
  OnPause = 8,  // the pause box
  OnEveryScreen = 16,
  OnEditor = 32,  // the stage editor
};

// Where an action is offered.
enum ActionPlatforms : unsigned {
  OnDesktop = 1,  // the program on a desktop
  InPage = 2,     // the game in a web page
  OnAll = OnDesktop | InPage,
};

struct ActionRow {
  int Id = NoActionId;              // a BoundInput, a FixedAction, or none: a row that opens a screen
  const char* Entry = nullptr;      // a BoundInput's settings entry ("bind_up")
  const char* Label = "";           // its line on the options screen; "" for none
  std::vector<plat::Control> Keys;  // the default keys and pad controls
  const char* Chord = nullptr;      // a key chord the window also takes ("Alt+Enter")
  unsigned Screens = OnPlay;
  unsigned Platforms = OnAll;
  const char* Help = "";       // its line in --help, README and the man page; "" for none
  const char* Hint = nullptr;  // its words in the title's line of keys ("HOW TO PLAY")
  const char* Comment = "";    // the settings file's line above its bind_ entry
  // The screen it opens from the title (Screen.h); the title reads the
  // table, so a new screen is its file and this row.
  std::unique_ptr<Screen> (*Opens)() = nullptr;
  // What it does when one of its keys goes down on the title or in play (as
  // .Screens says), for an action that no screen reads by its id: a new
  // action is then its row and this function.
  void (*Does)(ScreenHost& game) = nullptr;
};

// In the order the options screen, `--help` and the documents list them;
// the rows are in Actions.cpp.
const std::vector<ActionRow>& ActionRows();
// The row of an action.
const ActionRow& ActionOf(int id);
// Whether the platform the game is built for offers the action (the backdrop
// is not offered in a page).
bool ActionOffered(const ActionRow& row);

// The keys of a row as the key lists write them: its chord and keyboard keys
// by their spoken names ("Up, X", "Alt+Enter, F11"), and its pad controls
// ("D-pad up, Left stick up, Pad B"), each "" when there are none.
std::string ActionKeysText(const ActionRow& row);
std::string ActionPadText(const ActionRow& row);
// The help line of a row with where it acts ("how to play (on the title)").
std::string ActionHelpText(const ActionRow& row);

// The key lists of the documents, made from the rows offered on a desktop,
// rows of one help line joined: `--help`'s "Keys:" lines, README's table and
// the man page's KEYS section.
std::string HelpKeysText();
std::string ReadmeKeysText();
std::string ManKeysText();
// The title's line of keys ("F1: HOW TO PLAY  O: OPTIONS  F9: BACKDROP"):
// the offered rows with a hint, each by the first key it has now (`keyOf`).
std::string TitleKeysHint(std::string (*keyOf)(const ActionRow& row));
