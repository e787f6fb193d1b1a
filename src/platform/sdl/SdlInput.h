// Input: keyboard and gamepads. Whether a control is down is read from SDL's
// state at the moment the game samples; the presses since they were last
// taken come from the key and button events the loop hands over, so a tap
// shorter than a tick is still seen. Gamepads come and go while the game
// runs; all that are connected are read together.
#pragma once
#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Input.h"

namespace plat::sdl {

class SdlControls final : public Keyboard {
 public:
  SdlControls() = default;
  ~SdlControls() override;
  SdlControls(const SdlControls&) = delete;
  SdlControls& operator=(const SdlControls&) = delete;

  // Starts the game-controller subsystem and reads extra mappings from
  // `mappingFile` (a gamecontrollerdb.txt) when it exists. Pads already
  // connected arrive as device events. False (said on stderr) without it;
  // the keyboard works either way.
  bool OpenPads(const std::string& mappingFile);
  // Adds the mappings of a gamecontrollerdb.txt, line by line: the warnings
  // for a file that cannot be read and for lines that are not mappings
  // (ten at most, and a count of the rest). The subsystem must be open.
  static std::vector<std::string> AddPadMappings(const std::string& file);
  void ClosePads();

  // Looks at one event; true when it was a key, button or device event.
  bool Handle(const SDL_Event& e);
  // A key the window itself uses (Alt+Return) is not the game's while held.
  void Swallow(SDL_Scancode key) { swallowed_.insert(key); }

  bool IsDown(const Control& c) override;
  bool WasPressed(const Control& c) override;
  void TakePress(const Control& c) override;
  void ForgetPresses() override;

  // The family of an SDL pad type (SDL_GameControllerType): what its buttons
  // wear.
  static PadFamily FamilyOfType(int type);
  // Every pad counts as of this family (a virtual pad made for pictures of
  // the prompts, which SDL calls virtual).
  void ForceFamily(PadFamily family) {
    forced_ = true;
    forcedFamily_ = family;
  }

  // Attaches a virtual pad with the whole game-controller layout under
  // `name` (for tests and for pictures of the prompts): its device index,
  // or -1 with SDL_GetError().
  static int AttachVirtualPad(const char* name);

  // The SDL codes of a key by its place on a US keyboard and by its label.
  static SDL_Scancode ScancodeOf(int vk);
  static SDL_Keycode KeycodeOf(int vk);

 private:
  bool KeyHeldByPlace(int vk) const;
  bool KeyHeldByLabel(int vk) const;
  static int AxisState(Sint16 value);
  PadFamily FamilyOf(SDL_JoystickID id) const;

  bool padsUp_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  // The direction (-1, 0, 1) each stick axis of each pad last reported.
  std::map<std::pair<SDL_JoystickID, int>, int> axisState_;
  std::set<SDL_Scancode> swallowed_;
  std::set<SDL_Scancode> pressedPlaces_;
  std::set<SDL_Keycode> pressedLabels_;
  std::set<Control> pressedPad_;
  bool forced_ = false;
  PadFamily forcedFamily_ = PadFamily::Other;
};

}  // namespace plat::sdl
