// The physical controls a player can press: keys (by the label printed on
// them or by where they sit), gamepad buttons and gamepad stick directions,
// with the names the settings file uses for them. No device code here: each
// back-end answers whether a control is down.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// Key codes: the virtual-key numbers of the desktop the game was first made
// for, so the game's own keys keep the codes they always had. Keys without
// such a number (keypad Enter) get one above 0xFF.
enum VKey : int {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_PAUSE = 0x13,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_0 = 0x30,  // to 0x39
  VK_A = 0x41,  // to 0x5A
  VK_E = 0x45,
  VK_M = 0x4D,
  VK_O = 0x4F,
  VK_P = 0x50,
  VK_Q = 0x51,
  VK_W = 0x57,
  VK_X = 0x58,
  VK_Y = 0x59,
  VK_Z = 0x5A,
  VK_NUMPAD0 = 0x60,  // to 0x69
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,  // to 0x7B (F12)
  VK_F9 = 0x78,
  VK_LSHIFT = 0xA0,
  VK_RSHIFT = 0xA1,
  VK_LCONTROL = 0xA2,
  VK_RCONTROL = 0xA3,
  VK_LMENU = 0xA4,
  VK_RMENU = 0xA5,
  VK_OEM_1 = 0xBA,     // ; on a US keyboard
  VK_OEM_PLUS = 0xBB,  // =
  VK_OEM_COMMA = 0xBC,
  VK_OEM_MINUS = 0xBD,
  VK_OEM_PERIOD = 0xBE,
  VK_OEM_2 = 0xBF,  // /
  VK_OEM_3 = 0xC0,  // `
  VK_OEM_4 = 0xDB,  // [
  VK_OEM_5 = 0xDC,  // backslash
  VK_OEM_6 = 0xDD,  // ]
  VK_OEM_7 = 0xDE,  // '
  VK_KP_ENTER = 0x10D,
};

// Whether a key that is down (a left or right one) answers for `bound`.
bool KeyAnswers(int bound, int down);

// Gamepad buttons and axes, in the order of the common game-controller
// layout (south button first).
enum PadButton : int {
  PadA,
  PadB,
  PadX,
  PadY,
  PadBack,
  PadGuide,
  PadStart,
  PadLeftStick,
  PadRightStick,
  PadLeftShoulder,
  PadRightShoulder,
  PadDpadUp,
  PadDpadDown,
  PadDpadLeft,
  PadDpadRight,
  PadButtonCount
};
enum PadAxis : int { PadLeftX, PadLeftY, PadRightX, PadRightY, PadLeftTrigger, PadRightTrigger, PadAxisCount };

// A stick or trigger counts as pressed beyond this much of its travel
// (of 32767), so a worn stick resting off centre does not walk.
constexpr int kPadDeadZone = 12000;

struct Control {
  enum Kind : uint8_t {
    KeyLabel,  // the key that carries this label in the current layout
    KeyPlace,  // the key at this key's place on a US keyboard, whatever it is labelled
    PadButtonKind,
    PadAxisKind,
  };
  Kind What = KeyLabel;
  int Code = 0;     // VKey, PadButton or PadAxis
  int8_t Sign = 0;  // an axis: -1 (left/up) or +1 (right/down)

  static Control Label(int vk) { return {KeyLabel, vk, 0}; }
  static Control Place(int vk) { return {KeyPlace, vk, 0}; }
  static Control Button(PadButton b) { return {PadButtonKind, b, 0}; }
  static Control Axis(PadAxis a, int sign) { return {PadAxisKind, a, int8_t(sign < 0 ? -1 : 1)}; }
  bool IsKey() const { return What == KeyLabel || What == KeyPlace; }
  bool operator==(const Control& o) const { return What == o.What && Code == o.Code && Sign == o.Sign; }
  bool operator<(const Control& o) const {
    if (What != o.What) return What < o.What;
    if (Code != o.Code) return Code < o.Code;
    return Sign < o.Sign;
  }
};

