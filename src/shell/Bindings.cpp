/*
 * Holds what each bound input answers to and asks the keyboard about it. The table in use starts
 * as the action rows' defaults, and the settings rewrite its lists through ParseBindingList and
 * BindingListText. Menus, prompts and window keys go through ActionKeys; the sampler reads
 * whichever table it is handed.
 */
#include "shell/Bindings.h"

#include "platform/Platform.h"

using plat::Control;

BindingTable Bindings = BindingTable::Defaults();

BindingTable BindingTable::Defaults() {
  BindingTable t;
  for (const ActionRow& row : ActionRows())
    if (row.Id >= 0 && row.Id < BoundInputCount) t.Of[row.Id] = row.Keys;
  return t;
}

const BindingTable& BindingTable::GameKeys() {
  // Built once on first use; mute is left with no controls.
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
  return input < BoundInputCount && ActionOf(input).Entry ? ActionOf(input).Entry : "";
}

bool ParseBindingList(const std::string& text, std::vector<Control>& out, std::string& bad) {
  std::vector<Control> controls;
  std::vector<std::string> names;
  std::string word;
  // Runs one step past the end with a blank, so the last word is ended like the others.
  for (size_t i = 0; i <= text.size(); ++i) {
    char c = i < text.size() ? text[i] : ' ';
    if (c == ' ' || c == '\t' || c == ',') {
      if (!word.empty()) names.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  // "none" counts only as the whole list; an empty or blank text is a failure with `bad` cleared.
  if (names.size() == 1 && (names[0] == "none" || names[0] == "None" || names[0] == "NONE")) {
    out.clear();
    return true;
  }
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
    // A repeated name keeps its first place: "Z, Space Z" gives Z then Space.
    bool seen = false;
    for (const Control& d : controls) seen |= d == c;
    if (!seen) controls.push_back(c);
  }
  out = std::move(controls);
  return true;
}

std::string BindingListText(const std::vector<Control>& controls) {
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
  // Mute is always false here, and its controls' presses are left for TakeInputPress.
  for (int i = 0; i < BoundInputCount; ++i) down[i] = i < BindMute && InputDown(keyboard, table, BoundInput(i));
  for (int i = 0; i < BindMute; ++i)
    for (const Control& c : table.Of[i]) keyboard.TakePress(c);
}

bool TakeInputPress(plat::Keyboard& keyboard, BoundInput input) {
  bool pressed = false;
  // Every control's press is taken, even after one is found, so none lingers.
  for (const Control& c : Bindings.Of[input]) {
    if (keyboard.WasPressed(c)) pressed = true;
    keyboard.TakePress(c);
  }
  return pressed;
}

const std::vector<Control>& ActionKeys(const ActionRow& row) {
  // A bound input's list is a reference into the table in use, so it follows a rebind.
  return row.Id >= 0 && row.Id < BoundInputCount ? Bindings.Of[row.Id] : row.Keys;
}

const std::vector<Control>& ActionKeys(int id) { return ActionKeys(ActionOf(id)); }

bool ActionDown(plat::Keyboard& keys, const ActionRow& row) {
  // Only held controls count here, unlike InputDown's presses since the last sample.
  for (const Control& c : ActionKeys(row))
    if (keys.IsDown(c)) return true;
  return false;
}

bool ActionDown(plat::Keyboard& keys, int id) { return ActionDown(keys, ActionOf(id)); }

plat::WindowKeys WindowKeysNow() {
  plat::WindowKeys keys;
  keys.Fullscreen = ActionKeys(ActFullscreen);
  keys.Screenshot = ActionKeys(ActScreenshot);
  keys.Pause = ActionKeys(ActPause);
  keys.Leave = ActionKeys(BindEscape);
  return keys;
}

int PadSwapChoice = 0;

bool PadSwapped() {
  if (PadSwapChoice == 1) return true;
  if (PadSwapChoice == 2) return false;
  // Any other choice is auto: swapped while the pad used last is of the Nintendo family.
  return plat::Platform().Keys().LastPadFamily() == plat::PadFamily::Nintendo;
}

Control MenuConfirmButton() { return Control::Button(PadSwapped() ? plat::PadB : plat::PadA); }
Control MenuBackButton() { return Control::Button(PadSwapped() ? plat::PadA : plat::PadB); }

bool ActionPadControl(int id, Control& out) {
  // The first control in bound order that is not a key, whatever its kind.
  for (const Control& c : ActionKeys(id))
    if (!c.IsKey()) {
      out = c;
      return true;
    }
  return false;
}
