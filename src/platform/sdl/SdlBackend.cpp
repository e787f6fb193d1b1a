// The loop and timers: opens SDL and the two windows, runs the one game
// thread's message loop (events, the music's end, due timer ticks, then a
// redraw when something changed) and the modal message box. What is drawn,
// heard and read lives in SdlWindows, SdlAudio and SdlInput.
#include "platform/sdl/SdlBackend.h"

#include <SDL.h>
#ifdef YZ_X11_ERRORS
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Page.h"
#include "platform/Screenshot.h"
#include "platform/StartupTrace.h"
#include "platform/WindowFit.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlWindows.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/syscall.h>
#endif
namespace plat {
namespace {

// Set by SIGTERM, SIGINT and SIGHUP: the game ends as if its window was
// closed (the recording and the high score are written). A flag of our own,
// not SDL's quit event, which waits behind everything queued and is dropped
// when the queue is full.
volatile std::sig_atomic_t quitSignal = 0;

void OnQuitSignal(int) { quitSignal = 1; }

#ifndef _WIN32
// While a message box is up nobody reads the game's events, and SDL shows
// the box from a child process (X11: against the locale; Wayland: zenity)
// that holds the game's own display connection: a program ended under it
// leaves the box, its frozen window and the backdrop on the screen until
// someone clicks OK. So a quit signal during the box ends the box's process
// first. Over the game's own window the game then ends as from its close
// box (status 0, the recording kept); before any window it ends by the
// signal, as it would without SDL. Where the box's process cannot be found
// (the box runs inside the game), the signal ends the program at once, which
// takes its windows along.
char boxChildrenFile[64] = "";  // "/proc/self/task/<thread>/children"
volatile std::sig_atomic_t boxEndsGame = 0;

// Kills the processes the box's thread started; how many, or -1 when they
// cannot be listed. Only calls that are safe in a signal handler.
int EndBoxProcesses() {
  if (!boxChildrenFile[0]) return -1;
  const int fd = ::open(boxChildrenFile, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char list[256];
  const ssize_t n = ::read(fd, list, sizeof list);
  ::close(fd);
  if (n < 0) return -1;
  int ended = 0;
  long pid = 0;
  for (ssize_t i = 0; i <= n; ++i) {
    const char c = i < n ? list[i] : ' ';
    if (c >= '0' && c <= '9') {
      pid = pid * 10 + (c - '0');
    } else if (pid > 0) {
      ::kill(pid_t(pid), SIGKILL);
      ++ended;
      pid = 0;
    }
  }
  return ended;
}

void OnSignalDuringBox(int sig) {
  const int ended = EndBoxProcesses();
  if (ended > 0 && boxEndsGame) {
    quitSignal = 1;
    return;
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

class SignalsEndTheBox {
 public:
  // `overTheGame`: the box stands over the game's window, and the game
  // ends through its own close when a signal takes the box away.
  explicit SignalsEndTheBox(bool overTheGame) {
#ifdef __linux__
    std::snprintf(boxChildrenFile, sizeof boxChildrenFile, "/proc/self/task/%ld/children", long(::syscall(SYS_gettid)));
#endif
    boxEndsGame = overTheGame ? 1 : 0;
    struct sigaction now {};
    now.sa_handler = OnSignalDuringBox;
    sigemptyset(&now.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&now.sa_mask, sig);
    ::sigaction(SIGINT, &now, &old_[0]);
    ::sigaction(SIGTERM, &now, &old_[1]);
    ::sigaction(SIGHUP, &now, &old_[2]);
  }
  ~SignalsEndTheBox() {
    ::sigaction(SIGINT, &old_[0], nullptr);
    ::sigaction(SIGTERM, &old_[1], nullptr);
    ::sigaction(SIGHUP, &old_[2], nullptr);
    boxChildrenFile[0] = '\0';
  }
  SignalsEndTheBox(const SignalsEndTheBox&) = delete;
  SignalsEndTheBox& operator=(const SignalsEndTheBox&) = delete;

 private:
  struct sigaction old_[3]{};
};
#else
// Windows has no such signals; a console's Ctrl+C ends the process as ever.
struct SignalsEndTheBox {
  explicit SignalsEndTheBox(bool) {}  // not trivial, so an unused one draws no warning
  ~SignalsEndTheBox() {}
};
#endif

using sdl::kClientHeight;
using sdl::kClientWidth;

constexpr const char* kIconFile = "bmp/icon.bmp";

// A frame of the game: the play timer's 50 ms. What key events ask of the
// window itself (a screenshot, the fullscreen switch) is done at most once a
// frame, and the loop never sleeps longer without looking for a quit request.
constexpr int64_t kFrameMs = 50;
// The events handled before the loop goes on to its ticks and its picture,
// whatever keeps arriving: a flood of input is taken in bounded helpings.
constexpr int kEventsPerHelping = 4096;

#ifdef YZ_X11_ERRORS
// An X request that failed: the keyboard focus asked for while the window
// manager is still framing the window or letting it go (the window is
// mapped but not yet, or no longer, viewable), a window another program
// destroyed. Xlib's own handler, to which SDL hands every error, ends the
// program with status 1, so a game closed at such a moment seemed to have
// failed. The error is told (the first few) and the game goes on; a lost
// connection to the display still ends it, through Xlib's I/O handler.
int xErrorsTold = 0;

int OnXError(Display* display, XErrorEvent* error) {
  constexpr int kTold = 5;
  if (xErrorsTold < kTold) {
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "yuzumaru: X error lived through: %s (request %d)%s\n", text, int(error->request_code),
                 ++xErrorsTold == kTold ? "; further ones are not told" : "");
  }
  return 0;
}
#endif

// Before SDL_Init as well: SDL keeps the handler it finds and puts it back
// as SDL_Quit tears the windows down, before it closes the display, which
// is when the errors of the last requests arrive (an event sent to a window
// already gone). Xlib's own handler there would end a game closed by its
// close box with status 1.
void LiveThroughXErrorsUntilTheDisplayCloses() {
#ifdef YZ_X11_ERRORS
  XSetErrorHandler(OnXError);
#endif
}

// After SDL_Init, over the handler SDL set for X errors.
void LiveThroughXErrors() {
#ifdef YZ_X11_ERRORS
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && SDL_strcmp(driver, "x11") == 0) XSetErrorHandler(OnXError);
#endif
}

void CatchQuitSignals(bool on) {
#ifndef _WIN32
  struct sigaction action {};
  action.sa_handler = on ? OnQuitSignal : SIG_DFL;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a wait for events wakes up at once
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
#else
  for (int sig : {SIGTERM, SIGINT}) std::signal(sig, on ? OnQuitSignal : SIG_DFL);
#endif
}

class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(const SdlOptions& options) : options_(options), timers_([this] { return Now(); }) {
    audio_.clock = [this] { return Now(); };
  }

  ~SdlBackend() override {
    // Sounds before the mixer, windows before SDL itself.
    audio_.OnMusicNotify = nullptr;
    audio_.Release();
    page::ListenForHidden(nullptr, nullptr);
    if (debugPad_) SDL_JoystickClose(debugPad_);
    keys_.ClosePads();
    backdrop_.Release();
    main_.Release();
    if (sdlUp_) SDL_Quit();
    if (signalsCaught_) CatchQuitSignals(false);
  }

  // The renderer and the field's texture of the game window just made, and
  // its whole-number scaling.
  bool SetUpDrawing(std::string& error) {
    main_.renderer = sdl::MakeRenderer(main_.window);
    if (main_.renderer)
      main_.texture = SDL_CreateTexture(main_.renderer, sdl::kFieldTextureFormat, SDL_TEXTUREACCESS_STREAMING,
                                        kClientWidth, kClientHeight);
    if (!main_.texture) {
      error = std::string("cannot draw into the game window: ") + SDL_GetError();
      return false;
    }
    main_.SetUpScaling();
    return true;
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
    // In a page the keys are the canvas's, not the whole window's: what the
    // page does not give the game (reload, the browser's fullscreen and
    // shortcuts) stays the browser's. A desktop ignores it.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
#ifdef SDL_HINT_APP_NAME
    SDL_SetHint(SDL_HINT_APP_NAME, "Yuzumaru");
#endif
    LiveThroughXErrorsUntilTheDisplayCloses();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = std::string("cannot open the display: ") + SDL_GetError();
      return false;
    }
    sdlUp_ = true;
    // After SDL_Init, which sets handlers of its own for TERM and INT.
    quitSignal = 0;
    CatchQuitSignals(true);
    signalsCaught_ = true;
    LiveThroughXErrors();
    StartupMark("video open");
    SDL_StopTextInput();  // keys are sampled; no input method may swallow them

    if (!(page::InPage() ? OpenCanvas(error) : OpenWindows(error))) return false;
    StartupMark("windows shown");
    audio_.Open();
    keys_.OpenPads(options_.PadMappings);
    AttachDebugPad();
    StartupMark("audio and pads open");
    return true;
  }

