#include "platform/sdl/SdlInput.h"

#include <SDL.h>

namespace plat::sdl {

bool SdlKeyboard::IsDown(int vk) {
  const Uint8* s = SDL_GetKeyboardState(nullptr);
  switch (vk) {
    case VK_ESCAPE: return s[SDL_SCANCODE_ESCAPE];
    case VK_F9: return s[SDL_SCANCODE_F9];
    case VK_F1: return s[SDL_SCANCODE_F1];
    case VK_Z: return s[SDL_SCANCODE_Z];
    case VK_SPACE: return s[SDL_SCANCODE_SPACE];
    case VK_LEFT: return s[SDL_SCANCODE_LEFT];
    case VK_UP: return s[SDL_SCANCODE_UP];
    case VK_RIGHT: return s[SDL_SCANCODE_RIGHT];
    case VK_DOWN: return s[SDL_SCANCODE_DOWN];
    case VK_X: return s[SDL_SCANCODE_X];
    case VK_SHIFT: return s[SDL_SCANCODE_LSHIFT] || s[SDL_SCANCODE_RSHIFT];
    case VK_CONTROL: return s[SDL_SCANCODE_LCTRL] || s[SDL_SCANCODE_RCTRL];
    default: return false;
  }
}

}  // namespace plat::sdl
