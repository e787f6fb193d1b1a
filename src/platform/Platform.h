// The platform the game runs on: windows with picture layers, periodic timers
// on the one game thread, the keyboard's per-key state, effects and music, and
// the modal message box. Two back-ends implement it: SDL2 for the real game
// (platform/sdl) and an in-memory one for tests and tools (platform/headless).
// The shared part, the same under both, is this interface with its timers
// (Platform.*), bitmaps (Bitmap.*), image lists (ImageList.*), BMP reading
// (Bmp.*), text through SDL_ttf (Text.*) and files (Files.*).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Input.h"

namespace plat {

// ---------------------------------------------------------------- timers ----
class TimerService;

// A periodic timer. Its event runs on the game thread. Ticks are scheduled
// against a monotonic clock: the n-th tick after (re)starting is due at
// start + n x interval, so ticks do not drift. Changing the interval of a
// running timer, or enabling it, starts the count anew from that moment.
class Timer {
 public:
  explicit Timer(TimerService& service, int intervalMs = 1000);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  std::function<void()> OnTimer;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  // Runs at `percent` (1 to 100) of its interval's pace: a tick every
  // interval x 100 / percent ms on average, exactly over time, the part of a
  // millisecond carried from tick to tick. Like SetInterval, a change
  // starts the count anew. 100, the default, is the interval itself.
  int Pace() const { return pace_; }
  void SetPace(int percent);
  int64_t NextDue() const { return nextDue_; }

 private:
  friend class TimerService;
  TimerService& service_;
  bool enabled_ = false;
  int interval_;
  int pace_ = 100;
  int64_t carry_ = 0;  // hundredths of a percent-millisecond owed to the next step
  int64_t nextDue_ = 0;
  // The time to the next tick: the interval at its pace, with the carry.
  int64_t NextStep();
  void Restart();
  uint64_t order_ = 0;  // creation order, breaks ties between equal due times
};

class TimerService {
 public:
  explicit TimerService(std::function<int64_t()> clockMs) : clock_(std::move(clockMs)) {}
  // The clock the timers count by; it stands still while they are held.
  int64_t Now() const { return held_ ? heldAt_ : clock_(); }
  // Earliest due time among enabled timers, or -1 when none runs.
  int64_t NextDue() const;
  // Fires the earliest timer that is due at `now`, if any; true if one fired.
  // Ticks missed in a short stall are fired one after another until the
  // timer has caught up; a timer that fell more than kMaxCatchUpMs behind
  // (the thread was held up, e.g. by a modal box) resumes from `now`.
  bool FireOneDue(int64_t now);
  static constexpr int64_t kMaxCatchUpMs = 500;

  // Held, no timer fires; released, every running timer is due as much later
  // as the hold lasted, so the ticks go on where they stopped: none is made up
  // and none is lost.
  void Hold();
  void Release();
  bool Held() const { return held_; }

 private:
  friend class Timer;
  bool held_ = false;
  int64_t heldAt_ = 0;
  std::function<int64_t()> clock_;
  std::vector<Timer*> timers_;
  uint64_t created_ = 0;
};

// ----------------------------------------------------------------- sound ----
class Audio {
 public:
  virtual ~Audio() = default;
  // Starts a WAVE effect by the game's file name and returns at once. A new
  // effect stops the one playing, also when the new file cannot be played:
  // then nothing sounds at all.
  virtual void PlayEffect(const std::string& gamePath) = 0;
  virtual void StopEffects() = 0;

  // The music player. Open fails with a message naming the file.
  virtual bool OpenMusic(const std::string& gamePath, std::string& error) = 0;
  // Plays from the current position (from the start when the position is at
  // the end). With notify, OnMusicNotify(true) follows when the piece has
  // played to its end; a play that is stopped or superseded reports false.
  virtual void PlayMusic(bool notify) = 0;
  // Stops without a notification and goes back to the start of the piece.
  virtual void StopMusic() = 0;
  virtual bool MusicPlaying() const = 0;
  // Pausing holds the effect and the music where they are, and the time
  // until the piece ends with them; resuming goes on from there.
  virtual void SetPaused(bool paused) { (void)paused; }

  // Loudness of the music and of the effects, 0 (silent) to 100 (full);
  // muting silences both and unmuting brings them back as they were.
  void SetVolumes(int music, int effects) {
    musicVolume_ = music < 0 ? 0 : music > 100 ? 100 : music;
    effectsVolume_ = effects < 0 ? 0 : effects > 100 ? 100 : effects;
    ApplyVolumes();
  }
  void SetMuted(bool muted) {
    muted_ = muted;
    ApplyVolumes();
  }
  bool Muted() const { return muted_; }
  // What reaches the speakers now, 0 to 100.
  int MusicLoudness() const { return muted_ ? 0 : musicVolume_; }
  int EffectsLoudness() const { return muted_ ? 0 : effectsVolume_; }

  std::function<void(bool success)> OnMusicNotify;

 protected:
  virtual void ApplyVolumes() {}

