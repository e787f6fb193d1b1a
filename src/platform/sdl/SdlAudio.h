// Audio and music: the one-voice WAVE effects and the MIDI music through
// SDL2_mixer (FluidSynth with the General MIDI soundfont). Where this build
// can, the piece is rendered once into memory by the same synthesiser and
// played from there (TuneRender.h); elsewhere the mixer's MIDI player plays
// it. Either way the piece is loaded on a thread of its own, which posts an
// event once the piece can begin; the end of a piece is known from its
// measured length, on the loop's clock.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Platform.h"
#include "platform/sdl/TuneRender.h"

namespace plat::sdl {

// Whether the system's MIDI output opens, and if not, why. On Windows the
// mixer hands the tunes to it (the MIDI mapper); elsewhere the mixer's own
// synthesiser plays them and there is nothing to ask.
bool MidiOutputOpens(std::string& why);

class SdlAudio final : public Audio {
 public:
  // The loop's clock in milliseconds; the music's end is counted on it.
  std::function<int64_t()> clock;
  // Asked once by Open. Where it says no, the music stays silent (said once
  // on stderr) and no piece goes to the mixer; the pieces' lengths still
  // count, so the game hears of their ends as it does with music.
  std::function<bool(std::string& why)> midiOutput = MidiOutputOpens;
  // Set before Open: false hands every piece to the mixer's MIDI player even
  // where this build could render it (the tests compare the two).
  bool renderTunes = true;

  ~SdlAudio() override { Release(); }
  // Opens the sound device; without one the game runs silent (said once on
  // stderr). The video subsystem must be up.
  void Open();
  // Frees every sound and closes the mixer.
  void Release();
  bool HasDevice() const { return device_; }

  void PlayEffect(const std::string& gamePath) override;
  void StopEffects() override;
  // Whether an effect is sounding now.
  bool EffectSounding() const { return device_ && Mix_Playing(0) != 0; }
  // Whether a piece is sounding now.
  bool MusicSounding() const;
  // Whether pieces are rendered into memory here rather than synthesised as
  // they play.
  bool RendersTunes() const { return rendering_; }
  // The file must be there and be a MIDI file we can measure, with or
  // without a sound device; the synthesiser then loads it in the background.
  bool OpenMusic(const std::string& gamePath, std::string& error) override;
  void PlayMusic(bool withNotify) override;
  void StopMusic() override;
  bool MusicPlaying() const override { return playing_; }
  void SetPaused(bool paused) override;

  // True for the event the loader posts when it is done; the loop then calls
  // MusicLoaded on the game thread.
  bool IsLoadedEvent(const SDL_Event& e) const { return loadedEvent_ != 0 && e.type == loadedEvent_; }
  // A play asked for meanwhile starts now, and its length is counted from now.
  void MusicLoaded();

  // When the running piece reaches its last event, or -1. While the
  // piece is still loading, it has not begun.
  int64_t NextDue() const;
  // The piece has played to its end: tell the game at once, while the
  // synthesiser's voices are still dying away, so a loop has no gap.
  bool FireIfDue(int64_t now);

 protected:
  void ApplyVolumes() override;

 private:
  // A rendered piece as the sound thread plays it: started, stopped, paused
  // and made louder or softer from the game thread, without a lock.
  struct TunePlayer {
    std::shared_ptr<RenderedTune> tune;  // changed only while the hook is off
    std::atomic<bool> sounding{false};
    std::atomic<bool> paused{false};
    std::atomic<int> volume{MIX_MAX_VOLUME};
    std::atomic<uint32_t> wanted{0};  // each start asks for the piece from its top
    std::atomic<uint32_t> begun{0};   // the last start the sound thread has made
    std::atomic<bool> ended{false};   // heard to its last frame
    size_t at = 0;                    // the sound thread's next frame
  };
  static void SDLCALL MixTune(void* player, Uint8* stream, int len);
  // Whether a piece, rendered or the mixer's, has loaded and can sound.
  bool HasPiece() const { return !loading_ && (tune_.tune || music_); }
  void StartPiece();
  void HaltPiece();
  // Stops a loader or renderer still at work and waits for it.
  void StopLoader();
  void PostLoaded(Uint32 event, const std::string& error);

  bool device_ = false;
  bool midi_ = false;  // the device is open and the MIDI output too
  bool rendering_ = false;
  int rate_ = 0;
  Uint32 loadedEvent_ = 0;
  std::map<std::string, Mix_Chunk*> chunks_;
  Mix_Music* music_ = nullptr;
  std::thread loader_;
  bool loading_ = false;         // the loader has not yet said the piece can begin
  Mix_Music* loaded_ = nullptr;  // written by the loader, read after its event
  TunePlayer tune_;
  std::mutex loadMutex_;
  std::string loadError_;  // under loadMutex_
  std::string musicName_;
  int64_t lengthMs_ = -1;
  bool playing_ = false;
  bool notify_ = false;
  int64_t startedAt_ = 0;
  bool paused_ = false;
  int64_t pausedAt_ = 0;
};

}  // namespace plat::sdl
