// The main window: the off-screen buffers, the two timers that drive the
// whole game, the screen flow from the title to the ending, the scoring
// screens and the music.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "graphics/KLoadBitmap.h"
#include "platform/Platform.h"
#include "stage/World.h"

class MzStatusBar;

// The music could not be opened at start-up; the text names the file.
class MusicOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Screen-flow modes, stepped by Timer2.
enum : int8_t {
  ModeTitle = 0,
  ModeIntro = 1,
  ModeTally = 2,
  ModeEnding = 3,
  ModeGameOver = 4,
  ModeSelect = 5,
};

class TMainForm {
 public:
  // Takes the platform's main window and makes the two timers (disabled).
  TMainForm();
  ~TMainForm();
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  // --- events -----------------------------------------------------------------
  // Start-up: buffers, sheets, status bar, music, the title. Throws LoadError
  // or MusicOpenError; nothing after the failing step happens then.
  void FormCreate();
  void FormClose();
  void Timer1Timer();  // the 50 ms play tick
  void Timer2Timer();  // the screen-flow tick
  void MediaPlayer1Notify(bool success);

  // --- screen flow ------------------------------------------------------------
  void LoadStage();
  void IntroStep();
  void ShowTitle();
  void ShowGameOver();
  void ShowSelect();
  void DrawSelect();
  void SelectStep();
  void StageClear();
  void ShowEnding();
  // --- scoring screens (true when finished) -------------------------------------
  bool ClearTallyStep();
  bool FinalScoreStep();
  // --- music --------------------------------------------------------------------
  void StartMusic();
  void StopMusic();

  // --- components -----------------------------------------------------------------
  plat::MainWindow& Window;
  plat::Layer& Image1;  // play frames
  plat::Layer& Image2;  // full-window pictures, above Image1
  plat::Timer Timer1;
  plat::Timer Timer2;

  // --- fields ---------------------------------------------------------------------
  int8_t Mode = ModeTitle;
  std::unique_ptr<TBitmap> FrameBuffer;
  std::unique_ptr<TBitmap> BackgroundBuffer;
  std::unique_ptr<TBitmap> SpotPicture;
  std::unique_ptr<MzStatusBar> StatusBar;
  int32_t StageNumber = 0;
  int32_t HighScore = 10000;
  int32_t CarriedScore = 0;
  int32_t IntroTicks = 0;
  int32_t SelectIndex = 0;
  std::unique_ptr<KLoadBitmap> SelectSheet;
  int32_t TallyStep = 0;
  int32_t FinalStep = 0;

 private:
  // Shows one of the stage-file error boxes, then closes the window.
  void FailStage(const std::string& text);
  // A full-window picture into Image2, on black where it is smaller.
  void LoadScreen(const std::string& fileName);
  void ShowFrame();

  bool boxUp_ = false;  // a modal box is up: the flow must not run beneath it
};

extern TMainForm* MainForm;

// The window caption: the title, four full-width spaces and the credit line.
extern const char* const MainCaption;
constexpr int32_t StageCount = 8;
constexpr int32_t StageTickLimit = 30000;
