// The whole game on the headless back-end: a temporary game folder with
// plain pictures, a music file and eight playable stages, the world, the main
// window and the backdrop. The test runs inside the folder.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/Headless.h"
#include "shell/BackGroundUnit.h"
#include "shell/KeyScript.h"
#include "shell/MainUnit.h"

namespace yztest {

// The ground colour of each full-window picture of the fixture.
constexpr plat::Colour TitleColour = 0x203040;
constexpr plat::Colour GameOverColour = 0x102050;
constexpr plat::Colour EndingColour = 0x405010;
constexpr plat::Colour StageClearColour = 0x501020;
constexpr plat::Colour HowToColour = 0x305030;
constexpr plat::Colour SpotColour = 0x80C0E0;
constexpr plat::Colour HeartColour = 0x0000FF;
// Cell (column, row) of the select sheet and digit d of the time font.
plat::Colour SelectColour(int column, int row);
plat::Colour DigitColour(int digit);

// A new empty folder under the system's temporary folder, named
// `prefix` and a random number.
std::filesystem::path MakeTemporaryFolder(const std::string& prefix);

// A stage the loader accepts: open floor, the player at column 3, row 3
// facing down, the hidden special items, nothing else.
std::vector<uint8_t> PlainStage();
// PlainStage with the four papers: a stage the stage checker passes, and
// the same in the text form.
std::vector<uint8_t> CheckedStage();
std::string CheckedStageText();

// Writes a file whole, replacing what was there.
void PutFile(const std::filesystem::path& path, const std::string& bytes);
void PutFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

class ShellFixture {
 public:
  ShellFixture();
  ~ShellFixture();
  ShellFixture(const ShellFixture&) = delete;
  ShellFixture& operator=(const ShellFixture&) = delete;

  // Game files, relative to the game folder ("dat/MzMap01.dat").
  void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes);
  void RemoveFile(const std::string& relative);
  void WriteStage(int number, const std::vector<uint8_t>& bytes);

  // Sets up the world, makes the main window and runs FormCreate (which may
  // throw), then the backdrop, as the program does.
  void Start();
  // From the title through stage 1's intro into play: Z held for one title
  // tick, let go for one intro tick and pressed afresh for the next. Play has
  // run no tick yet.
  void StartToPlay();

  void Press(int vk) { Backend.SetKey(vk, true); }
  void Release(int vk) { Backend.SetKey(vk, false); }
  void Advance(int64_t ms) { Backend.Advance(ms); }
  // Holds the key through the next tick of the running timer, then lets go.
  void Tap(int vk);
  // Runs the play tick n times (Timer1 must be running).
  void PlayTicks(int n) { Backend.Advance(50 * int64_t(n)); }

  // True when the text drawn with font on ground stands at x, y of target.
  static bool TextAt(const plat::Bitmap& target, int x, int y, const plat::FontSpec& font, plat::Colour ground,
                     const std::string& text);
  // Sound events of one kind ("music-play-notify", ...) recorded so far.
  int CountSounds(const std::string& what) const;

  plat::HeadlessBackend Backend;
  std::unique_ptr<TMainForm> Form;
  std::unique_ptr<TBackGroundForm> Backdrop;
  std::string Folder;

 private:
  std::string oldDir_;
  bool worldMade_ = false;
};

// From the title into play, with `intro` held through the whole intro.
void StartStage(ShellFixture& f, std::vector<int> intro);
// Plays the running stage with one script run per sample until play stops.
void PlayStage(ShellFixture& f, const std::vector<KeyRun>& runs, int64_t maxTicks = 30000);

// A game recorded into `demoPath` with seed 1 through the screen flow, the
// built stages 1 and 2 written first: stage 1 by its clearing run with
// nothing held through the intro (as the build's demo of it assumes), then
// stage 2 entered with Z and left with Escape after 50 samples. Call it in
// ASSERT_NO_FATAL_FAILURE.
struct ClearThenEscape {
  int32_t Stage1Score = 0, Stage1Life = 0;
  int32_t Score = 0;  // as the game showed it at the end
};
void RecordClearThenEscape(ShellFixture& f, const std::string& demoPath, ClearThenEscape& game);

}  // namespace yztest
