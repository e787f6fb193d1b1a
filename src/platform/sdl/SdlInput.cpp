/*
 * Maps the game's virtual-key codes to SDL scancodes (where a key sits) and keycodes (what it is
 * labelled), and keeps the keyboard and gamepad state the game asks about. Handle is fed SDL
 * events and records each fresh press in one of three sets (places, labels, pad controls).
 * WasPressed reads those sets, TakePress consumes one entry and ForgetPresses empties them, while
 * IsDown reads SDL's live keyboard and controller state instead. A Shift, Control or Alt binding
 * stands for both sides through SidesOf. OpenPads starts the controller subsystem, and Handle
 * opens pads as they arrive. ClosePads, also run by the destructor, closes the pads and stops the
 * subsystem.
 */
#include "platform/sdl/SdlInput.h"

#include <sys/stat.h>
#include <cstdio>

#include "platform/Files.h"

namespace plat::sdl {
namespace {

// One key as a virtual-key code, its scancode and its keycode; ScancodeOf and KeycodeOf search
// kKeys in order for any key their ranges do not cover.
struct KeyCodes {
  int vk;
  SDL_Scancode place;
  SDL_Keycode label;
};

// Keys that are not letters, digits, function keys or keypad digits.
const KeyCodes kKeys[] = {
    {VK_BACK, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE},
    {VK_TAB, SDL_SCANCODE_TAB, SDLK_TAB},
    {VK_RETURN, SDL_SCANCODE_RETURN, SDLK_RETURN},
    {VK_ESCAPE, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
    {VK_SPACE, SDL_SCANCODE_SPACE, SDLK_SPACE},
    {VK_PRIOR, SDL_SCANCODE_PAGEUP, SDLK_PAGEUP},
    {VK_NEXT, SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN},
    {VK_END, SDL_SCANCODE_END, SDLK_END},
    {VK_HOME, SDL_SCANCODE_HOME, SDLK_HOME},
    {VK_LEFT, SDL_SCANCODE_LEFT, SDLK_LEFT},
    {VK_UP, SDL_SCANCODE_UP, SDLK_UP},
    {VK_RIGHT, SDL_SCANCODE_RIGHT, SDLK_RIGHT},
    {VK_DOWN, SDL_SCANCODE_DOWN, SDLK_DOWN},
    {VK_INSERT, SDL_SCANCODE_INSERT, SDLK_INSERT},
    {VK_DELETE, SDL_SCANCODE_DELETE, SDLK_DELETE},
    {VK_PAUSE, SDL_SCANCODE_PAUSE, SDLK_PAUSE},
    {VK_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY},
    {VK_ADD, SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS},
    {VK_SUBTRACT, SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS},
    {VK_DECIMAL, SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD},
    {VK_DIVIDE, SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE},
    {VK_KP_ENTER, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER},
    {VK_LSHIFT, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT},
    {VK_RSHIFT, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT},
    {VK_LCONTROL, SDL_SCANCODE_LCTRL, SDLK_LCTRL},
    {VK_RCONTROL, SDL_SCANCODE_RCTRL, SDLK_RCTRL},
    {VK_LMENU, SDL_SCANCODE_LALT, SDLK_LALT},
    {VK_RMENU, SDL_SCANCODE_RALT, SDLK_RALT},
    {VK_OEM_1, SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON},
    {VK_OEM_PLUS, SDL_SCANCODE_EQUALS, SDLK_EQUALS},
    {VK_OEM_COMMA, SDL_SCANCODE_COMMA, SDLK_COMMA},
    {VK_OEM_MINUS, SDL_SCANCODE_MINUS, SDLK_MINUS},
    {VK_OEM_PERIOD, SDL_SCANCODE_PERIOD, SDLK_PERIOD},
    {VK_OEM_2, SDL_SCANCODE_SLASH, SDLK_SLASH},
    {VK_OEM_3, SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE},
    {VK_OEM_4, SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET},
    {VK_OEM_5, SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH},
    {VK_OEM_6, SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET},
    {VK_OEM_7, SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE},
};

// The left and right keys a Shift, Control or Alt binding stands for.
bool SidesOf(int vk, int& left, int& right) {
  // Any other code returns false and leaves left and right as they were, so callers set both first
  // and then treat the key as a single one.
  switch (vk) {
    case VK_SHIFT:
      left = VK_LSHIFT;
      right = VK_RSHIFT;
      return true;
    case VK_CONTROL:
      left = VK_LCONTROL;
      right = VK_RCONTROL;
      return true;
    case VK_MENU:
      left = VK_LMENU;
      right = VK_RMENU;
      return true;
    default: return false;
  }
}

// True only for an existing regular file; a missing path or a directory gives false, and OpenPads
// then skips the mappings without a warning.
bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// Letters and F1 to F12 are contiguous runs on both sides; anything neither in a run nor in kKeys
// gives SDL_SCANCODE_UNKNOWN, which the callers read as never held or pressed.
SDL_Scancode SdlControls::ScancodeOf(int vk) {
  if (vk >= VK_A && vk <= VK_Z) return SDL_Scancode(SDL_SCANCODE_A + (vk - VK_A));
  // SDL scancodes run 1 to 9 then 0, so 0 is taken apart and the rest are offset by one: VK_0 + 5
  // becomes SDL_SCANCODE_1 + 4, the 5 key; the keypad works the same way.
  if (vk == VK_0) return SDL_SCANCODE_0;
  if (vk > VK_0 && vk <= VK_0 + 9) return SDL_Scancode(SDL_SCANCODE_1 + (vk - VK_0 - 1));
  if (vk >= VK_F1 && vk <= VK_F1 + 11) return SDL_Scancode(SDL_SCANCODE_F1 + (vk - VK_F1));
  if (vk == VK_NUMPAD0) return SDL_SCANCODE_KP_0;
  if (vk > VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return SDL_Scancode(SDL_SCANCODE_KP_1 + (vk - VK_NUMPAD0 - 1));
  for (const KeyCodes& k : kKeys)
    if (k.vk == vk) return k.place;
  return SDL_SCANCODE_UNKNOWN;
}

// Letter and digit keycodes are their characters, with '0' to '9' in order, so 0 needs no special
// case here. Function and keypad keys have no character, so their keycode is derived from the
// scancode.
SDL_Keycode SdlControls::KeycodeOf(int vk) {
  if (vk >= VK_A && vk <= VK_Z) return SDL_Keycode(SDLK_a + (vk - VK_A));
  if (vk >= VK_0 && vk <= VK_0 + 9) return SDL_Keycode(SDLK_0 + (vk - VK_0));
  if (vk >= VK_F1 && vk <= VK_F1 + 11) return SDL_SCANCODE_TO_KEYCODE(ScancodeOf(vk));
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return SDL_SCANCODE_TO_KEYCODE(ScancodeOf(vk));
  for (const KeyCodes& k : kKeys)
    if (k.vk == vk) return k.label;
  return SDLK_UNKNOWN;
}

SdlControls::~SdlControls() { ClosePads(); }

// A second call returns true without reading the mappings again. Bad mapping lines only print
// warnings; they never make the call fail.
bool SdlControls::OpenPads(const std::string& mappingFile) {
  if (padsUp_) return true;
    // Buttons by their place, whatever they are labelled (a Nintendo pad's A is
    // on the right): the game's pad layout and the swap of confirm and back
    // are by place, and the prompts draw each family's marks at their places.
#ifdef SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
#endif
  // On failure padsUp_ stays false, so ClosePads will not quit a subsystem that never started.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "yuzumaru: no gamepads (%s); the keyboard works as ever\n", SDL_GetError());
    return false;
  }
  padsUp_ = true;
  if (!mappingFile.empty() && IsFile(mappingFile))
    for (const std::string& warning : AddPadMappings(mappingFile))
      std::fprintf(stderr, "yuzumaru: %s\n", warning.c_str());
  return true;
}

std::vector<std::string> SdlControls::AddPadMappings(const std::string& file) {
  std::vector<std::string> warnings;
  std::vector<uint8_t> bytes;
  std::string why;
  // The file is read up to 4 MiB (4u << 20); a file that cannot be read gives this single warning.
  if (!ReadWholeFile(file, bytes, 4u << 20, &why)) return {file + ": cannot read the gamepad mappings (" + why + ")"};
  const std::string text(bytes.begin(), bytes.end());
  size_t pos = 0;
  // number counts every line, blank and comment lines too, so a warning names the line an editor
  // shows. A last line without '\n' ends at text.size(), and a final '\n' adds no empty line.
  for (int number = 1; pos < text.size(); ++number) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    // As SDL reads the file: a line for another system is passed over.
    const size_t system = line.find("platform:");
    if (system != std::string::npos) {
      // 9 is the length of "platform:"; the name runs to the next comma or the end of the line, so
      // "platform:Linux," gives "Linux", which is compared exactly. A line without the field is
      // added on every system.
      const size_t from = system + 9, to = line.find(',', from);
      if (line.substr(from, to == std::string::npos ? std::string::npos : to - from) != SDL_GetPlatform()) continue;
    }
    // Leading blanks are skipped by starting at first. Only a negative result is a failure; a line
    // that replaces an existing mapping is not warned about.
    if (SDL_GameControllerAddMapping(line.c_str() + first) < 0)
      warnings.push_back(file + ":" + std::to_string(number) + ": not a gamepad mapping (" + SDL_GetError() +
                         "); it is ignored");
  }
  // A file of nothing but bad lines is told in ten of them.
  constexpr size_t kShown = 10;
  // For example, 25 bad lines give the first 10 warnings plus "15 more warnings not shown", 11
  // entries in all.
  if (warnings.size() > kShown) {
    const size_t more = warnings.size() - kShown;
    warnings.resize(kShown);
    warnings.push_back(file + ": " + std::to_string(more) + " more warnings not shown");
  }
  return warnings;
}

// Pad presses not yet taken are dropped along with the pads, and keyboard presses are kept.
// padsUp_ is reset, so OpenPads can start the subsystem again.
void SdlControls::ClosePads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  axisState_.clear();
  pressedPad_.clear();
  if (padsUp_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  padsUp_ = false;
}

// Readings inside the dead zone on either side count as centred (0); at or beyond it they count as
// -1 or +1.
int SdlControls::AxisState(Sint16 value) {
  if (value <= -kPadDeadZone) return -1;
  if (value >= kPadDeadZone) return 1;
  return 0;
}

// Describes a joystick with every standard controller axis and button, each mask having one bit
// per axis or button, and returns SDL's result, a device index or -1.
int SdlControls::AttachVirtualPad(const char* name) {
  SDL_VirtualJoystickDesc d;
  SDL_zero(d);
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  d.name = name;
  return SDL_JoystickAttachVirtualEx(&d);
}

// Types that older SDL headers lack are kept out by version guards; every other type, unknown ones
// included, is Other.
PadFamily SdlControls::FamilyOfType(int type) {
  switch (type) {
    case SDL_CONTROLLER_TYPE_XBOX360:
    case SDL_CONTROLLER_TYPE_XBOXONE: return PadFamily::Xbox;
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
#if SDL_VERSION_ATLEAST(2, 0, 14)
    case SDL_CONTROLLER_TYPE_PS5:
#endif
      return PadFamily::PlayStation;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
#if SDL_VERSION_ATLEAST(2, 24, 0)
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
#endif
      return PadFamily::Nintendo;
    default: return PadFamily::Other;
  }
}

// A forced family wins over any pad; an id that is not open, such as one from an event after
// removal, gives Other.
PadFamily SdlControls::FamilyOf(SDL_JoystickID id) const {
  if (forced_) return forcedFamily_;
  auto it = pads_.find(id);
  return it == pads_.end() ? PadFamily::Other : FamilyOfType(SDL_GameControllerGetType(it->second));
}

// Returns true for the keyboard and controller events it takes and false for all others. A held
// key's repeats are ignored, so one hold makes one press. A swallowed scancode records nothing
// until its key-up. Each press is stored both by place and by label, so either kind of binding
// sees it.
bool SdlControls::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      if (!e.key.repeat && !swallowed_.count(e.key.keysym.scancode)) {
        pressedPlaces_.insert(e.key.keysym.scancode);
        pressedLabels_.insert(e.key.keysym.sym);
        NoteKeyPress();
      }
      return true;
    // A release does not remove a pending press, so a key tapped between two polls is still
    // reported.
    case SDL_KEYUP: swallowed_.erase(e.key.keysym.scancode); return true;
    case SDL_CONTROLLERDEVICEADDED: {
      if (!SDL_IsGameController(e.cdevice.which)) return true;
      // On this event which is a device index; an instance id that is already open is skipped so a
      // second added event does not open the pad twice, and a failed open records nothing.
      SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
      if (id < 0 || pads_.count(id)) return true;
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_[id] = pad;
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      // On removal which is the instance id; that pad's axis states go too, but its pending
      // presses stay in pressedPad_.
      auto it = pads_.find(e.cdevice.which);
      if (it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      for (auto a = axisState_.begin(); a != axisState_.end();) {
        if (a->first.first == e.cdevice.which) a = axisState_.erase(a);
        else ++a;
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      // A button beyond PadButtonCount records no press but still counts as pad activity.
      if (e.cbutton.button < PadButtonCount) pressedPad_.insert(Control::Button(PadButton(e.cbutton.button)));
      NotePadPress(FamilyOf(e.cbutton.which));
      return true;
    case SDL_CONTROLLERBUTTONUP: return true;
    // A press is recorded only when the axis leaves the dead zone or flips sign. For example,
    // going 0 to +1 and staying there gives one press, and it takes a return to 0 to let the next
    // push count. A new pad axis starts at 0.
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis >= PadAxisCount) return true;
      int now = AxisState(e.caxis.value);
      int& was = axisState_[{e.caxis.which, e.caxis.axis}];
      if (now != 0 && now != was) {
        pressedPad_.insert(Control::Axis(PadAxis(e.caxis.axis), now));
        NotePadPress(FamilyOf(e.caxis.which));
      }
      was = now;
      return true;
    }
    default: return false;
  }
}

// Asks SDL's live keyboard state by position; a swallowed key reads as up until it is released.
bool SdlControls::KeyHeldByPlace(int vk) const {
  int left = 0, right = 0;
  if (SidesOf(vk, left, right)) return KeyHeldByPlace(left) || KeyHeldByPlace(right);
  SDL_Scancode sc = ScancodeOf(vk);
  if (sc == SDL_SCANCODE_UNKNOWN || swallowed_.count(sc)) return false;
  return SDL_GetKeyboardState(nullptr)[sc] != 0;
}

// The label is looked up in the current layout, so a label the layout lacks is never held.
bool SdlControls::KeyHeldByLabel(int vk) const {
  int left = 0, right = 0;
  if (SidesOf(vk, left, right)) return KeyHeldByLabel(left) || KeyHeldByLabel(right);
  SDL_Keycode key = KeycodeOf(vk);
  if (key == SDLK_UNKNOWN) return false;
  // Where the key with this label sits in the layout in use.
  SDL_Scancode sc = SDL_GetScancodeFromKey(key);
  if (sc == SDL_SCANCODE_UNKNOWN || swallowed_.count(sc)) return false;
  return SDL_GetKeyboardState(nullptr)[sc] != 0;
}

// Live state, not events: a pad control is down when any open pad holds it, an axis only when its
// sign matches; with no pads it is false.
bool SdlControls::IsDown(const Control& c) {
  switch (c.What) {
    case Control::KeyLabel: return KeyHeldByLabel(c.Code);
    case Control::KeyPlace: return KeyHeldByPlace(c.Code);
    case Control::PadButtonKind:
      for (auto& [id, pad] : pads_)
        if (SDL_GameControllerGetButton(pad, SDL_GameControllerButton(c.Code))) return true;
      return false;
    case Control::PadAxisKind:
      for (auto& [id, pad] : pads_)
        if (AxisState(SDL_GameControllerGetAxis(pad, SDL_GameControllerAxis(c.Code))) == c.Sign) return true;
      return false;
  }
  return false;
}

// Only reads the press and does not consume it; it stays until TakePress or ForgetPresses. Pad
// controls match the whole Control, sign included.
bool SdlControls::WasPressed(const Control& c) {
  int left = 0, right = 0;
  switch (c.What) {
    case Control::KeyLabel:
      if (SidesOf(c.Code, left, right)) return WasPressed(Control::Label(left)) || WasPressed(Control::Label(right));
      return pressedLabels_.count(KeycodeOf(c.Code)) != 0;
    case Control::KeyPlace:
      if (SidesOf(c.Code, left, right)) return WasPressed(Control::Place(left)) || WasPressed(Control::Place(right));
      return pressedPlaces_.count(ScancodeOf(c.Code)) != 0;
    default: return pressedPad_.count(c) != 0;
  }
}

// For a Shift, Control or Alt binding both sides are taken, so a single press cannot be reported a
// second time through the other side.
void SdlControls::TakePress(const Control& c) {
  int left = 0, right = 0;
  switch (c.What) {
    case Control::KeyLabel:
      if (SidesOf(c.Code, left, right)) {
        TakePress(Control::Label(left));
        TakePress(Control::Label(right));
        return;
      }
      pressedLabels_.erase(KeycodeOf(c.Code));
      return;
    case Control::KeyPlace:
      if (SidesOf(c.Code, left, right)) {
        TakePress(Control::Place(left));
        TakePress(Control::Place(right));
        return;
      }
      pressedPlaces_.erase(ScancodeOf(c.Code));
      return;
    default: pressedPad_.erase(c); return;
  }
}

// swallowed_ and the axis states are kept, so a stick still held past its dead zone does not
// report a press again until it returns to the centre.
void SdlControls::ForgetPresses() {
  pressedPlaces_.clear();
  pressedLabels_.clear();
  pressedPad_.clear();
}

}  // namespace plat::sdl
