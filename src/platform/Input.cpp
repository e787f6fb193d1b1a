/*
 * Turns the settings file's control names into Control values and back, and gives each control a
 * name to show on screen. Key names come from three sources: single letters and digits, numbered F
 * and keypad keys, and the kNamedKeys table; pad names come from kButtonNames and kAxisNames.
 * ParseControl and ControlName are inverses over these tables, and SpokenControlName builds on
 * KeyName. MouseFromEvents keeps the pointer and button state that back-ends feed in through
 * Moved, Left and Button, which the Mouse interface then reads.
 */
#include "platform/Input.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace plat {
namespace {

struct NamedKey {
  const char* name;
  int vk;
};

// Names of the keys that are not a letter, a digit, a function key or a
// keypad digit (those are made from their number below).
const NamedKey kNamedKeys[] = {
    {"Backspace", VK_BACK},
    {"Tab", VK_TAB},
    {"Return", VK_RETURN},
    {"Shift", VK_SHIFT},
    {"Ctrl", VK_CONTROL},
    {"Alt", VK_MENU},
    {"Escape", VK_ESCAPE},
    {"Space", VK_SPACE},
    {"PageUp", VK_PRIOR},
    {"PageDown", VK_NEXT},
    {"End", VK_END},
    {"Home", VK_HOME},
    {"Left", VK_LEFT},
    {"Up", VK_UP},
    {"Right", VK_RIGHT},
    {"Down", VK_DOWN},
    {"Insert", VK_INSERT},
    {"Delete", VK_DELETE},
    {"Pause", VK_PAUSE},
    {"KP_Multiply", VK_MULTIPLY},
    {"KP_Plus", VK_ADD},
    {"KP_Minus", VK_SUBTRACT},
    {"KP_Period", VK_DECIMAL},
    {"KP_Divide", VK_DIVIDE},
    {"KP_Enter", VK_KP_ENTER},
    {"LShift", VK_LSHIFT},
    {"RShift", VK_RSHIFT},
    {"LCtrl", VK_LCONTROL},
    {"RCtrl", VK_RCONTROL},
    {"LAlt", VK_LMENU},
    {"RAlt", VK_RMENU},
    {"Semicolon", VK_OEM_1},
    {"Equals", VK_OEM_PLUS},
    {"Comma", VK_OEM_COMMA},
    {"Minus", VK_OEM_MINUS},
    {"Period", VK_OEM_PERIOD},
    {"Slash", VK_OEM_2},
    {"Grave", VK_OEM_3},
    {"LeftBracket", VK_OEM_4},
    {"Backslash", VK_OEM_5},
    {"RightBracket", VK_OEM_6},
    {"Apostrophe", VK_OEM_7},
    // Other spellings players write.
    {"Enter", VK_RETURN},
    {"Esc", VK_ESCAPE},
    {"Control", VK_CONTROL},
};

// Indexed by PadButton, so the order must follow that enum; the strings are the "pad:" names that
// ParseControl accepts.
const char* const kButtonNames[PadButtonCount] = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "guide",
    "start",
    "leftstick",
    "rightstick",
    "leftshoulder",
    "rightshoulder",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
};
// Indexed by PadAxis; in the settings file each name is followed by a + or - sign.
const char* const kAxisNames[PadAxisCount] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

// Case-insensitive equality that also needs equal length: "space" matches "Space", but "Spac" and
// "Spaces" do not.
bool SameText(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return i == a.size() && b[i] == 0;
}

// A decimal number of one or two digits after `prefix`, within [lo, hi].
bool NumberAfter(const std::string& name, const char* prefix, int lo, int hi, int& out) {
  // Example with prefix "F": n is 1, so "F12" passes the size test (3 is at most n + 2), while "F"
  // alone and "F123" fail it.
  size_t n = std::char_traits<char>::length(prefix);
  if (name.size() <= n || name.size() > n + 2 || !SameText(name.substr(0, n), prefix)) return false;
  int value = 0;
  for (size_t i = n; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    value = value * 10 + (name[i] - '0');
  }
  // Rejects a leading zero, so each number has one spelling and matches what KeyName writes.
  if (name.size() == n + 2 && name[n] == '0') return false;  // "F01"
  if (value < lo || value > hi) return false;
  out = value;
  return true;
}

