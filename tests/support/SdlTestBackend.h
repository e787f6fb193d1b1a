// The real SDL back-end as the device and window tests start it: the window
// at scale 1, on whatever video and audio drivers the environment names
// (the tests run with SDL's dummy ones). Only the test_sdl_* programs, which
// link the SDL back-end, include this.
#pragma once
#include <memory>
#include <string>

#include "platform/sdl/SdlBackend.h"

namespace yztest {

inline std::unique_ptr<plat::Backend> StartSdlBackend(std::string& error) {
  plat::SdlOptions options;
  options.Scale = 1;
  return plat::MakeSdlBackend(options, error);
}

}  // namespace yztest
