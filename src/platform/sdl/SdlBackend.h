// The real back-end: SDL2 windows, keyboard and timers, SDL2_mixer sound.
// One file per service: SdlWindows (window and presenting), SdlInput (the
// keyboard and gamepads), SdlAudio (effects and music), SdlBackend.cpp (start-up, the loop
// and its timers, the message box). MidiLength measures a piece's length.
#pragma once
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace plat {

// How the window opens. The game always composes 512 x 432 frames; they are
// shown enlarged by a whole number, centred, with black around.
struct SdlOptions {
  int Scale = 0;            // window scale; 0: the largest whose framed window fits the display
  bool Fullscreen = false;  // open in desktop fullscreen
  // Extra gamepad mappings (a gamecontrollerdb.txt), read when the file exists.
  std::string PadMappings;
};

// Opens the video and audio devices; none with a message when it cannot.
// Without an audio device the game runs silent (said once on stderr).
std::unique_ptr<Backend> MakeSdlBackend(const SdlOptions& options, std::string& error);

// A start-up failure before any window exists: the text on stderr and in a
// message box of its own (when a display is there to show one).
void ShowStartupError(const std::string& text, const std::string& caption);

}  // namespace plat
