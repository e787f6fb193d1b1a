#include "platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "platform/Bmp.h"
#include "platform/Files.h"
#include "platform/sdl/MidiLength.h"

namespace plat {
namespace {

constexpr int kClientWidth = 512;
constexpr int kClientHeight = 432;
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr const char* kIconFile = "bmp/icon.bmp";

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A renderer for a window; the software one when the preferred one fails.
SDL_Renderer* MakeRenderer(SDL_Window* window) {
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0);
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return r;
}

// The synthesiser loads its soundfont when the music is loaded, which takes
// a noticeable while; it is done on a thread of its own so that the title is
// up at once. This event tells the game thread that it is done.
Uint32 g_musicLoadedEvent = 0;

// ------------------------------------------------------------ main window ----
class SdlMainWindow final : public MainWindow {
 public:
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool mustPresent = true;  // the last frame shown is no longer on screen

  ~SdlMainWindow() override { Release(); }
  void Release() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
  }

  void SetCaption(const std::string& utf8) override {
    caption_ = utf8;
    if (window) SDL_SetWindowTitle(window, utf8.c_str());
  }
  std::string Caption() const override { return caption_; }

  void Close() override {
    if (closed_) return;
    closed_ = true;
    if (OnClose) OnClose();
    if (window) SDL_HideWindow(window);
  }
  bool Closed() const override { return closed_; }

  void Focus() override {
    if (!window || closed_) return;
    SDL_RaiseWindow(window);
    // Without a window manager nobody else hands out the keyboard focus.
    SDL_SetWindowInputFocus(window);
  }

  // Black, then Image1, then Image2; shown only when it differs from what is
  // already on screen, so a still title costs no upload.
  void Redraw() {
    if (!renderer || !texture || closed_) return;
    frame_.assign(size_t(kClientWidth) * kClientHeight, 0);
    Put(Image1);
    Put(Image2);
    if (!mustPresent && frame_ == shown_) return;
    SDL_UpdateTexture(texture, nullptr, frame_.data(), kClientWidth * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    shown_.swap(frame_);
    mustPresent = false;
  }

 private:
  void Put(const Layer& layer) {
    if (!layer.Visible || layer.Picture.Empty()) return;
    int w = std::min(kClientWidth, layer.Picture.Width());
    int h = std::min(kClientHeight, layer.Picture.Height());
    for (int y = 0; y < h; ++y)
      std::memcpy(frame_.data() + size_t(y) * kClientWidth, layer.Picture.Row(y), size_t(w) * 4);
  }

  std::string caption_;
  bool closed_ = false;
  std::vector<uint32_t> frame_, shown_;
};

// --------------------------------------------------------------- backdrop ----
class SdlBackdrop final : public BackdropWindow {
 public:
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SdlMainWindow* main = nullptr;

  ~SdlBackdrop() override { Release(); }
  void Release() {
    if (label_) SDL_DestroyTexture(label_);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    label_ = nullptr;
    renderer = nullptr;
    window = nullptr;
  }

  void Show() override {
    if (!window) return;
    SDL_ShowWindow(window);
    visible_ = true;
    Redraw();
    // It must lie behind the game, and the game keeps the keys.
    if (main) main->Focus();
  }
  void Hide() override {
    if (!window) return;
    SDL_HideWindow(window);
    visible_ = false;
    if (main) main->Focus();
  }
  bool Visible() const override { return visible_; }

  void SetLabel(const Bitmap& label) override {
    if (label_) SDL_DestroyTexture(label_);
    label_ = nullptr;
    labelW_ = label.Width();
    labelH_ = label.Height();
    if (renderer && !label.Empty()) {
      label_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STATIC, labelW_, labelH_);
      if (label_) SDL_UpdateTexture(label_, nullptr, label.Pixels().data(), labelW_ * 4);
    }
    if (visible_) Redraw();
  }

