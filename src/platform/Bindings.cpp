/*
 * Maps each bound input to a list of keyboard and pad controls and reads the keyboard through
 * those lists. The global table starts from the defaults. Its text form is read by
 * ParseBindingList, written by BindingListText and stored under BindingEntryName's names.
 * ReadSampledInputs and TakeInputPress also take the presses they report, so one press counts
 * once.
 */
#include "platform/Bindings.h"

using plat::Control;

// The table read when no table is given; a copy of the defaults that can be rebound.
BindingTable Bindings = BindingTable::Defaults();

BindingTable BindingTable::Defaults() {
  using namespace plat;
  BindingTable t;
  t.Of[BindEscape] = {Control::Label(VK_ESCAPE), Control::Button(PadBack)};
  t.Of[BindBackdrop] = {Control::Label(VK_F9)};
  // The title says "PUSH Z KEY": the key labelled Z starts the game on any
  // layout, and so does the key under the left hand where Z sits on a US
  // keyboard.
  t.Of[BindAction] = {Control::Label(VK_Z),      Control::Place(VK_Z),        Control::Label(VK_SPACE),
                      Control::Label(VK_RETURN), Control::Label(VK_KP_ENTER), Control::Button(PadA),
                      Control::Button(PadStart)};
  t.Of[BindLeft] = {Control::Label(VK_LEFT), Control::Button(PadDpadLeft), Control::Axis(PadLeftX, -1)};
  t.Of[BindRight] = {Control::Label(VK_RIGHT), Control::Button(PadDpadRight), Control::Axis(PadLeftX, +1)};
  t.Of[BindUp] = {Control::Label(VK_UP),      Control::Label(VK_X),        Control::Place(VK_X),
                  Control::Button(PadDpadUp), Control::Axis(PadLeftY, -1), Control::Button(PadB)};
  t.Of[BindDown] = {Control::Label(VK_DOWN), Control::Button(PadDpadDown), Control::Axis(PadLeftY, +1)};
  t.Of[BindShift] = {Control::Label(VK_SHIFT)};
  t.Of[BindControl] = {Control::Label(VK_CONTROL)};
  t.Of[BindMute] = {Control::Label(VK_M)};
  return t;
}

const BindingTable& BindingTable::GameKeys() {
  // Built once, on the first call: keyboard labels only, with no pad controls, no Place controls
  // and nothing for mute.
  static const BindingTable table = [] {
    using namespace plat;
    BindingTable t;
    t.Of[BindEscape] = {Control::Label(VK_ESCAPE)};
    t.Of[BindBackdrop] = {Control::Label(VK_F9)};
    t.Of[BindAction] = {Control::Label(VK_Z), Control::Label(VK_SPACE)};
    t.Of[BindLeft] = {Control::Label(VK_LEFT)};
    t.Of[BindRight] = {Control::Label(VK_RIGHT)};
    t.Of[BindUp] = {Control::Label(VK_UP), Control::Label(VK_X)};
    t.Of[BindDown] = {Control::Label(VK_DOWN)};
    t.Of[BindShift] = {Control::Label(VK_SHIFT)};
    t.Of[BindControl] = {Control::Label(VK_CONTROL)};
    return t;
  }();
  return table;
}

const char* BindingEntryName(BoundInput input) {
  static const char* const names[BoundInputCount] = {
      "bind_escape", "bind_backdrop", "bind_action", "bind_left",    "bind_right",
      "bind_up",     "bind_down",     "bind_shift",  "bind_control", "bind_mute",
  };
  // An input past the table answers an empty name rather than reading outside the array.
  return input < BoundInputCount ? names[input] : "";
}

bool ParseBindingList(const std::string& text, std::vector<Control>& out, std::string& bad) {
  std::vector<Control> controls;
  std::vector<std::string> names;
  std::string word;
  for (size_t i = 0; i <= text.size(); ++i) {
    // Past the end a separator is fed once more, which flushes the last word like the others.
    char c = i < text.size() ? text[i] : ' ';
    if (c == ' ' || c == '\t' || c == ',') {
      if (!word.empty()) names.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  // A lone none, in one of three spellings, clears the list.
  if (names.size() == 1 && (names[0] == "none" || names[0] == "None" || names[0] == "NONE")) {
    out.clear();
    return true;
  }
  // Blank text fails with bad cleared, unlike an unknown name, which fails with bad set to that
  // name.
  if (names.empty()) {
    bad.clear();
    return false;
  }
  for (const std::string& name : names) {
    Control c;
    if (!plat::ParseControl(name, c)) {
      bad = name;
      return false;
    }
    bool seen = false;
    // A control given twice is kept once, at its first place.
    for (const Control& d : controls) seen |= d == c;
    if (!seen) controls.push_back(c);
  }
  out = std::move(controls);
  return true;
}

std::string BindingListText(const std::vector<Control>& controls) {
  // An empty list is written as none, which ParseBindingList reads back as empty.
  if (controls.empty()) return "none";
  std::string text;
  for (const Control& c : controls) {
    if (!text.empty()) text += ' ';
    text += plat::ControlName(c);
  }
  return text;
}

bool InputDown(plat::Keyboard& keyboard, BoundInput input) { return InputDown(keyboard, Bindings, input); }

bool InputDown(plat::Keyboard& keyboard, const BindingTable& table, BoundInput input) {
  for (const Control& c : table.Of[input])
    if (keyboard.IsDown(c) || keyboard.WasPressed(c)) return true;
  return false;
}

void ReadSampledInputs(plat::Keyboard& keyboard, const BindingTable& table, bool (&down)[BoundInputCount]) {
  // Mute and any input after it read as up here and are never polled, because the short-circuit
  // skips them.
  for (int i = 0; i < BoundInputCount; ++i) down[i] = i < BindMute && InputDown(keyboard, table, BoundInput(i));
  // Taking the sampled presses keeps them from being seen again; mute's presses are left for
  // TakeInputPress.
  for (int i = 0; i < BindMute; ++i)
    for (const Control& c : table.Of[i]) keyboard.TakePress(c);
}

bool TakeInputPress(plat::Keyboard& keyboard, BoundInput input) {
  bool pressed = false;
  for (const Control& c : Bindings.Of[input]) {
    if (keyboard.WasPressed(c)) pressed = true;
    // Every control's press is taken, not just the first one found, so none of them fires later.
    keyboard.TakePress(c);
  }
  return pressed;
}
