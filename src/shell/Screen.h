// A screen of the main window: one class in a file of its own (HowToScreen,
// OptionsScreen, ...). The main form keeps the screen that is up, steps it on
// its flow tick and takes it down when another comes or the title does. What
// a screen needs from the game comes through the ScreenHost it is handed,
// never through the main form itself, so a new screen touches no header the
// rest of the game includes: its file, and the row of the action that opens
// it from the title (shell/Actions.cpp). docs/HACKING.md "Add a screen".
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

struct KeyState;
struct Settings;

// Screen-flow modes, stepped by Timer2.
enum : int8_t {
  ModeTitle = 0,
  ModeIntro = 1,
  ModeTally = 2,
  ModeEnding = 3,
  ModeGameOver = 4,
  ModeSelect = 5,
  ModeHowTo = 6,    // the how-to-play screen, reached from the title
  ModeOptions = 7,  // the options screen, reached from the title
  ModeEditor = 8,   // the stage editor: E on the title, or --edit
};

// The title stands this many ticks (80 ms) untouched before the how-to-play
// screen shows itself (20 s), which then goes back after as many again.
constexpr int32_t HowToIdleTicks = 250;
constexpr int32_t HowToShownTicks = 250;

// The flow's mode of a screen that has none of its own (the main form's
// Mode says which screen is up; tests and demos read it).
constexpr int8_t ModeOwnScreen = 9;

// What a screen may ask of the game.
class ScreenHost {
 public:
  virtual ~ScreenHost() = default;
  // The full-window picture a screen draws on, shown over the play field.
  virtual plat::Layer& Picture() = 0;
  // Puts a picture of the game's data on it, on black where it is smaller.
  // Throws LoadError when it is not there.
  virtual void ShowPicture(const std::string& fileName) = 0;
  // Takes the screen down and draws the title; the screen's Step that asks
  // it runs to its end first.
  virtual void BackToTitle() = 0;
  // The settings as the settings file holds them (the command line's
  // choices left out), and where that file is ("": nowhere to write it).
  virtual Settings& FileSettings() = 0;
  virtual const std::string& SettingsFileName() = 0;
  // Takes the screen down and starts the title afresh, its tune and all,
  // as the end of a game does.
  virtual void StartTitle() = 0;
  virtual void StopMusic() = 0;
  // Plays one stage from its compiled bytes as a game's stage plays, with
  // no stage title over its intro. The screen stays up beneath it; however
  // the stage ends, the screen comes back and hears how (PlayEnded).
  virtual void PlayStage(std::vector<uint8_t> compiled) = 0;
  // Ends the stage PlayStage started at once, as if it had ended `how`.
  virtual void EndStage(const std::string& how) = 0;
};

class Screen {
 public:
  virtual ~Screen() = default;
  // The flow's mode while it is up (ModeHowTo, ModeOptions, ModeOwnScreen).
  virtual int8_t Mode() const { return ModeOwnScreen; }
  // It comes up: draws itself. False when it cannot (a picture missing); the
  // title stays then.
  virtual bool Enter(ScreenHost& game) = 0;
  // A flow tick (80 ms): `keys` is the flow's sample, which the screen takes
  // as it needs (SampleKeys, SampleMenuKeys).
  virtual void Step(ScreenHost& game, KeyState& keys) = 0;
  // It goes down for the title.
  virtual void Leave(ScreenHost& game) {}
  // The flow's tick while it is up, in ms.
  virtual int StepMs() const { return 80; }
  // The stage it asked for (ScreenHost::PlayStage) has ended: `how`, in words
  // ("cleared at tick 412"). The flow is its own again.
  virtual void PlayEnded(ScreenHost& game, const std::string& how) {}
  // The window's close box: false keeps the window (the screen asks first).
  virtual bool CloseQuery(ScreenHost& game) { return true; }
  // The window goes with it up, asked or not (a signal, the system going down).
  virtual void WindowClosing(ScreenHost& game) {}
};