  // YUZUMARU_DEBUG_PAD="nintendo y@1500 dpdown@2200": a virtual pad of the
  // family named (xbox, playstation, nintendo, other), whose buttons go
  // down at those times after the start (in ms) and up 200 ms later. For
  // pictures of the pad's prompts with no pad at hand; read nowhere else.
  void AttachDebugPad() {
#if SDL_VERSION_ATLEAST(2, 24, 0)
    const char* text = std::getenv("YUZUMARU_DEBUG_PAD");
    if (!text || !*text || page::InPage()) return;
    std::vector<std::string> words;
    std::string word;
    for (const char* c = text;; ++c) {
      if (*c == ' ' || *c == 0) {
        if (!word.empty()) words.push_back(word);
        word.clear();
        if (!*c) break;
      } else {
        word += *c;
      }
    }
    const std::pair<const char*, PadFamily> families[] = {{"xbox", PadFamily::Xbox},
                                                          {"playstation", PadFamily::PlayStation},
                                                          {"nintendo", PadFamily::Nintendo},
                                                          { "other",
                                                            PadFamily::Other }};
    for (const auto& [name, family] : families)
      if (!words.empty() && words[0] == name) keys_.ForceFamily(family);
    const int index = sdl::SdlControls::AttachVirtualPad("debug pad");
    debugPad_ = index < 0 ? nullptr : SDL_JoystickOpen(index);
    if (!debugPad_) {
      std::fprintf(stderr, "yuzumaru: no debug pad: %s\n", SDL_GetError());
      return;
    }
    for (size_t i = 1; i < words.size(); ++i) {
      const size_t at = words[i].find('@');
      Control c;
      if (at == std::string::npos || !ParseControl("pad:" + words[i].substr(0, at), c) ||
          c.What != Control::PadButtonKind) {
        std::fprintf(stderr, "yuzumaru: debug pad: not a button@ms: %s\n", words[i].c_str());
        continue;
      }
      const int64_t when = std::atoll(words[i].c_str() + at + 1);
      debugPresses_.push_back({when, c.Code, true});
      debugPresses_.push_back({when + 200, c.Code, false});
    }
#endif
  }

