/*
 * Holds the one table of every bound input and every screen action, with its settings entry,
 * label, default keys and pad controls, screens, platforms, help and hint, and turns it into the
 * key lists for --help, a Markdown table, a man page and the title's hint line. ActionOf finds a
 * row by id. KeyLines walks the table in order and merges neighbouring rows whose help text is
 * equal into one line, gathering their key and pad names without repeats. The title's rows open
 * their screens through the factory functions declared at the top.
 */
#include "shell/Actions.h"

#include <stdexcept>

#include "platform/Page.h"
#include "shell/Screen.h"

// The screens the title's keys open, each made in its own file.
std::unique_ptr<Screen> MakeHowToScreen(bool byItself);  // HowToScreen.cpp
std::unique_ptr<Screen> MakeOptionsScreen();             // OptionsScreen.cpp
std::unique_ptr<Screen> MakeEditorScreen();              // EditorScreen.cpp

namespace {
// MakeHowToScreen takes a flag, so this wrapper gives the table an opener with no arguments,
// passing false.
std::unique_ptr<Screen> OpenHowTo() { return MakeHowToScreen(false); }
// Relies on the letter key codes running on from VK_A: Letter('R') is VK_A + 17. Only capital
// letters give a letter's code.
constexpr int Letter(char c) { return plat::VK_A + (c - 'A'); }
}  // namespace

// In the order the options screen, `--help` and the documents list them.
// Rows that follow one another with the same help line are one line there.
// clang-format off
const std::vector<ActionRow>& ActionRows() {
  using namespace plat;
  using C = Control;
  // A function-local static, built once on first use; every caller gets the same reference. The
  // order is the order of every list made from it, and lines merge only between neighbours, so
  // moving a row can split or join lines. ActionOf returns the first row with an id.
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
      {.Id = BindControl, .Entry = "bind_control", .Keys = {C::Label(VK_CONTROL)}, .Screens = 0, .Comment = "Control"},
      {.Id = ActHelp, .Keys = {C::Label(VK_F1), C::Button(PadX)}, .Screens = OnTitle, .Help = "how to play", .Hint = "HOW TO PLAY",
       .Opens = OpenHowTo},
      {.Id = ActOptions, .Keys = {C::Label(VK_O), C::Button(PadY)}, .Screens = OnTitle,
       .Help = "options: volumes, scale, picture and keys, saved to the settings file", .Hint = "OPTIONS",
       .Opens = MakeOptionsScreen},
      {.Id = ActEditor, .Keys = {C::Label(VK_E), C::Button(PadLeftShoulder)}, .Screens = OnTitle,
       .Help = "the stage editor; F1 in it lists its keys", .Opens = MakeEditorScreen},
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
      // The editor's own keys. Its arrows and Z are not the bound ones: a
      // stage is drawn the same whatever the game's keys are.
      {.Id = ActEditLeft, .Keys = {C::Label(VK_LEFT), C::Button(PadDpadLeft), C::Axis(PadLeftX, -1)}, .Screens = OnEditor,
       .Help = "move the cursor, or the chip in the open palette"},
      {.Id = ActEditRight, .Keys = {C::Label(VK_RIGHT), C::Button(PadDpadRight), C::Axis(PadLeftX, +1)}, .Screens = OnEditor,
       .Help = "move the cursor, or the chip in the open palette"},
      {.Id = ActEditUp, .Keys = {C::Label(VK_UP), C::Button(PadDpadUp), C::Axis(PadLeftY, -1)}, .Screens = OnEditor,
       .Help = "move the cursor, or the chip in the open palette"},
      {.Id = ActEditDown, .Keys = {C::Label(VK_DOWN), C::Button(PadDpadDown), C::Axis(PadLeftY, +1)}, .Screens = OnEditor,
       .Help = "move the cursor, or the chip in the open palette"},
      // A pad's confirm and back buttons place and clear: which is which
      // follows pad_swap, so they are not in the rows (EditorScreen reads them).
      {.Id = ActEditPlace, .Keys = {C::Label(VK_Z), C::Label(VK_SPACE), C::Label(VK_RETURN)},
       .Screens = OnEditor, .Help = "place the chip (with Shift, the very picture picked); pick in the palette; a pad's confirm button"},
      {.Id = ActEditClear, .Keys = {C::Label(VK_X), C::Label(VK_DELETE), C::Label(VK_BACK)},
       .Screens = OnEditor, .Help = "clear the cell; a pad's back button"},
      {.Id = ActEditPalette, .Keys = {C::Label(VK_TAB), C::Button(PadY)}, .Screens = OnEditor,
       .Help = "open or close the palette"},
      {.Id = ActEditChipBefore, .Keys = {C::Label(VK_Q), C::Button(PadLeftShoulder)}, .Screens = OnEditor,
       .Help = "the chip before the one in use"},
      {.Id = ActEditChipAfter, .Keys = {C::Label(VK_W), C::Button(PadRightShoulder)}, .Screens = OnEditor,
       .Help = "the chip after the one in use"},
      {.Id = ActEditTurn, .Keys = {C::Label(Letter('R')), C::Button(PadX)}, .Screens = OnEditor,
       .Help = "turn the character placed next"},
      {.Id = ActEditUndo, .Keys = {C::Label(Letter('U')), C::Axis(PadLeftTrigger, 1)}, .Chord = "Ctrl+Z", .Screens = OnEditor, .Help = "undo"},
      {.Id = ActEditRedo, .Keys = {C::Axis(PadRightTrigger, 1)}, .Chord = "Shift+U, Ctrl+Y, Ctrl+Shift+Z", .Screens = OnEditor, .Help = "redo"},
      {.Id = ActEditSave, .Keys = {C::Label(Letter('S')), C::Button(PadRightStick)}, .Screens = OnEditor,
       .Help = "save (a stage that breaks a rule is saved as a draft)"},
      {.Id = ActEditTestPlay, .Keys = {C::Label(Letter('T')), C::Button(PadStart)}, .Screens = OnEditor,
       .Help = "test-play the stage; Escape comes back"},
      {.Id = ActEditHelp, .Keys = {C::Label(VK_F1), C::Button(PadLeftStick)}, .Screens = OnEditor, .Help = "the editor's keys"},
      {.Id = ActEditRulesBack, .Keys = {C::Label(VK_PRIOR)}, .Screens = OnEditor,
       .Help = "the broken rules, page by page"},
      {.Id = ActEditRulesOn, .Keys = {C::Label(VK_NEXT)}, .Screens = OnEditor,
       .Help = "the broken rules, page by page"},
      {.Id = ActEditLeave, .Keys = {C::Label(VK_ESCAPE), C::Button(PadBack)}, .Screens = OnEditor,
       .Help = "back to the title; asks once when there are changes not saved"},
  };
  return rows;
}
// clang-format on

