// The main window: the off-screen buffers, the two timers that drive the
// whole game, the screen flow from the title to the ending, the scoring
// screens and the music.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/KLoadBitmap.h"
#include "platform/Platform.h"
#include "shell/Assists.h"
#include "shell/Demo.h"
#include "shell/PlayTick.h"
#include "shell/Screen.h"
#include "shell/Settings.h"
#include "shell/StageFiles.h"
#include "stage/World.h"

class MzStatusBar;
class EditorScreen;

// The music could not be opened at start-up; the text names the file.
class MusicOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TMainForm final : public ScreenHost {
 public:
  // Takes the platform's main window and makes the two timers (disabled).
  TMainForm();
  ~TMainForm() override;
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  // --- events -----------------------------------------------------------------
  // Start-up: buffers, sheets, status bar, music, the title. Throws LoadError
  // or MusicOpenError; nothing after the failing step happens then.
  void FormCreate();
  void FormClose();
  // The window's close box: false while the screen up asks first (the
  // editor, holding changes not saved).
  bool FormCloseQuery();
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
  // Puts up a screen of its own (Screen.h): the one up before is taken
  // down. False, with the title left as it is, when it cannot come up.
  bool OpenScreen(std::unique_ptr<Screen> screen);
  // --- what a screen may ask (ScreenHost) ---------------------------------------
  plat::Layer& Picture() override { return Image2; }
  void ShowPicture(const std::string& fileName) override;
  void BackToTitle() override { DrawTitle(); }
  Settings& FileSettings() override { return PlayerSettings; }
  const std::string& SettingsFileName() override { return SettingsFile; }
  void StartTitle() override { ShowTitle(); }
  void PlayStage(std::vector<uint8_t> compiled) override;
  void EndStage(const std::string& how) override;
  // The stage editor (EditorScreen.h) for --edit: opens `file` (a stage text
  // or a compiled stage; a new stage when it does not exist, or when "" a new
  // one saved among the player's own stages). False, with the title left as
  // it is, when the file is not a stage.
  bool ShowEditor(const std::string& file, std::string& error);
  // The editor while it is up (or test-plays), else null.
  EditorScreen* Editor();
  // The game in play is a stage a screen asked for (the editor's test-play).
  bool TestPlaying() const { return screenPlays_; }
  // --- scoring screens (true when finished) -------------------------------------
  bool ClearTallyStep();
  bool FinalScoreStep();
  // Writes a new record to the kept file, when the player keeps one.
  void KeepHighScore();
  // --- music --------------------------------------------------------------------
  void StartMusic();
  void StopMusic() override;
  // The mute input, read on the title and in play: toggles the sound and
  // shows its state for a second.
  void CheckMute();

  // --- demos and the practice start ----------------------------------------------
  // The next game is recorded and written to `path` when it ends (game over,
  // the ending, Escape, or the window closing); NextRandom is seeded with
  // `seed` as its first stage loads.
  void RecordNextGame(const std::string& path, uint64_t seed);
  // Writes the game being recorded now, up to this moment (a stage under
  // way ends there as if the window had closed); nothing when none is.
  void KeepRecording();
  // The next title tick starts the demo's game. Until it is over the keyboard
  // is ignored but for Escape, which stops it; then the title comes back.
  void PlayDemo(Demo demo);
  bool PlayingDemo() const { return playing_ != nullptr; }
  // A played demo has ended: `asRecorded` is false when it was stopped by
  // Escape or went out of step with its recording (`why` says how).
  std::function<void(bool asRecorded, const std::string& why)> OnDemoDone;
  // The play ticks the last demo played, up to where it ended or stopped.
  int64_t DemoTicksPlayed = 0;
  // The player's score as the demo's last stage played ended (before the
  // tally), as yuzumaru-sim reports it.
  int32_t DemoScorePlayed = 0;
  // Games start at this stage instead of the first (0: the first).
  int32_t PracticeStage = 0;
  // The next title tick starts a game as the action key does (a stage a
  // link brought plays at once).
  bool PlayAtOnce = false;
  // The settings as the settings file holds them (the command line's
  // choices left out), and where that file is ("": nowhere to write it).
  Settings PlayerSettings;
  std::string SettingsFile;
  // The game under way started on stage 1 and has skipped no stage: only
  // such a game may put its record in the kept high-score file (the one in
  // memory counts every game, as it always did).
  bool WholeGame = false;

  // --- assists ----------------------------------------------------------------------
  // The player's choice (the settings, then the command line, then the
  // options screen): in use from the next game, said on the title.
  void SetAssists(const Assists& assists);
  Assists ChosenAssists;
  // The game under way, or the last one: the player's choice, or a demo's
  // own. Timer1 runs at its speed and NoFlashing follows it.
  Assists GameAssists;
  // Games with an assist keep a high score of their own.
  int32_t AssistedHighScore = 10000;
  int32_t& HighScoreOf(const Assists& assists) { return assists.Any() ? AssistedHighScore : HighScore; }