  void PressDebugPad() {
#if SDL_VERSION_ATLEAST(2, 24, 0)
    if (!debugPad_) return;
    for (DebugPress& p : debugPresses_)
      if (!p.done && Now() >= p.at) {
        SDL_JoystickSetVirtualButton(debugPad_, p.button, p.down ? 1 : 0);
        p.done = true;
      }
#endif
  }

  // The game window and the backdrop on a desktop, the window fitted to its
  // display once shown.
  bool OpenWindows(std::string& error) {
    // The frame is not known before the window manager has framed the
    // window: it opens as if it had none, and is fitted once it is shown.
    SDL_Rect usable{0, 0, kClientWidth, kClientHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    const ScaleChoice first = ChooseWindowScale(options_.Scale, usable.w, usable.h, FrameExtents{});
    const SDL_Point at =
        sdl::CentredIn(usable, kClientWidth * first.Scale, kClientHeight * first.Scale, FrameExtents{});
    main_.window = SDL_CreateWindow("Yuzumaru", at.x, at.y, kClientWidth * first.Scale, kClientHeight * first.Scale,
                                    SDL_WINDOW_HIDDEN | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_RESIZABLE);
    if (!main_.window) {
      error = std::string("cannot make the game window: ") + SDL_GetError();
      return false;
    }
    sdl::SetWindowIcon(main_.window, kIconFile);
    if (!SetUpDrawing(error)) return false;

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
    backdrop_.renderer = sdl::MakeRenderer(backdrop_.window);
    backdrop_.main = &main_;

    SDL_ShowWindow(main_.window);
    FitToDisplay(first.Scale);
    if (options_.Fullscreen) SetFullscreen(true);
    main_.Focus();
    return true;
  }

  // In a page the window is the page's canvas, 512 x 432; the page enlarges
  // it, as the window would be. There is no backdrop: every window would
  // share the one canvas, and the page is black around the game already.
  // Not resizable, or SDL would take the page's enlarged size for the
  // window's own.
  bool OpenCanvas(std::string& error) {
    main_.window = SDL_CreateWindow("Yuzumaru", 0, 0, kClientWidth, kClientHeight, 0);
    if (!main_.window) {
      error = std::string("cannot make the game window: ") + SDL_GetError();
      return false;
    }
    // The page, hidden, no longer runs the loop (browsers stop its frames),
    // so the pause the window takes when it loses the focus is taken at
    // once, from the page's own event; shown again, the game goes on.
    page::ListenForHidden(
        [](void* self, bool hidden) { static_cast<SdlBackend*>(self)->SetPause(PauseReason::Focus, hidden); }, this);
    return SetUpDrawing(error);
  }

  // The shown window, now framed, at the largest whole scale whose window
  // and frame fit the usable area of its display; a scale asked for that does
  // not fit is lowered, with one line to say so.
  void FitToDisplay(int openedAt) {
    FrameExtents frame = main_.Borders();
    const int display = std::max(0, SDL_GetWindowDisplayIndex(main_.window));
    SDL_Rect usable{0, 0, kClientWidth, kClientHeight};
    SDL_GetDisplayUsableBounds(display, &usable);
    // The window manager may frame the window a moment after it is shown.
    // Where a frame would change the scale (a display just tall enough for
    // the larger one), that moment is waited for; elsewhere it does not
    // matter, and the game starts at once.
    const FrameExtents likely{4, 4, 40, 8};
    const auto none = [](const FrameExtents& f) { return !f.Left && !f.Right && !f.Top && !f.Bottom; };
    if (none(frame) && ChooseWindowScale(options_.Scale, usable.w, usable.h, FrameExtents{}).Scale !=
                           ChooseWindowScale(options_.Scale, usable.w, usable.h, likely).Scale) {
      const Uint32 until = SDL_GetTicks() + 300;
      while (none(frame) && !SDL_TICKS_PASSED(SDL_GetTicks(), until)) {
        SDL_Delay(5);
        SDL_PumpEvents();
        frame = main_.Borders();
      }
    }
    const ScaleChoice choice = ChooseWindowScale(options_.Scale, usable.w, usable.h, frame);
    main_.LargestScale = ChooseWindowScale(0, usable.w, usable.h, frame).Scale;
    if (choice.Lowered)
      std::fprintf(stderr,
                   "yuzumaru: scale %d does not fit the display (%d x %d usable, with the window's frame); "
                   "the window opens at scale %d\n",
                   options_.Scale, usable.w, usable.h, choice.Scale);
    if (choice.Scale == openedAt) return;
    const int w = kClientWidth * choice.Scale, h = kClientHeight * choice.Scale;
    const SDL_Point at = sdl::CentredIn(usable, w, h, frame);
    SDL_SetWindowSize(main_.window, w, h);
    SDL_SetWindowPosition(main_.window, at.x, at.y);
  }

  MainWindow& Main() override { return main_; }
  BackdropWindow& Backdrop() override { return backdrop_; }
  Keyboard& Keys() override { return keys_; }
  Mouse& Pointer() override { return mouse_; }
  Audio& Sound() override { return audio_; }
  TimerService& Timers() override { return timers_; }

  void MessageBox(const std::string& text, const std::string& caption) override {
    SDL_Window* parent = main_.Closed() ? nullptr : main_.window;
    // Asked to end already: the words go to standard error, with no box
    // left waiting for an OK that would not come.
    if (quitSignal) {
      std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
      return;
    }
    {
      SignalsEndTheBox signalsEndIt(true);
      if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), parent) != 0 &&
          !quitSignal)
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
    // A quit signal took the box away: the caller goes on to close the
    // window, and the loop ends the game.
    if (quitSignal) return;
    // The box covered the game for a while, and had the focus.
    main_.mustPresent = true;
    main_.Focus();
    focusCheckAt_ = -1;
    backdrop_.Redraw();
  }