  void Redraw() {
    if (!renderer || !visible_) return;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (label_) {
      SDL_Rect dst{0, 0, labelW_, labelH_};
      SDL_RenderCopy(renderer, label_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer);
  }

 private:
  bool visible_ = false;
  SDL_Texture* label_ = nullptr;
  int labelW_ = 0, labelH_ = 0;
};

// --------------------------------------------------------------- keyboard ----
class SdlKeyboard final : public Keyboard {
 public:
  bool IsDown(int vk) override {
    const Uint8* s = SDL_GetKeyboardState(nullptr);
    switch (vk) {
      case VK_ESCAPE: return s[SDL_SCANCODE_ESCAPE];
      case VK_F9: return s[SDL_SCANCODE_F9];
      case VK_Z: return s[SDL_SCANCODE_Z];
      case VK_SPACE: return s[SDL_SCANCODE_SPACE];
      case VK_LEFT: return s[SDL_SCANCODE_LEFT];
      case VK_UP: return s[SDL_SCANCODE_UP];
      case VK_RIGHT: return s[SDL_SCANCODE_RIGHT];
      case VK_DOWN: return s[SDL_SCANCODE_DOWN];
      case VK_X: return s[SDL_SCANCODE_X];
      case VK_SHIFT: return s[SDL_SCANCODE_LSHIFT] || s[SDL_SCANCODE_RSHIFT];
      case VK_CONTROL: return s[SDL_SCANCODE_LCTRL] || s[SDL_SCANCODE_RCTRL];
      default: return false;
    }
  }
};

// ------------------------------------------------------------------ audio ----
class SdlAudio final : public Audio {
 public:
  bool device = false;
  std::function<int64_t()> clock;

  ~SdlAudio() override { Release(); }
  // Frees every sound and closes the mixer.
  void Release() {
    if (loader_.joinable()) loader_.join();
    if (!device) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (loaded_) Mix_FreeMusic(loaded_);
    if (music_) Mix_FreeMusic(music_);
    for (auto& [name, chunk] : chunks_)
      if (chunk) Mix_FreeChunk(chunk);
    loaded_ = music_ = nullptr;
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    device = false;
  }

  void PlayEffect(const std::string& gamePath) override {
    if (!device) return;
    auto it = chunks_.find(gamePath);
    if (it == chunks_.end())
      it = chunks_.emplace(gamePath, Mix_LoadWAV(NativePath(gamePath).c_str())).first;
    // One voice: playing on channel 0 cuts off whatever sounded there.
    if (it->second) Mix_PlayChannel(0, it->second, 0);
  }

  void StopEffects() override {
    if (device) Mix_HaltChannel(0);
  }

  // The file must be there and be a MIDI file we can measure, with or
  // without a sound device; the synthesiser then loads it in the background.
  bool OpenMusic(const std::string& gamePath, std::string& error) override {
    std::string path = NativePath(gamePath);
    std::vector<uint8_t> bytes;
    if (!FileExists(path) || !ReadWholeFile(path, bytes, 16u << 20)) {
      error = "cannot open the music file " + gamePath;
      return false;
    }
    MidiLength len = MeasureMidi(bytes);
    if (!len.Ok) {
      error = "cannot load the music file " + gamePath + ": " + len.Error;
      return false;
    }
    StopMusic();
    // A piece with no length at all would "end" on every tick: it never ends.
    lengthMs_ = len.Seconds * 1000.0 >= 1.0 ? int64_t(std::ceil(len.Seconds * 1000.0)) : -1;
    if (device && g_musicLoadedEvent != 0) {
      if (loader_.joinable()) loader_.join();
      if (loaded_) Mix_FreeMusic(loaded_);
      loaded_ = nullptr;
      if (music_) Mix_FreeMusic(music_);
      music_ = nullptr;
      musicName_ = gamePath;
      loader_ = std::thread([this, path] {
        loaded_ = Mix_LoadMUS(path.c_str());
        if (!loaded_) loadError_ = Mix_GetError();
        SDL_Event e{};
        e.type = g_musicLoadedEvent;
        SDL_PushEvent(&e);
      });
    }
    return true;
  }

  // On the game thread, when the loader is done: a play asked for meanwhile
  // starts now, and its length is counted from now.
  void MusicLoaded() {
    if (!loader_.joinable()) return;
    loader_.join();
    music_ = loaded_;
    loaded_ = nullptr;
    if (!music_) {
      std::fprintf(stderr, "yuzumaru: cannot load the music file %s (%s); the music stays silent\n",
                   musicName_.c_str(), loadError_.c_str());
      return;
    }
    if (playing_) {
      startedAt_ = clock();
      Mix_PlayMusic(music_, 0);
    }
  }