// "Z", "Space", "KP_Enter" (the labelled key), "@Z" (the key in Z's place),
// "pad:a", "pad:leftx-". Names are read without regard to case. False on an
// unknown name.
bool ParseControl(const std::string& name, Control& out);
// The name ParseControl reads back.
std::string ControlName(const Control& c);
// The control as a player says it: "X (position)", "Keypad Enter", "Left
// stick up", "Pad A"; "" for none. For screens, not for the settings file.
std::string SpokenControlName(const Control& c);
// The key's name without any prefix ("Z", "Return"), or "" for an unknown code.
std::string KeyName(int vk);

// The families of pads whose buttons wear different marks: the prompts draw
// the buttons as the player's pad has them. Buttons are read by their place
// whatever the family (PadA is the bottom one), so only the drawing differs.
enum class PadFamily : uint8_t { Other, Xbox, PlayStation, Nintendo };

// The controls of the player: keyboard and gamepads together. A press is
// remembered until it is taken, so that a key tapped between two samples is
// still seen once.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Which the player pressed last, a key or a pad's control, and the family
  // of the pad pressed last: the prompts name what the player holds. Each
  // change counts up `InputChanges`, so a screen sees at once that its
  // prompts are to be drawn again.
  bool LastOnPad() const { return lastOnPad_; }
  PadFamily LastPadFamily() const { return family_; }
  unsigned InputChanges() const { return changes_; }
  // The back-ends say so on every press.
  void NoteKeyPress() { Note(false, family_); }
  void NotePadPress(PadFamily family) { Note(true, family); }
  // Whether the control is held down at this moment.
  virtual bool IsDown(const Control& c) = 0;
  // Whether the control went down since its last press was taken.
  virtual bool WasPressed(const Control& c) = 0;
  virtual void TakePress(const Control& c) = 0;
  // Forgets every remembered press.
  virtual void ForgetPresses() = 0;

 private:
  void Note(bool onPad, PadFamily family) {
    if (onPad != lastOnPad_ || family != family_) ++changes_;
    lastOnPad_ = onPad;
    family_ = family;
  }
  bool lastOnPad_ = false;
  PadFamily family_ = PadFamily::Other;
  unsigned changes_ = 0;
};

// The mouse over the game's picture, in game pixels (0-511 across, 0-431
// down): the window's scale and the black borders around the picture are
// undone by the back-end. Like the keys, whether a button is down is its
// state now, and a press is remembered (with where it was made) until it is
// taken, so a click shorter than a tick is still seen once.
enum MouseButton : int { MouseLeft, MouseRight, MouseButtonCount };

class Mouse {
 public:
  virtual ~Mouse() = default;
  // Where the pointer is; false when it is not over the game's picture.
  virtual bool Position(int& x, int& y) = 0;
  virtual bool IsDown(MouseButton b) = 0;
  // Whether the button went down over the picture since its last press was
  // taken; x, y: where.
  virtual bool WasPressed(MouseButton b, int& x, int& y) = 0;
  virtual void TakePress(MouseButton b) = 0;
};

// The mouse state a back-end keeps from its events: both back-ends share it.
class MouseFromEvents final : public Mouse {
 public:
  // The pointer moved to x, y of the picture (outside it: off the picture).
  void Moved(int x, int y);
  void Left() { over_ = false; }
  void Button(MouseButton b, bool down, int x, int y);

  bool Position(int& x, int& y) override;
  bool IsDown(MouseButton b) override { return down_[b]; }
  bool WasPressed(MouseButton b, int& x, int& y) override;
  void TakePress(MouseButton b) override { pressed_[b] = false; }

 private:
  bool over_ = false;
  int x_ = 0, y_ = 0;
  bool down_[MouseButtonCount] = {};
  bool pressed_[MouseButtonCount] = {};
  int pressX_[MouseButtonCount] = {}, pressY_[MouseButtonCount] = {};
};

}  // namespace plat