namespace {

// Keeps the first of each non-empty name, in the order met.
void AddOnce(std::vector<std::string>& names, const std::string& name) {
  if (name.empty()) return;
  for (const std::string& n : names)
    if (n == name) return;
  names.push_back(name);
}

// Example: {"Z", "Space"} gives "Z, Space"; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

std::vector<std::string> KeyNames(const ActionRow& row) {
  std::vector<std::string> names;
  // Chord is a C string, null when the row has none, and goes first as written.
  if (row.Chord) names.push_back(row.Chord);
  // A key in its place is the labelled key on most keyboards: named once.
  for (const plat::Control& c : row.Keys)
    if (c.What == plat::Control::KeyLabel) AddOnce(names, plat::SpokenControlName(c));
  return names;
}

// Every control that is not a key is named once, in table order.
std::vector<std::string> PadNames(const ActionRow& row) {
  std::vector<std::string> names;
  for (const plat::Control& c : row.Keys)
    if (!c.IsKey()) AddOnce(names, plat::SpokenControlName(c));
  return names;
}

// A line of the key lists: one row, or rows of one help line together.
struct KeyLine {
  std::vector<std::string> Keys, Pad;
  std::string Help;
};

// Rows with no help, or not offered on the desktop, are left out. A row joins the line before it
// when its help, with the screen note from ActionHelpText, is the same, so Turn left and Turn
// right share one line.
std::vector<KeyLine> KeyLines() {
  std::vector<KeyLine> lines;
  for (const ActionRow& row : ActionRows()) {
    // *row.Help tests the first character, so Help must never be null; an empty string marks a row
    // with no line, such as Shift or Control.
    if (!*row.Help || !(row.Platforms & OnDesktop)) continue;
    const std::string help = ActionHelpText(row);
    if (lines.empty() || lines.back().Help != help) lines.push_back(KeyLine{{}, {}, help});
    for (const std::string& k : KeyNames(row)) AddOnce(lines.back().Keys, k);
    for (const std::string& p : PadNames(row)) AddOnce(lines.back().Pad, p);
  }
  return lines;
}

// Only an ASCII lower-case first letter is raised; anything else is left as it is.
std::string Capital(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
  return s;
}

// Pads to the width and always adds one space, so a name as long as the column or longer still has
// a gap before the help. Example: "  Z" at width 18 becomes 18 characters and a space.
std::string Pad(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s + " ";
}

}  // namespace