  void PlayMusic(bool withNotify) override {
    if (playing_ && notify_) {
      // A play superseded by another command does not end successfully.
      notify_ = false;
      if (OnMusicNotify) OnMusicNotify(false);
    }
    if (!playing_) {
      startedAt_ = clock();
      playing_ = true;
      if (device && music_) Mix_PlayMusic(music_, 0);
    }
    notify_ = withNotify;
  }

  void StopMusic() override {
    bool was = playing_;
    playing_ = false;
    notify_ = false;
    if (device && music_ && was) Mix_HaltMusic();
  }

  bool MusicPlaying() const override { return playing_; }

  // When the running piece reaches its last event, or -1. While the
  // synthesiser is still loading, the piece has not begun.
  int64_t NextDue() const {
    if (!playing_ || lengthMs_ <= 0 || loader_.joinable()) return -1;
    return startedAt_ + lengthMs_;
  }

  // The piece has played to its end: tell the game at once, while the
  // synthesiser's voices are still dying away, so a loop has no gap.
  bool FireIfDue(int64_t now) {
    int64_t due = NextDue();
    if (due < 0 || now < due) return false;
    playing_ = false;
    bool wanted = notify_;
    notify_ = false;
    if (wanted && OnMusicNotify) OnMusicNotify(true);
    return true;
  }

 private:
  std::map<std::string, Mix_Chunk*> chunks_;
  Mix_Music* music_ = nullptr;
  std::thread loader_;
  Mix_Music* loaded_ = nullptr;  // written by the loader, read after join
  std::string loadError_;
  std::string musicName_;
  int64_t lengthMs_ = -1;
  bool playing_ = false;
  bool notify_ = false;
  int64_t startedAt_ = 0;
};

// ---------------------------------------------------------------- backend ----
class SdlBackend final : public Backend {
 public:
  SdlBackend() : timers_([this] { return Now(); }) { audio_.clock = [this] { return Now(); }; }

  ~SdlBackend() override {
    // Sounds before the mixer, windows before SDL itself.
    audio_.OnMusicNotify = nullptr;
    audio_.Release();
    backdrop_.Release();
    main_.Release();
    if (sdlUp_) SDL_Quit();
  }

  bool Open(std::string& error) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Twenty small frames a second need no GPU, and a GL stack without one
    // (a software rasteriser) adds seconds to start-up. SDL_RENDER_DRIVER
    // still chooses another.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // The software renderer draws into the window through X shared memory,
    // not through a GL texture (whose probe alone loads the whole GL stack).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#ifdef SDL_HINT_APP_NAME
    SDL_SetHint(SDL_HINT_APP_NAME, "Yuzumaru");
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = std::string("cannot open the display: ") + SDL_GetError();
      return false;
    }
    sdlUp_ = true;
    SDL_StopTextInput();  // keys are sampled; no input method may swallow them

    main_.window = SDL_CreateWindow("Yuzumaru", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kClientWidth,
                                    kClientHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALWAYS_ON_TOP);
    if (!main_.window) {
      error = std::string("cannot make the game window: ") + SDL_GetError();
      return false;
    }
    SetIcon();
    main_.renderer = MakeRenderer(main_.window);
    if (main_.renderer)
      main_.texture = SDL_CreateTexture(main_.renderer, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STREAMING,
                                        kClientWidth, kClientHeight);
    if (!main_.texture) {
      error = std::string("cannot draw into the game window: ") + SDL_GetError();
      return false;
    }

