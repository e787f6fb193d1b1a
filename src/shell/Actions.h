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
#include <string>
#include <vector>

#include "platform/Input.h"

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
  ActionCount,
};

// Where an action acts, as a set.
enum ActionScreens : unsigned {
  OnPlay = 1,        // the game in play
  OnTitle = 2,       // the title
  OnMenus = 4,       // the menus: the game-over choice, the options screen
  OnPause = 8,       // the pause box
  OnEveryScreen = 16,
};

// Where an action is offered.
enum ActionPlatforms : unsigned {
  OnDesktop = 1,  // the program on a desktop
  InPage = 2,     // the game in a web page
  OnAll = OnDesktop | InPage,
};

struct ActionRow {
  int Id = 0;                      // a BoundInput or a FixedAction
  const char* Entry = nullptr;     // a BoundInput's settings entry ("bind_up")
  const char* Label = "";          // its line on the options screen; "" for none
  std::vector<plat::Control> Keys; // the default keys and pad controls
  const char* Chord = nullptr;     // a key chord the window also takes ("Alt+Enter")
  unsigned Screens = OnPlay;
  unsigned Platforms = OnAll;
  const char* Help = "";           // its line in --help, README and the man page; "" for none
  const char* Hint = nullptr;      // its words in the title's line of keys ("HOW TO PLAY")
  const char* Comment = "";        // the settings file's line above its bind_ entry
};

// In the order the options screen, `--help` and the documents list them.
// Rows that follow one another with the same help line are one line there.
// clang-format off
inline const std::vector<ActionRow>& ActionRows() {
  using namespace plat;
  using C = Control;
  static const std::vector<ActionRow> rows = {
      {.Id = BindUp, .Entry = "bind_up", .Label = "Walk",
       .Keys = {C::Label(VK_UP), C::Label(VK_X), C::Place(VK_X), C::Button(PadDpadUp), C::Axis(PadLeftY, -1),
                C::Button(PadB)},
       .Screens = OnPlay | OnMenus, .Help = "walk one cell forward; Up and Down choose on the menus",
       .Comment = "walk forward; menu up"},
      {.Id = BindLeft, .Entry = "bind_left", .Label = "Turn left",
       .Keys = {C::Label(VK_LEFT), C::Button(PadDpadLeft), C::Axis(PadLeftX, -1)},
       .Help = "turn on the spot", .Comment = "turn left"},
      {.Id = BindRight, .Entry = "bind_right", .Label = "Turn right",
       .Keys = {C::Label(VK_RIGHT), C::Button(PadDpadRight), C::Axis(PadLeftX, +1)},
       .Help = "turn on the spot", .Comment = "turn right"},
      // The title says "PUSH Z KEY": the key labelled Z starts the game on
      // any layout, and so does the key under the left hand where Z sits on
      // a US keyboard.
      {.Id = BindAction, .Entry = "bind_action", .Label = "Charge and dash",
       .Keys = {C::Label(VK_Z), C::Place(VK_Z), C::Label(VK_SPACE), C::Label(VK_RETURN), C::Label(VK_KP_ENTER),
                C::Button(PadA), C::Button(PadStart)},
       .Screens = OnPlay | OnTitle | OnMenus,
       .Help = "hold to charge, let go to dash; start and choose on the screens",
       .Comment = "start, charge and dash, confirm"},
      {.Id = BindDown, .Entry = "bind_down", .Label = "Menu down",
       .Keys = {C::Label(VK_DOWN), C::Button(PadDpadDown), C::Axis(PadLeftY, +1)},
       .Screens = OnMenus, .Help = "choose on the menus", .Comment = "menu down"},
      {.Id = BindEscape, .Entry = "bind_escape", .Label = "Back to the title", .Keys = {C::Label(VK_ESCAPE), C::Button(PadBack)},
       .Screens = OnPlay | OnMenus | OnPause, .Help = "back to the title; with Shift, skip the stage (a practice)",
       .Comment = "back to the title (with Shift: skip the stage)"},
      {.Id = BindBackdrop, .Entry = "bind_backdrop", .Label = "Backdrop", .Keys = {C::Label(VK_F9)}, .Screens = OnPlay | OnTitle,
       .Platforms = OnDesktop, .Help = "hide or show the black backdrop",
       .Hint = "BACKDROP", .Comment = "hide or show the black backdrop"},
      {.Id = BindMute, .Entry = "bind_mute", .Label = "Sound off and on", .Keys = {C::Label(VK_M)}, .Screens = OnPlay | OnTitle,
       .Help = "sound off or on", .Comment = "mute or unmute (title and play)"},
      {.Id = BindShift, .Entry = "bind_shift", .Label = "Shift", .Keys = {C::Label(VK_SHIFT)}, .Screens = OnPlay,
       .Comment = "Shift (with Escape)"},
      // Nothing in the game acts on Control: no line, no entry.
      {.Id = BindControl, .Entry = "bind_control", .Keys = {C::Label(VK_CONTROL)}, .Screens = 0},
      {.Id = ActHelp, .Keys = {C::Label(VK_F1)}, .Screens = OnTitle, .Help = "how to play", .Hint = "HOW TO PLAY"},
      {.Id = ActOptions, .Keys = {C::Label(VK_O), C::Button(PadY)}, .Screens = OnTitle,
       .Help = "options: volumes, scale, picture and keys, saved to the settings file", .Hint = "OPTIONS"},
      {.Id = ActEditor, .Keys = {C::Label(VK_E)}, .Screens = OnTitle,
       .Help = "the stage editor (its keys: F1 in it, and the man page)"},
      {.Id = ActPause, .Keys = {C::Label(VK_P), C::Label(VK_PAUSE)}, .Screens = OnEveryScreen,
       .Help = "pause and go on (the game also pauses when it loses the focus)"},
      {.Id = ActFullscreen, .Keys = {C::Label(VK_F1 + 10)}, .Chord = "Alt+Enter", .Screens = OnEveryScreen,
       .Help = "fullscreen or window"},
#ifdef _WIN32
      {.Id = ActScreenshot, .Keys = {C::Label(VK_F1 + 11)}, .Screens = OnEveryScreen,
       .Help = "save a screenshot in %LOCALAPPDATA%\\yuzumaru\\screenshots"},
#else
      {.Id = ActScreenshot, .Keys = {C::Label(VK_F1 + 11)}, .Screens = OnEveryScreen,
       .Help = "save a screenshot in $XDG_DATA_HOME/yuzumaru/screenshots"},
#endif
  };
  return rows;
}
// clang-format on
// The row of an action.
const ActionRow& ActionOf(int id);
// Whether the platform the game is built for offers the action (the backdrop
// is not offered in a page).
bool ActionOffered(const ActionRow& row);
// Whether a control of the action is down now (the keys of a FixedAction are
// its defaults; a BoundInput's are the bindings in use).
bool ActionDown(plat::Keyboard& keys, int id);
// The controls of an action now.
const std::vector<plat::Control>& ActionKeys(int id);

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
std::string TitleKeysHint(std::string (*keyOf)(int id));