  void SetFreeRunning(bool on) override {
    virtualNow_ = Now();
    freeRunning_ = on;
  }
  int64_t FramesShown() const override { return main_.FramesShown(); }

  int RunMessageLoop() override {
    main_.mustPresent = true;
    // In a page the browser owns the loop: one step on each of its animation
    // frames, never waiting (a blocking wait would freeze the page).
    page::RunLoop([](void* self, bool mayWait) { return static_cast<SdlBackend*>(self)->Step(mayWait); }, this);
    return 0;
  }

  // One pass of the loop: what is ready is shown, then (when `mayWait`) the
  // loop waits for the next event or due tick, never longer than a frame;
  // events, the music's end, due ticks and a redraw follow. False once the
  // game window has closed.
  bool Step(bool mayWait) {
    if (main_.Closed()) return false;
    if (quitSignal) {
      main_.Close();
      return false;
    }
    // What is ready is shown before any waiting: the first title frame
    // must not wait for the first event or tick.
    if (main_.mustPresent) {
      main_.Redraw();
      if (!firstShown_) StartupMark("first frame of the game shown");
      firstShown_ = true;
    }
    backdrop_.RedrawIfDue();
    int64_t due = Earliest(Earliest(timers_.NextDue(), audio_.NextDue()), focusCheckAt_);
    if (WindowWorkWaiting()) due = Earliest(due, std::max(windowWorkAt_, Now()));
    if (freeRunning_ && !Paused()) {
      // No waiting: the clock moves on to whatever is due next.
      if (due > virtualNow_) virtualNow_ = due;
    } else if (mayWait) {
      // Waits without taking the event; never longer than a frame, so a
      // quit signal is seen even where the wait goes on through it.
      int64_t wait = due < 0 ? kFrameMs : std::min(due - Now(), kFrameMs);
      if (wait > 0) SDL_WaitEventTimeout(nullptr, int(wait));
    }
    PressDebugPad();
    bool dirty = TakeEvents();
    if (main_.Closed()) return false;
    if (focusCheckAt_ >= 0 && Now() >= focusCheckAt_) CheckFocus();
    dirty |= DoWindowWork();
    if (!main_.Closed()) dirty |= audio_.FireIfDue(Now());
    // A handful of due ticks at most before events are looked at again.
    for (int i = 0; i < 4 && !main_.Closed() && timers_.FireOneDue(Now()); ++i) dirty = true;
    if (dirty || main_.mustPresent) main_.Redraw();
    backdrop_.RedrawIfDue();
    if (!mayWait) page::NextStepIn(PageStepWait());
    return !main_.Closed();
  }