    SDL_Rect desk{0, 0, 1024, 768};
    SDL_DisplayMode mode;
    int display = std::max(0, SDL_GetWindowDisplayIndex(main_.window));
    SDL_GetDisplayBounds(display, &desk);
    if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
      desk.w = mode.w;
      desk.h = mode.h;
    }
    backdrop_.window = SDL_CreateWindow("BackGroundForm", desk.x, desk.y, desk.w, desk.h,
                                        SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR);
    if (!backdrop_.window) {
      error = std::string("cannot make the backdrop window: ") + SDL_GetError();
      return false;
    }
    backdrop_.renderer = MakeRenderer(backdrop_.window);
    backdrop_.main = &main_;

    SDL_ShowWindow(main_.window);
    main_.Redraw();
    main_.Focus();

    OpenAudio();
    return true;
  }

  MainWindow& Main() override { return main_; }
  BackdropWindow& Backdrop() override { return backdrop_; }
  Keyboard& Keys() override { return keys_; }
  Audio& Sound() override { return audio_; }
  TimerService& Timers() override { return timers_; }

  void MessageBox(const std::string& text, const std::string& caption) override {
    SDL_Window* parent = main_.Closed() ? nullptr : main_.window;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), parent) != 0)
      std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    // The box covered the game for a while.
    main_.mustPresent = true;
    backdrop_.Redraw();
  }

  int RunMessageLoop() override {
    main_.mustPresent = true;
    while (!main_.Closed()) {
      int64_t due = Earliest(timers_.NextDue(), audio_.NextDue());
      SDL_Event e;
      int got;
      if (due < 0) {
        got = SDL_WaitEvent(&e);
      } else {
        int64_t wait = due - Now();
        got = wait <= 0 ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, int(std::min<int64_t>(wait, INT_MAX)));
      }
      bool dirty = false;
      if (got) {
        dirty |= Handle(e);
        while (!main_.Closed() && SDL_PollEvent(&e)) dirty |= Handle(e);
      }
      if (!main_.Closed()) dirty |= audio_.FireIfDue(Now());
      // A handful of due ticks at most before events are looked at again.
      for (int i = 0; i < 4 && !main_.Closed() && timers_.FireOneDue(Now()); ++i) dirty = true;
      if (dirty || main_.mustPresent) main_.Redraw();
    }
    return 0;
  }

 private:
  static int64_t Earliest(int64_t a, int64_t b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
  }

  int64_t Now() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now() - epoch_).count();
  }

  // Returns true when the picture on screen may have to change.
  bool Handle(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
      main_.Close();
      return false;
    }
    if (g_musicLoadedEvent != 0 && e.type == g_musicLoadedEvent) {
      audio_.MusicLoaded();
      return false;
    }
    if (e.type != SDL_WINDOWEVENT) return false;
    Uint32 mainId = SDL_GetWindowID(main_.window);
    Uint32 backId = backdrop_.window ? SDL_GetWindowID(backdrop_.window) : 0;
    if (e.window.windowID == mainId) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: main_.Close(); return false;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: main_.mustPresent = true; return true;
        default: return false;
      }
    }
    if (e.window.windowID == backId) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED: backdrop_.Redraw(); break;
        // It takes no input: the focus goes straight back to the game.
        case SDL_WINDOWEVENT_FOCUS_GAINED: main_.Focus(); break;
        default: break;
      }
    }
    return false;
  }

  void SetIcon() {
    if (!FileExists(kIconFile)) return;
    Bitmap icon;
    std::string err;
    if (!LoadBmp(kIconFile, icon, err)) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, icon.Width(), icon.Height(), 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return;
    for (int y = 0; y < icon.Height(); ++y) {
      auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch));
      const uint32_t* src = icon.Row(y);
      for (int x = 0; x < icon.Width(); ++x) {
        uint32_t c = src[x] & 0xFFFFFF;
        dst[x] = c == clFuchsia ? 0 : (c | 0xFF000000u);
      }
    }
    SDL_SetWindowIcon(main_.window, s);
    SDL_FreeSurface(s);
  }

  void OpenAudio() {
    // The built-in Timidity needs patch sets we do not ship; FluidSynth with
    // the General MIDI soundfont is the synthesiser the music is made for.
    SDL_SetHint("SDL_MIXER_DISABLE_TIMIDITY", "1");
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
    } else {
      Mix_Init(MIX_INIT_MID);
      if (!std::getenv("SDL_SOUNDFONTS") && FileExists(kSoundFont)) Mix_SetSoundFonts(kSoundFont);
      if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    }
    if (!why.empty()) {
      std::fprintf(stderr, "yuzumaru: no audio device (%s); the game runs silent\n", why.c_str());
      return;
    }
    audio_.device = true;
    Mix_AllocateChannels(1);
    g_musicLoadedEvent = SDL_RegisterEvents(1);
    if (g_musicLoadedEvent == Uint32(-1)) g_musicLoadedEvent = 0;
  }

  bool sdlUp_ = false;
  std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();
  SdlMainWindow main_;
  SdlBackdrop backdrop_;
  SdlKeyboard keys_;
  SdlAudio audio_;
  TimerService timers_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(std::string& error) {
  auto backend = std::make_unique<SdlBackend>();
  if (!backend->Open(error)) return nullptr;
  return backend;
}

void ShowStartupError(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "%s\n", text.c_str());
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

}  // namespace plat