 private:
  int musicVolume_ = 100;
  int effectsVolume_ = 100;
  bool muted_ = false;
};

// --------------------------------------------------------------- windows ----
// A picture layer of the main window: shows its bitmap at 0,0 when visible.
struct Layer {
  Bitmap Picture;
  bool Visible = false;
  void Show() { Visible = true; }
  void Hide() { Visible = false; }
};

class MainWindow {
 public:
  virtual ~MainWindow() = default;
  virtual void SetCaption(const std::string& utf8) = 0;
  virtual std::string Caption() const = 0;
  // Closes the window; the message loop ends once the running handler returns.
  virtual void Close() = 0;
  virtual bool Closed() const = 0;
  // Gives the keyboard focus to the main window and raises it.
  virtual void Focus() = 0;
  // Image1 below, Image2 above; the window shows them after every event.
  Layer Image1, Image2;
  // A small sign over both (the sound's state), its top-left corner at
  // SignX, SignY.
  Layer Sign;
  int SignX = 0, SignY = 0;
  // The largest whole scale whose window fits the display the window is on,
  // as the back-end last found it: the options screen offers no more.
  int LargestScale = 8;
  std::function<void()> OnClose;  // FormClose
  // The close box (not a signal): false keeps the window open, as when
  // there is work to ask about first (FormCloseQuery).
  std::function<bool()> OnCloseQuery;
  void CloseBox() {
    if (!OnCloseQuery || OnCloseQuery()) Close();
  }
};

// The black borderless window behind the game that covers the screen.
class BackdropWindow {
 public:
  virtual ~BackdropWindow() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
  // A picture drawn at its top-left corner (the hint label).
  virtual void SetLabel(const Bitmap& label) = 0;
};

// ---------------------------------------------------------------- backend ----
// Why the game stands still; it goes on when no reason is left.
enum class PauseReason : unsigned { Key = 1, Focus = 2 };

// The keys the window answers itself, whatever screen the game is on. The
// game gives its own from its table of actions at start and after a
// rebind; these are what a back-end answers before that (a tool, a test).
// Alt+Enter switches fullscreen as well: the window's own chord.
struct WindowKeys {
  std::vector<Control> Fullscreen{Control::Label(VK_F1 + 10)};
  std::vector<Control> Screenshot{Control::Label(VK_F1 + 11)};
  std::vector<Control> Pause{Control::Label(VK_P), Control::Label(VK_PAUSE)};
  // Leaves a pause of the player's key and stays pressed, so that the game
  // takes it as it does in play (back to the title).
  std::vector<Control> Leave{Control::Label(VK_ESCAPE), Control::Button(PadBack)};
  bool operator==(const WindowKeys&) const = default;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // The pause of the player's own key or of the focus going to another
  // program: both timers and the sound stand still, and the window shows a
  // "PAUSE" sign over the last frame. Nothing of the game's state changes.
  void SetPause(PauseReason why, bool on);
  bool Paused() const { return pauseReasons_ != 0; }
  bool PausedFor(PauseReason why) const { return (pauseReasons_ & unsigned(why)) != 0; }
  // The player's keys about the pause, from the back-end's key events: P or
  // Pause stops the game and starts it again; Escape while it stands still
  // by the player's key starts it again and stays pressed, so the game takes
  // it as it does in play (back to the title), as the sign says.
  void PauseKey(bool pauseKey, bool escapeKey);
  // A pad's control went down: as a key of the window's Pause or Leave it
  // acts on the pause as the keys do, and while the game stands still by the
  // player's key the pad's Start goes on too, so that a pad alone leaves the
  // pause box either way. (Start does not begin a pause: it is the game's
  // on the title and in play.)
  void PadPauseKey(const Control& c);
  // The window's keys now; the pause box names the first of Pause and Leave.
  void SetWindowKeys(WindowKeys keys) { windowKeys_ = std::move(keys); }
  const WindowKeys& WindowKeysInUse() const { return windowKeys_; }
  // Told when the game comes to stand still or goes on, before the window
  // shows it: the shell may change the still picture and put it back.
  std::function<void(bool paused)> OnPause;

  virtual MainWindow& Main() = 0;
  virtual BackdropWindow& Backdrop() = 0;
  virtual Keyboard& Keys() = 0;
  virtual Mouse& Pointer() = 0;
  virtual Audio& Sound() = 0;
  virtual TimerService& Timers() = 0;
  // Modal: returns when the user has dismissed the box. Timers do not fire
  // while it is up.
  virtual void MessageBox(const std::string& text, const std::string& caption) = 0;
  // Runs events until the main window is closed.
  virtual int RunMessageLoop() = 0;

  // Timed demo runs: the clock stops waiting for real time. Whenever nothing
  // is due it jumps to the next due tick, so the game runs as fast as it can
  // with every tick in its order. Back-ends whose clock is already virtual
  // ignore it.
  virtual void SetFreeRunning(bool on) {}
  // Frames put on screen so far (0 where nothing is shown).
  virtual int64_t FramesShown() const { return 0; }

 protected:
  // The pause began or ended: the window shows or takes down its sign.
  virtual void PauseChanged(bool paused) { (void)paused; }

 private:
  unsigned pauseReasons_ = 0;
  WindowKeys windowKeys_;
};

// The "PAUSE" sign over a paused game's last frame, with the keys that go
// on from it as the window's keys now name them ("P: go on · Escape:
// title"): its picture, and where its top-left corner goes on a 512 x 432
// frame.
const Bitmap& PauseSign();
// The sign's line of keys; `onPad`: the pad's ("Pad Start: go on · Pad
// Back: title"), when the player's last press was a pad's.
std::string PauseSignKeys(const WindowKeys& keys, bool onPad = false);
constexpr int kPauseSignTop = 184;

// The back-end in use; set once at start (the game, a tool, or a test).
Backend& Platform();
void SetPlatform(Backend* backend);

// Calendar time in seconds, to seed the random source.
int64_t CalendarSeconds();

// Whether the program may start threads of its own: not in a browser page,
// which runs it on the page's one thread.
bool ThreadsAvailable();

}  // namespace plat
