// The SDL back-end's loop under a flood of input: what key events ask of the
// window itself (a screenshot, the fullscreen switch) is done at most once a
// frame, and a quit request (a signal, the close box, SDL's quit event) ends
// the loop before anything queued ahead of it is handled.
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/sdl/SdlWindows.h"
#include "support/Environment.h"
#include "support/SdlTestBackend.h"
#include "support/ShellFixture.h"

namespace fs = std::filesystem;

namespace {

// The variable this system's data folder comes from.
#ifdef _WIN32
const char* const kDataVariable = "LOCALAPPDATA";
#else
const char* const kDataVariable = "XDG_DATA_HOME";
#endif

struct TempDir {
  TempDir() : path(yztest::MakeTemporaryFolder("yz-loop-").string()) {}
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

void PushKeyTap(SDL_Scancode key, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = key;
  e.key.keysym.sym = SDL_GetKeyFromScancode(key);
  e.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

int Queued() { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT); }

int FilesIn(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return 0;
  return int(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

}  // namespace

// Thousands of F12, F11 and Alt+Enter presses queued at once: a screenshot
// a frame at most, and the window ends as the last switch asked (an odd
// count of switches: fullscreen). Every other key is still handed over.
TEST(SdlLoop, AFloodOfWindowKeysIsDoneOnceAFrame) {
  TempDir dir;
  yztest::ScopedEnvironment data(kDataVariable, dir.path.c_str());
  std::string error;
  auto backend = yztest::StartSdlBackend(error);
  ASSERT_TRUE(backend) << error;
  auto& window = dynamic_cast<plat::sdl::SdlMainWindow&>(backend->Main());
  window.Image1.Picture.SetSize(512, 432, 0x336699);
  window.Image1.Show();
  ASSERT_FALSE(window.Fullscreen());
  constexpr int kPresses = 3000;
  for (int i = 0; i < kPresses; ++i) {
    PushKeyTap(SDL_SCANCODE_F12);
    PushKeyTap(SDL_SCANCODE_F11);
    PushKeyTap(SDL_SCANCODE_RETURN, KMOD_LALT);
    PushKeyTap(SDL_SCANCODE_Z);
  }
  PushKeyTap(SDL_SCANCODE_F11);  // 6001 switches
  // A frame timer that ends the run once the queue has stayed empty for a
  // few frames (the last switch is made within a frame of the last event).
  plat::Timer frame(backend->Timers(), 50);
  int frames = 0, quiet = 0;
  frame.OnTimer = [&] {
    ++frames;
    quiet = Queued() == 0 ? quiet + 1 : 0;
    if (quiet >= 3) window.Close();
  };
  frame.SetEnabled(true);
  EXPECT_EQ(backend->RunMessageLoop(), 0);
  const int shots = FilesIn(fs::path(dir.path) / "yuzumaru" / "screenshots");
  EXPECT_GE(shots, 1);
  EXPECT_LE(shots, frames + 1) << "more than one screenshot a frame";
  EXPECT_TRUE(window.Fullscreen());
  EXPECT_TRUE(backend->Keys().WasPressed(plat::Control::Label(plat::VK_Z)));
}

// A quit request ends the loop at once, however much waits in front of it:
// none of the thousands of F12 presses queued before it is handled.
TEST(SdlLoop, AQuitRequestGoesBeforeEverythingQueued) {
  struct Case {
    const char* name;
    int signal;        // raised, or 0
    Uint32 eventType;  // pushed after the flood, or 0
  };
  const Case cases[] = {
      {"SIGTERM", SIGTERM, 0},
#ifndef _WIN32
      {"SIGHUP", SIGHUP, 0},
#endif
      {"SIGINT", SIGINT, 0},   {"the close box", 0, SDL_WINDOWEVENT}, {"SDL's quit event", 0, SDL_QUIT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    yztest::ScopedEnvironment data(kDataVariable, dir.path.c_str());
    std::string error;
    auto backend = yztest::StartSdlBackend(error);
    ASSERT_TRUE(backend) << error;
    auto& window = dynamic_cast<plat::sdl::SdlMainWindow&>(backend->Main());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < 20000; ++i) PushKeyTap(SDL_SCANCODE_F12);
    if (c.eventType) {
      SDL_Event e{};
      e.type = c.eventType;
      e.window.windowID = SDL_GetWindowID(window.window);
      e.window.event = SDL_WINDOWEVENT_CLOSE;
      ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    bool closed = false;
    window.OnClose = [&] { closed = true; };
    if (c.signal) std::raise(c.signal);
    EXPECT_EQ(backend->RunMessageLoop(), 0);
    EXPECT_TRUE(closed);
    EXPECT_EQ(FilesIn(fs::path(dir.path) / "yuzumaru" / "screenshots"), 0);
    EXPECT_GE(Queued(), 40000);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
}