 private:
  // A page's wait for its next step: what is due next, but never more than
  // a 60th of a second, so that keys and the mouse are read as soon as they
  // would be on an animation frame.
  int PageStepWait() {
    constexpr int64_t kPageFrameMs = 16;
    if (freeRunning_ && !Paused()) return 0;
    int64_t due = Earliest(Earliest(timers_.NextDue(), audio_.NextDue()), focusCheckAt_);
    if (WindowWorkWaiting()) due = Earliest(due, std::max(windowWorkAt_, Now()));
    return int(due < 0 ? kPageFrameMs : std::clamp<int64_t>(due - Now(), 0, kPageFrameMs));
  }

  static int64_t Earliest(int64_t a, int64_t b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
  }

  int64_t Now() const {
    if (freeRunning_) return virtualNow_;
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now() - epoch_).count();
  }

  // Whether the game was asked to end: a quit signal, SDL's quit event or
  // the close box of the game window, wherever it waits in the queue.
  bool QuitAsked() {
    if (quitSignal || SDL_HasEvent(SDL_QUIT)) return true;
    const int n = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    if (n <= 0) return false;
    windowEvents_.resize(size_t(n));
    const int got = SDL_PeepEvents(windowEvents_.data(), n, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    const Uint32 mainId = SDL_GetWindowID(main_.window);
    for (int i = 0; i < got; ++i)
      if (windowEvents_[size_t(i)].window.event == SDL_WINDOWEVENT_CLOSE &&
          windowEvents_[size_t(i)].window.windowID == mainId)
        return true;
    return false;
  }

  // The close box was answered by the game (it asks first): its events go,
  // the window's other events stay queued.
  void ForgetCloseBox() {
    SDL_FlushEvent(SDL_QUIT);
    const Uint32 mainId = SDL_GetWindowID(main_.window);
    const int n = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    if (n <= 0) return;
    windowEvents_.resize(size_t(n));
    const int got = SDL_PeepEvents(windowEvents_.data(), n, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < got; ++i) {
      SDL_Event& e = windowEvents_[size_t(i)];
      if (e.window.event != SDL_WINDOWEVENT_CLOSE || e.window.windowID != mainId) SDL_PushEvent(&e);
    }
  }

  // Handles what is queued now, at most kEventsPerHelping events; a quit
  // request first, before anything queued ahead of it. True when the
  // picture on screen may have to change.
  bool TakeEvents() {
    SDL_PumpEvents();
    if (QuitAsked()) {
      if (quitSignal || !main_.OnCloseQuery || main_.OnCloseQuery()) {
        main_.Close();
        return false;
      }
      ForgetCloseBox();
    }
    bool dirty = false;
    SDL_Event batch[256];
    for (int taken = 0; taken < kEventsPerHelping && !main_.Closed();) {
      const int n =
          SDL_PeepEvents(batch, std::min(256, kEventsPerHelping - taken), SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
      if (n <= 0) break;
      for (int i = 0; i < n && !main_.Closed(); ++i) dirty |= Handle(batch[i]);
      taken += n;
    }
    return dirty;
  }

  bool WindowWorkWaiting() const { return screenshotAsked_ || fullscreenAsked_ != main_.Fullscreen(); }

  // The screenshot and the fullscreen switch that key events asked for, at
  // most once a frame: a burst of F12 is one picture, a burst of switches
  // ends in the state the last one asked for.
  bool DoWindowWork() {
    if (!WindowWorkWaiting() || Now() < windowWorkAt_ || main_.Closed()) return false;
    windowWorkAt_ = Now() + kFrameMs;
    bool dirty = false;
    if (fullscreenAsked_ != main_.Fullscreen()) {
      SetFullscreen(fullscreenAsked_);
      fullscreenAsked_ = main_.Fullscreen();  // as it came out
      dirty = true;
    }
    if (screenshotAsked_) {
      screenshotAsked_ = false;
      // On any screen: what the window shows now, at 1x.
      std::string path, error;
      if (SaveScreenshot(main_, path, error)) {
        std::fprintf(stderr, "yuzumaru: screenshot saved to %s\n", path.c_str());
        page::OfferDownload(path);
      } else {
        std::fprintf(stderr, "yuzumaru: the screenshot could not be saved: %s\n", error.c_str());
      }
    }
    return dirty;
  }

  // Returns true when the picture on screen may have to change.
  bool Handle(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
      main_.CloseBox();
      return false;
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat && IsWindowKey(e.key, WindowKeysInUse().Screenshot)) {
      screenshotAsked_ = true;
      return false;
    }
    if (audio_.IsLoadedEvent(e)) {
      audio_.MusicLoaded();
      return false;
    }
    if (e.type == SDL_KEYDOWN) HandleKey(e.key);
    const unsigned inputWas = keys_.InputChanges();
    if (keys_.Handle(e)) {
      if (e.type == SDL_CONTROLLERBUTTONDOWN && e.cbutton.button < PadButtonCount)
        PadPauseKey(Control::Button(PadButton(e.cbutton.button)));
      // The pause sign names the keys of what was pressed last.
      if (Paused() && keys_.InputChanges() != inputWas) main_.mustPresent = true;
      return main_.mustPresent;
    }
    if (HandleMouse(e)) return false;
    if (e.type != SDL_WINDOWEVENT) return false;
    Uint32 mainId = SDL_GetWindowID(main_.window);
    Uint32 backId = backdrop_.window ? SDL_GetWindowID(backdrop_.window) : 0;
    if (e.window.windowID == mainId) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: main_.CloseBox(); return false;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A page has no backdrop to take the focus and give it back, and
          // SDL keeps the window as the keyboard's focus when the page
          // loses it: the page has lost it.
          if (page::InPage()) {
            SetPause(PauseReason::Focus, true);
            return main_.mustPresent;
          }
          // Decided a moment later: the backdrop, when it took the focus,
          // gives it back at once.
          focusCheckAt_ = Now() + kFocusGraceMs;
          return false;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focusCheckAt_ = -1;
          SetPause(PauseReason::Focus, false);
          return main_.mustPresent;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED: main_.mustPresent = true; return true;
        default: return false;
      }
    }
    if (e.window.windowID == backId) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED: backdrop_.MustRedraw(); break;
        // It takes no input: the focus goes straight back to the game.
        case SDL_WINDOWEVENT_FOCUS_GAINED: main_.Focus(); break;
        default: break;
      }
    }
    return false;
  }

  void SetFullscreen(bool on) {
    main_.SetFullscreen(on);
    backdrop_.SetSuppressed(main_.Fullscreen());
    fullscreenAsked_ = main_.Fullscreen();
  }

  // Keys of the window itself, not of the game. Return is also the game's
  // action key: with Alt it belongs to the window until it is let go.
  // The renderer has a logical size, so SDL gives the mouse's place in the
  // game's pixels already: the scale and the black borders are undone, and a
  // place on a border falls outside 0-511 x 0-431.
  bool HandleMouse(const SDL_Event& e) {
    switch (e.type) {
      case SDL_MOUSEMOTION:
        if (e.motion.windowID != SDL_GetWindowID(main_.window)) return false;
        mouse_.Moved(e.motion.x, e.motion.y);
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.windowID != SDL_GetWindowID(main_.window)) return false;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_LEFT) mouse_.Button(MouseLeft, down, e.button.x, e.button.y);
        else if (e.button.button == SDL_BUTTON_RIGHT) mouse_.Button(MouseRight, down, e.button.x, e.button.y);
        return true;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_LEAVE && e.window.windowID == SDL_GetWindowID(main_.window))
          mouse_.Left();
        return false;  // the window's own handling goes on
      default: return false;
    }
  }

  void HandleKey(const SDL_KeyboardEvent& k) {
    SDL_Keycode key = k.keysym.sym;
    bool alt = (k.keysym.mod & KMOD_ALT) != 0;
    bool altEnter = alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER);
    if (altEnter) keys_.Swallow(k.keysym.scancode);
    if (k.repeat) return;
    const WindowKeys& window = WindowKeysInUse();
    const bool fullscreen = altEnter || IsWindowKey(k, window.Fullscreen);
    // In a page the page, not the canvas, goes fullscreen.
    if (fullscreen && page::InPage()) page::ToggleFullscreen();
    else if (fullscreen) fullscreenAsked_ = !fullscreenAsked_;
    PauseKey(IsWindowKey(k, window.Pause), IsWindowKey(k, window.Leave));
  }

  // Whether a key event is one of the keys: by its label, or by its place
  // on a US keyboard.
  static bool IsWindowKey(const SDL_KeyboardEvent& k, const std::vector<Control>& keys) {
    for (const Control& c : keys) {
      if (c.What == Control::KeyLabel) {
        const SDL_Keycode want = sdl::SdlControls::KeycodeOf(c.Code);
        if (want != SDLK_UNKNOWN && want == k.keysym.sym) return true;
      } else if (c.What == Control::KeyPlace) {
        const SDL_Scancode want = sdl::SdlControls::ScancodeOf(c.Code);
        if (want != SDL_SCANCODE_UNKNOWN && want == k.keysym.scancode) return true;
      }
    }
    return false;
  }

  void PauseChanged(bool paused) override {
    main_.paused = paused;
    main_.mustPresent = true;
  }

  // The focus left the game window a moment ago. If it went to the backdrop,
  // that has handed it straight back; if it is with another program, the
  // game stands still until it comes back.
  void CheckFocus() {
    focusCheckAt_ = -1;
    SDL_Window* focus = SDL_GetKeyboardFocus();
    if (focus == main_.window || (focus && focus == backdrop_.window)) return;
    if (!main_.Closed()) SetPause(PauseReason::Focus, true);
  }

  static constexpr int64_t kFocusGraceMs = 150;

  struct DebugPress {
    int64_t at;
    int button;
    bool down;
    bool done = false;
  };
  SDL_Joystick* debugPad_ = nullptr;
  std::vector<DebugPress> debugPresses_;
  bool screenshotAsked_ = false;
  bool fullscreenAsked_ = false;  // the state the last switch asked for
  int64_t windowWorkAt_ = 0;      // not before then: once a frame
  std::vector<SDL_Event> windowEvents_;

  SdlOptions options_;
  int64_t focusCheckAt_ = -1;
  bool firstShown_ = false;  // when to look where the focus went, or -1
  bool sdlUp_ = false;
  bool signalsCaught_ = false;
  bool freeRunning_ = false;
  int64_t virtualNow_ = 0;
  std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();
  sdl::SdlMainWindow main_;
  sdl::SdlBackdrop backdrop_;
  sdl::SdlControls keys_;
  MouseFromEvents mouse_;
  sdl::SdlAudio audio_;
  TimerService timers_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(const SdlOptions& options, std::string& error) {
  auto backend = std::make_unique<SdlBackend>(options);
  if (!backend->Open(error)) return nullptr;
  return backend;
}

void ShowStartupError(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "%s\n", text.c_str());
  SignalsEndTheBox signalsEndIt(false);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

}  // namespace plat