bool ParseKey(const std::string& name, int& vk) {
  // Single characters are checked first, so "F" alone is the letter F and never a function key.
  if (name.size() == 1) {
    char c = char(std::toupper(static_cast<unsigned char>(name[0])));
    if (c >= 'A' && c <= 'Z') {
      vk = VK_A + (c - 'A');
      return true;
    }
    if (c >= '0' && c <= '9') {
      vk = VK_0 + (c - '0');
      return true;
    }
    return false;
  }
  int n = 0;
  if (NumberAfter(name, "F", 1, 12, n)) {
    vk = VK_F1 + n - 1;
    return true;
  }
  // The size test allows only one digit after "KP_", so "KP_10" fails; "KP_Enter" fails
  // NumberAfter on its letters and falls through to the table.
  if (NumberAfter(name, "KP_", 0, 9, n) && name.size() == 4) {
    vk = VK_NUMPAD0 + n;
    return true;
  }
  // Searched last and case-insensitively; the alternate spellings at the table's end map to codes
  // already listed.
  for (const NamedKey& k : kNamedKeys)
    if (SameText(name, k.name)) {
      vk = k.vk;
      return true;
    }
  return false;
}

}  // namespace

// A generic key accepts either side of itself: a binding to VK_SHIFT answers VK_LSHIFT and
// VK_RSHIFT. A side-specific binding such as VK_LSHIFT answers only itself, never VK_SHIFT.
bool KeyAnswers(int bound, int down) {
  if (bound == down) return true;
  switch (bound) {
    case VK_SHIFT: return down == VK_LSHIFT || down == VK_RSHIFT;
    case VK_CONTROL: return down == VK_LCONTROL || down == VK_RCONTROL;
    case VK_MENU: return down == VK_LMENU || down == VK_RMENU;
    default: return false;
  }
}

std::string KeyName(int vk) {
  if (vk >= VK_A && vk <= VK_Z) return std::string(1, char('A' + vk - VK_A));
  if (vk >= VK_0 && vk <= VK_0 + 9) return std::string(1, char('0' + vk - VK_0));
  if (vk >= VK_F1 && vk <= VK_F1 + 11) return "F" + std::to_string(vk - VK_F1 + 1);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return "KP_" + std::to_string(vk - VK_NUMPAD0);
  // The search stops at the first entry with this code, so VK_RETURN is named "Return" and not
  // "Enter".
  for (const NamedKey& k : kNamedKeys)
    if (k.vk == vk) return k.name;  // the first spelling is the usual one
  return "";
}

bool ParseControl(const std::string& name, Control& out) {
  if (name.empty()) return false;
  // A leading "@" marks a key by its place; the rest must be a plain key name, so "@pad:a" fails.
  if (name[0] == '@') {
    int vk = 0;
    if (!ParseKey(name.substr(1), vk)) return false;
    out = Control::Place(vk);
    return true;
  }
  // The length test guarantees that rest is not empty, which rest.back() below relies on.
  if (name.size() > 4 && SameText(name.substr(0, 4), "pad:")) {
    std::string rest = name.substr(4);
    for (int b = 0; b < PadButtonCount; ++b)
      if (SameText(rest, kButtonNames[b])) {
        out = Control::Button(PadButton(b));
        return true;
      }
    // Axes need a trailing sign: "pad:leftx-" parses, but "pad:leftx" fails. Button names are
    // tried before the sign is stripped.
    char sign = rest.back();
    if (sign != '+' && sign != '-') return false;
    rest.pop_back();
    for (int a = 0; a < PadAxisCount; ++a)
      if (SameText(rest, kAxisNames[a])) {
        out = Control::Axis(PadAxis(a), sign == '-' ? -1 : 1);
        return true;
      }
    return false;
  }
  int vk = 0;
  if (!ParseKey(name, vk)) return false;
  out = Control::Label(vk);
  return true;
}

