// Input: the keyboard's per-key state, read from SDL's snapshot at the moment
// the game samples it. Only the game's eleven keys answer; events are the
// loop's business (SdlBackend).
#pragma once
#include "platform/Platform.h"

namespace plat::sdl {

class SdlKeyboard final : public Keyboard {
 public:
  bool IsDown(int vk) override;
};

}  // namespace plat::sdl
