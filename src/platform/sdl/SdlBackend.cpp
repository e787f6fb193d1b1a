#include "platform/sdl/SdlBackend.h"

namespace plat {

std::unique_ptr<Backend> MakeSdlBackend(std::string& error) {
  error = "the SDL back-end is not built yet";
  return nullptr;
}

}  // namespace plat