std::string ControlName(const Control& c) {
  switch (c.What) {
    case Control::KeyLabel: return KeyName(c.Code);
    case Control::KeyPlace: return "@" + KeyName(c.Code);
    case Control::PadButtonKind:
      // Out-of-range codes produce "" rather than indexing past the name tables.
      return c.Code >= 0 && c.Code < PadButtonCount ? std::string("pad:") + kButtonNames[c.Code] : "";
    case Control::PadAxisKind:
      // The sign is written even for triggers, so the result parses back to the same Control.
      return c.Code >= 0 && c.Code < PadAxisCount ? std::string("pad:") + kAxisNames[c.Code] + (c.Sign < 0 ? "-" : "+")
                                                  : "";
  }
  return "";
}

std::string SpokenControlName(const Control& c) {
  static const char* const buttons[PadButtonCount] = {"Pad A",
                                                      "Pad B",
                                                      "Pad X",
                                                      "Pad Y",
                                                      "Pad Back",
                                                      "Pad Guide",
                                                      "Pad Start",
                                                      "Left stick press",
                                                      "Right stick press",
                                                      "Left shoulder",
                                                      "Right shoulder",
                                                      "D-pad up",
                                                      "D-pad down",
                                                      "D-pad left",
                                                      "D-pad right"};
  auto key = [](int vk) {
    std::string name = KeyName(vk);
    // "KP_Enter" becomes "Keypad Enter"; any other underscore becomes a space.
    if (name.rfind("KP_", 0) == 0) name = "Keypad " + name.substr(3);
    for (char& ch : name)
      if (ch == '_') ch = ' ';
    return name;
  };
  switch (c.What) {
    case Control::KeyLabel: return key(c.Code);
    case Control::KeyPlace: return key(c.Code) + " (position)";
    case Control::PadButtonKind: return c.Code >= 0 && c.Code < PadButtonCount ? buttons[c.Code] : "";
    case Control::PadAxisKind: {
      const bool less = c.Sign < 0;
      switch (c.Code) {
        case PadLeftX: return less ? "Left stick left" : "Left stick right";
        // A negative Y is up, matching the Sign convention in Control.
        case PadLeftY: return less ? "Left stick up" : "Left stick down";
        case PadRightX: return less ? "Right stick left" : "Right stick right";
        case PadRightY: return less ? "Right stick up" : "Right stick down";
        // Trigger names ignore Sign.
        case PadLeftTrigger: return "Left trigger";
        case PadRightTrigger: return "Right trigger";
        default: return "";
      }
    }
  }
  return "";
}

namespace {
// The game's picture, which the back-ends' coordinates are in.
bool OnPicture(int x, int y) { return x >= 0 && y >= 0 && x < 512 && y < 432; }
}  // namespace

void MouseFromEvents::Moved(int x, int y) {
  // OnPicture tests against 512 by 432 game pixels. Coordinates are stored even off the picture,
  // and Position returns them along with false.
  over_ = OnPicture(x, y);
  x_ = x;
  y_ = y;
}

void MouseFromEvents::Button(MouseButton b, bool down, int x, int y) {
  // Updating the position first makes over_ describe the spot where the button event happened.
  Moved(x, y);
  // A release anywhere clears down_. A press off the picture is neither held nor remembered.
  down_[b] = down && over_;
  if (down && over_) {
    // The flag stays set until TakePress. A second press before then only moves the remembered
    // position.
    pressed_[b] = true;
    pressX_[b] = x;
    pressY_[b] = y;
  }
}

bool MouseFromEvents::Position(int& x, int& y) {
  x = x_;
  y = y_;
  return over_;
}

bool MouseFromEvents::WasPressed(MouseButton b, int& x, int& y) {
  if (!pressed_[b]) return false;
  x = pressX_[b];
  y = pressY_[b];
  return true;
}

}  // namespace plat
