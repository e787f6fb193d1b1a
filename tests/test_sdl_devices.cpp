// The real back-end's devices, without hardware: a gamepad made with SDL's
// virtual joystick plays the game (attached after start, unplugged while
// playing, two at once), and the effects volume and mute heard through
// SDL's disk audio driver. Runs with SDL_VIDEODRIVER=dummy.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "characters/OfficeLady.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlInput.h"
#include "shell/Application.h"
#include "shell/KeyRules.h"
#include "shell/MainUnit.h"
#include "stage/MzActorList.h"
#include "support/DiskRecording.h"
#include "support/Environment.h"
#include "support/SdlTestBackend.h"
#include "support/ShellFixture.h"

namespace fs = std::filesystem;

namespace {

// Runs in the built game's data folder, as the game does.
class InDataFolder {
 public:
  InDataFolder() : old_(fs::current_path()) { fs::current_path(YZ_DATA_DIR); }
  ~InDataFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

SDL_Joystick* Opened(int deviceIndex) {
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  SDL_Joystick* j = SDL_JoystickFromInstanceID(id);
  return j ? j : SDL_JoystickOpen(deviceIndex);
}

// A script of steps run on the game's own loop, one every 50 ms: each step
// returns true when it is done and the next may begin.
struct Script {
  std::vector<std::function<bool()>> Steps;
  size_t At = 0;
  int Ticks = 0;
  std::string Failed;
};

TEST(SdlPad, AttachedAfterStartItPlaysAndUnpluggedItStops) {
  InDataFolder folder;
  // No window manager hands the dummy window the focus; the pad must count
  // all the same.
  yztest::SetEnvironment("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");
  std::string error;
  std::unique_ptr<plat::Backend> backend = yztest::StartSdlBackend(error);
  ASSERT_TRUE(backend) << error;
  plat::SetPlatform(backend.get());

  SDL_Joystick* pad = nullptr;
  SDL_Joystick* second = nullptr;
  int padIndex = -1;
  Angle facing = AngleDown;
  int turns = 0;
  Script s;
  auto wait = [&](int ticks) {
    return [&, ticks, left = -1]() mutable {
      if (left < 0) left = ticks;
      return --left <= 0;
    };
  };
  s.Steps = {
      wait(10),  // the title is up with no pad at all
      [&] {
        if (!MainForm || MainForm->Mode != ModeTitle) return false;
        padIndex = plat::sdl::SdlControls::AttachVirtualPad("Test pad");
        return padIndex >= 0;
      },
      wait(4),
      [&] {
        pad = Opened(padIndex);
        if (!pad) return false;
        SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
        return true;
      },
      [&] { return MainForm->Mode == ModeIntro; },  // Start began the game
      [&] {
        SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 0);
        SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);  // A ends the intro
        return true;
      },
      [&] { return MainForm->Timer1.Enabled(); },
      [&] {
        SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
        facing = Player->Facing;
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -30000);  // stick left: turn
        return true;
      },
      [&] { return Player->Facing != facing; },
      [&] {
        // Unplugged while the stick is held: she stops turning.
        SDL_JoystickDetachVirtual(padIndex);
        return true;
      },
      wait(6),
      [&] {
        facing = Player->Facing;
        return true;
      },
      wait(20),
      [&] {
        if (Player->Facing != facing) s.Failed = "she went on turning after the pad was unplugged";
        // Two pads: the second one's D-pad turns her as well.
        int a = plat::sdl::SdlControls::AttachVirtualPad("First pad"),
            b = plat::sdl::SdlControls::AttachVirtualPad("Second pad");
        if (a < 0 || b < 0) s.Failed = "cannot attach two pads";
        padIndex = b;
        return true;
      },
      wait(4),
      [&] {
        second = Opened(padIndex);
        if (!second) return false;
        facing = Player->Facing;
        SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
        return true;
      },
      [&] {
        if (Player->Facing == facing) return false;
        ++turns;
        return true;
      },
  };
  plat::Timer driver(backend->Timers(), 50);
  driver.OnTimer = [&] {
    if (++s.Ticks > 400 && s.Failed.empty()) s.Failed = "step " + std::to_string(s.At) + " never came true";
    if (!s.Failed.empty() || s.At >= s.Steps.size()) {
      driver.SetEnabled(false);
      backend->Main().Close();
      return;
    }
    if (s.Steps[s.At]()) ++s.At;
  };
  driver.SetEnabled(true);
  EXPECT_EQ(RunApplication(), 0);
  driver.SetEnabled(false);
  EXPECT_EQ(s.Failed, "");
  EXPECT_EQ(s.At, s.Steps.size());
  EXPECT_EQ(turns, 1);
  plat::SetPlatform(nullptr);
  // The driver timer goes first, then the back-end (declared before it).
}

