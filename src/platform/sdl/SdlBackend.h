// The real back-end: SDL2 windows, keyboard and timers, SDL2_mixer sound.
#pragma once
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace plat {

// Opens the video and audio devices; none with a message when it cannot.
// Without an audio device the game runs silent (said once on stderr).
std::unique_ptr<Backend> MakeSdlBackend(std::string& error);

// A start-up failure before any window exists: the text on stderr and in a
// message box of its own (when a display is there to show one).
void ShowStartupError(const std::string& text, const std::string& caption);

}  // namespace plat