  // --- components -----------------------------------------------------------------
  plat::MainWindow& Window;
  plat::Layer& Image1;  // play frames
  plat::Layer& Image2;  // full-window pictures, above Image1
  plat::Timer Timer1;
  plat::Timer Timer2;
  plat::Timer SignTimer;  // hides the sound sign

  // --- fields ---------------------------------------------------------------------
  int8_t Mode = ModeTitle;
  std::unique_ptr<TBitmap> FrameBuffer;
  std::unique_ptr<TBitmap> BackgroundBuffer;
  std::unique_ptr<TBitmap> SpotPicture;
  // What the play tick keeps between ticks so that it redraws only what
  // changed in FrameBuffer.
  std::unique_ptr<FrameDamage> FrameChanges;
  std::unique_ptr<MzStatusBar> StatusBar;
  int32_t StageNumber = 0;
  int32_t HighScore = 10000;
  int32_t CarriedScore = 0;
  int32_t IntroTicks = 0;
  int32_t SelectIndex = 0;
  std::unique_ptr<KLoadBitmap> SelectSheet;
  int32_t TallyStep = 0;
  // The run timer: the play ticks of the game under way, every stage's added
  // as its tally begins; the tally shows it beside the stage's own time.
  int64_t RunTicks = 0;
  // Shows the keys each play tick takes (the show_keys option).
  bool ShowKeysHeld = false;
  int32_t FinalStep = 0;
  int32_t TitleIdleTicks = 0;  // title ticks since a key was last held

 private:
  // The game came to stand still or goes on: a still picture that caught
  // the heroine mid-blink shows her, and the frame is put back after.
  void PauseChanged(bool paused);
  std::unique_ptr<TBitmap> pausedField_;
  // Shows one of the stage-file error boxes, then closes the window.
  void FailStage(const std::string& text);
  // A full-window picture into Image2, on black where it is smaller.
  void LoadScreen(const std::string& fileName);
  void ShowFrame();
  // The title picture with the high score, and the title's timer; the music
  // is left as it is.
  void DrawTitle();
  void TitleStep();
  bool OpenedFromTitle();
  // The actions that carry what they do (ActionRow::Does) and act on
  // `screen` (OnTitle, OnPlay): those whose key went down are done.
  void DoActions(unsigned screen);
  // The screen of its own that is up, if any; one taken down while it
  // stepped is kept until the step is over.
  std::unique_ptr<Screen> screen_;
  std::unique_ptr<Screen> retired_;
  void CloseScreen();

  bool boxUp_ = false;  // a modal box is up: the flow must not run beneath it
  // The action key has been seen up since the intro began, so a press now is
  // a fresh one.
  bool introKeyFree_ = false;

  // Timer1's pace and NoFlashing as GameAssists says.
  void UseGameAssists();

  // Demo hooks of the flow (DemoFlow.cpp).
  void StartGame();
  bool DemoStageLoaded();
  void DemoIntroSample();
  void DemoPlayStarted();
  bool DemoTickKeys();
  bool DemoStageEnded(DemoEnd how);
  void FinishRecording();
  void StopDemo(const std::string& why);
  void DemoBackAtTitle();
  void DrawDemoSign();
  void DrawKeysHeld();
  // Where the demo sign was drawn over the field, to be put back from the
  // frame before the next frame is shown; empty when it is not there.
  plat::Rect demoSignOnField_{};
  plat::Rect keysOnField_{};  // where the keys shown lie over the field
  bool DemoEscape();

  struct Recording {
    std::string Path;
    Demo Game;
    bool Started = false;
    int32_t Score = 0;  // the player's score as the last stage recorded ended
  };
  struct Playing {
    Demo Game;
    bool Started = false;
    size_t Stage = 0;  // index of the stage being played, or the next one
    std::unique_ptr<KeyPlayer> Keys;
    HeldKeys Held;
    std::string Stopped;  // why it was stopped, when it was
    int64_t Ticks = 0;    // play ticks played
    int32_t Score = 0;    // the player's score as the last stage played ended
  };
  // The stage a screen asked to play (PlayStage), compiled, while it plays.
  std::vector<uint8_t> screenStage_;
  bool screenPlays_ = false;
  std::unique_ptr<Recording> recording_;
  std::unique_ptr<Playing> playing_;
  bool howToMayShow_ = false;  // this visit to the title has not shown the how-to page by itself yet
};

extern TMainForm* MainForm;

// The window caption: the title, four full-width spaces and the credit line.
extern const char* const MainCaption;

// The tally's bonuses: one point for every play tick under two minutes (never
// negative), 200 for every heart left.
constexpr int32_t TimeBonus(int32_t stageTicks) { return stageTicks < 2400 ? 2400 - stageTicks : 0; }
constexpr int32_t LifeBonus(int32_t life) { return life * 200; }