// The loudness of what the disk driver wrote while an effect played, or,
// with `music`, while the shipped tune played through the back-end's loop
// (loaded in the background, begun when the loop hears it is ready).
double RecordedLoudness(int effectsVolume, bool muted, bool music = false) {
  InDataFolder folder;
  const fs::path temp = yztest::MakeTemporaryFolder("yz-disk-");
  const std::string name = (temp / "audio.raw").string();
  yztest::SetEnvironment("SDL_AUDIODRIVER", "disk");
  yztest::SetEnvironment("SDL_DISKAUDIOFILE", name.c_str());
  std::string error;
  std::unique_ptr<plat::Backend> backend = yztest::StartSdlBackend(error);
  yztest::SetEnvironment("SDL_AUDIODRIVER", "dummy");
  if (!backend) {
    ADD_FAILURE() << error;
    return -1;
  }
  plat::SetPlatform(backend.get());
  backend->Sound().SetVolumes(100, effectsVolume);
  backend->Sound().SetMuted(muted);
  if (music) {
    std::string error;
    EXPECT_TRUE(backend->Sound().OpenMusic(".\\mid\\bgm.mid", error)) << error;
    backend->Sound().PlayMusic(true);
  } else {
    backend->Sound().PlayEffect(".\\wav\\scoreUP.wav");
  }
  {
    // The timer goes before the back-end whose timers it is on.
    plat::Timer stop(backend->Timers(), music ? 2500 : 400);
    stop.OnTimer = [&] {
      stop.SetEnabled(false);
      backend->Main().Close();
    };
    stop.SetEnabled(true);
    backend->RunMessageLoop();
  }
  plat::SetPlatform(nullptr);
  backend.reset();

  const std::vector<int16_t> samples = yztest::ReadDiskRecording(name);
  std::error_code ec;
  fs::remove_all(temp, ec);
  if (samples.size() < 2048) {
    ADD_FAILURE() << "the disk driver wrote only " << samples.size() << " samples";
    return -1;
  }
  // The loudest sample: unlike a mean over the recording, it does not depend
  // on how much silence a busy machine let the driver write around the sound.
  double peak = 0;
  for (int16_t v : samples) peak = std::max(peak, std::abs(double(v)));
  return peak;
}

TEST(SdlSound, VolumeAndMuteReachWhatIsHeard) {
  const double full = RecordedLoudness(100, false);
  const double half = RecordedLoudness(50, false);
  const double none = RecordedLoudness(0, false);
  const double muted = RecordedLoudness(100, true);
  EXPECT_GT(full, 1000.0);
  EXPECT_GT(half, full * 0.3);
  EXPECT_LT(half, full * 0.7);
  EXPECT_EQ(none, 0.0);
  EXPECT_EQ(muted, 0.0);
}

// The shipped tune is heard through the game's own loop, and not when muted
// (effects at 0: whatever is heard is the music).
TEST(SdlSound, TheShippedTuneIsHeardThroughTheLoop) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows build sends MIDI to the system's player, which SDL's disk driver does not record";
#endif
  EXPECT_GT(RecordedLoudness(0, false, true), 1000.0);
  EXPECT_EQ(RecordedLoudness(0, true, true), 0.0);
}

}  // namespace

// A broken gamecontrollerdb.txt is told line by line, ten lines at most and
// a count of the rest; good lines and lines for other systems are taken or
// passed over in silence.
TEST(SdlPad, ABrokenMappingFileIsTold) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  const std::string dir = yztest::MakeTemporaryFolder("yz-pads-").string();
  const std::string file = dir + "/gamecontrollerdb.txt";
  {
    std::ofstream f(file, std::ios::binary);
    f << "# a comment\n\n";
    f << "03000000de280000ff11000001000000,Test pad,a:b0,b:b1,platform:" << SDL_GetPlatform() << ",\r\n";
    f << "03000000de280000ff11000002000000,Other system,a:b0,platform:Nowhere,\n";
    for (int i = 0; i < 12; ++i) f << "not a mapping " << i << "\n";
  }
  const std::vector<std::string> warnings = plat::sdl::SdlControls::AddPadMappings(file);
  ASSERT_EQ(warnings.size(), 11u);
  EXPECT_EQ(warnings[0].rfind(file + ":5: not a gamepad mapping (", 0), 0u) << warnings[0];
  EXPECT_EQ(warnings[10], file + ": 2 more warnings not shown");
  const std::vector<std::string> missing = plat::sdl::SdlControls::AddPadMappings(dir + "/none.txt");
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_NE(missing[0].find("cannot read the gamepad mappings"), std::string::npos) << missing[0];
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  std::filesystem::remove_all(dir);
}
