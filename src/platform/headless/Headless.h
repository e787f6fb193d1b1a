// The in-memory back-end: no window, bitmaps in memory, key state set by the
// caller, a virtual clock that the caller advances (timers fire exactly when
// due), and a record of every sound and message box. Text is rendered by the
// shared Text.* (SDL_ttf) as in the window, so composed frames are the same.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace plat {

struct SoundEvent {
  int64_t time;      // virtual ms
  std::string what;  // "effect", "effect-missing" (named, nothing sounds), "stop-effects",
                     // "music-play", "music-play-notify", "music-stop", "music-end",
                     // "music-notify-ok", "music-notify-abort", "pause", "resume"
  std::string name;  // effect file name, when an effect
};

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  MainWindow& Main() override { return main_; }
  BackdropWindow& Backdrop() override { return backdrop_; }
  Keyboard& Keys() override { return keys_; }
  Mouse& Pointer() override { return mouse_; }
  Audio& Sound() override { return audio_; }
  TimerService& Timers() override { return timers_; }
  void MessageBox(const std::string& text, const std::string& caption) override;
  // Runs until the main window is closed or nothing is scheduled any more.
  int RunMessageLoop() override;

  // --- test controls ---
  int64_t Now() const { return now_; }
  // Moves the virtual clock forward, firing every timer and music notice that
  // falls due on the way, in time order. Stops early when the window closes.
  void Advance(int64_t ms);
  // Advances until `pred` holds (checked after every event) or `limitMs` passes.
  bool AdvanceUntil(const std::function<bool()>& pred, int64_t limitMs);
  // A key of a US keyboard: its place and its label are the same.
  void SetKey(int vk, bool down);
  // A key of another layout: the key at `place` carries `label`.
  void SetKeyAt(int place, int label, bool down);
  // A gamepad button or stick direction, of a pad of the family set (by
  // default one of no family the game knows). A press acts on the pause as
  // the window's does (Backend::PadPauseKey).
  void SetPad(const Control& c, bool down);
  void SetPadFamily(PadFamily family) { padFamily_ = family; }
  // Lets go of every key and pad control (presses not yet taken remain).
  void ReleaseAllKeys();
  bool KeyDown(int vk) const;
  // The pointer at x, y of the game's picture (outside it: off it), and a
  // button pressed or let go there. A click is both at one place.
  void MoveMouse(int x, int y) { mouse_.Moved(x, y); }
  void SetMouseButton(MouseButton b, bool down, int x, int y) { mouse_.Button(b, down, x, y); }
  void Click(MouseButton b, int x, int y) {
    mouse_.Button(b, true, x, y);
    mouse_.Button(b, false, x, y);
  }

  std::vector<SoundEvent> Sounds;                          // everything asked of the audio
  std::vector<std::pair<std::string, std::string>> Boxes;  // (text, caption)
  // Called while a box is "up", before it is dismissed (default: nothing).
  std::function<void(const std::string&, const std::string&)> OnMessageBox;
  int64_t MusicLengthMs = 60000;             // how long the headless piece plays
  bool MissingEffects = false;               // pretend no WAVE file exists
  std::set<std::string> MissingEffectFiles;  // pretend these WAVE files do not exist

  std::vector<std::string> EffectsPlayed() const;
  // The effect sounding after the last request, or "" when none: an effect
  // sounds until a stop or the next request (effects are taken to be long).
  std::string SoundingEffect() const;
  // Whether the main window has the keyboard focus. Showing the backdrop
  // takes it, as a window manager would give it to the window just shown.
  bool MainFocused() const { return main_.focused; }  // names of "effect" events, in order
  void ClearRecords() {
    Sounds.clear();
    Boxes.clear();
  }

 private:
  struct HeadlessWindow final : MainWindow {
    std::string caption;
    bool closed = false;
    bool focused = true;
    void SetCaption(const std::string& c) override { caption = c; }
    std::string Caption() const override { return caption; }
    void Close() override;
    bool Closed() const override { return closed; }
    void Focus() override { focused = true; }
  };
  struct HeadlessBackdrop final : BackdropWindow {
    HeadlessWindow* main = nullptr;
    bool visible = false;
    Bitmap label;
    void Show() override {
      visible = true;
      main->focused = false;
    }
    void Hide() override { visible = false; }
    bool Visible() const override { return visible; }
    void SetLabel(const Bitmap& l) override { label = l; }
  };
  struct HeadlessKeyboard final : Keyboard {
    std::set<std::pair<int, int>> down, pressed;  // (place, label) of keys
    std::set<Control> padDown, padPressed;
    static bool Answers(const Control& c, const std::pair<int, int>& key);
    bool IsDown(const Control& c) override;
    bool WasPressed(const Control& c) override;
    void TakePress(const Control& c) override;
    void ForgetPresses() override {
      pressed.clear();
      padPressed.clear();
    }
  };
  struct HeadlessAudio final : Audio {
    HeadlessBackend* owner = nullptr;
    bool playing = false;
    bool notify = false;
    bool atEnd = false;
    int64_t startedAt = 0;  // virtual time of position 0 of the running play
    int64_t position = 0;   // position when stopped
    void PlayEffect(const std::string& gamePath) override;
    void StopEffects() override;
    bool OpenMusic(const std::string& gamePath, std::string& error) override;
    void PlayMusic(bool notify) override;
    void StopMusic() override;
    bool MusicPlaying() const override { return playing; }
    void SetPaused(bool paused) override;
    bool paused = false;
    int64_t pausedAt = 0;
    int64_t EndsAt() const { return startedAt + owner->MusicLengthMs; }
  };

  bool StepOnce(int64_t limit);

  HeadlessWindow main_;
  HeadlessBackdrop backdrop_;
  HeadlessKeyboard keys_;
  MouseFromEvents mouse_;
  HeadlessAudio audio_;
  int64_t now_ = 0;
  PadFamily padFamily_ = PadFamily::Other;
  TimerService timers_;
};

}  // namespace plat