// Linear search in table order; an id with no row is a programming error and throws
// std::logic_error rather than giving a default row.
const ActionRow& ActionOf(int id) {
  for (const ActionRow& row : ActionRows())
    if (row.Id == id) return row;
  throw std::logic_error("no row in the table of actions for action " + std::to_string(id));
}

// A row is offered when its Platforms bits include the one for where the game runs, the browser
// page or the desktop.
bool ActionOffered(const ActionRow& row) { return (row.Platforms & (plat::page::InPage() ? InPage : OnDesktop)) != 0; }

std::string ActionKeysText(const ActionRow& row) { return Joined(KeyNames(row)); }
std::string ActionPadText(const ActionRow& row) { return Joined(PadNames(row)); }

// The first two tests compare Screens whole: only a row for the title alone or the editor alone
// gets the place. Any row that also works from the pause gets the pause note instead; Escape
// (OnPlay | OnMenus | OnPause) ends with "; from the pause too".
std::string ActionHelpText(const ActionRow& row) {
  std::string text = row.Help;
  if (row.Screens == OnTitle) text += " (on the title)";
  else if (row.Screens == OnEditor) text += " (in the editor)";
  else if (row.Screens & OnPause) text += "; from the pause too";
  return text;
}

// One line for each key line: the key names padded to an 18-character column, then the help, with
// the pad names in brackets when there are any.
std::string HelpKeysText() {
  std::string s;
  for (const KeyLine& line : KeyLines()) {
    std::string help = line.Help;
    if (!line.Pad.empty()) help += " (pad: " + Joined(line.Pad) + ")";
    s += Pad("  " + Joined(line.Keys), 18) + help + "\n";
  }
  return s;
}

// Header and separator row, then one row for each key line; an empty pad list leaves its cell
// empty.
std::string ReadmeKeysText() {
  std::string s = "| keys | gamepad | what it does |\n|---|---|---|\n";
  for (const KeyLine& line : KeyLines())
    s += "| " + Joined(line.Keys) + " | " + Joined(line.Pad) + " | " + line.Help + " |\n";
  return s;
}

// Each key line becomes a troff tagged paragraph: .TP, the keys in bold on .B, then the
// capitalised help with a full stop and the pad names when there are any.
std::string ManKeysText() {
  std::string s;
  for (const KeyLine& line : KeyLines()) {
    s += ".TP\n.B " + Joined(line.Keys) + "\n" + Capital(line.Help) + ".";
    if (!line.Pad.empty()) s += " Gamepad: " + Joined(line.Pad) + ".";
    s += "\n";
  }
  return s;
}

// keyOf decides how a row's keys are named. Only rows with a hint and offered here appear, joined
// by two spaces; a row is bound when its id lies in [0, BoundInputCount), and each pass keeps
// table order.
std::string TitleKeysHint(std::string (*keyOf)(const ActionRow& row)) {
  // The title's own keys first, then the game's, as the picture has them.
  std::string s;
  for (bool bound : {false, true})
    for (const ActionRow& row : ActionRows())
      if (row.Hint && ActionOffered(row) && (row.Id >= 0 && row.Id < BoundInputCount) == bound)
        s += (s.empty() ? "" : "  ") + keyOf(row) + ": " + row.Hint;
  return s;
}
