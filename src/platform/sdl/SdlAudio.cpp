#include "platform/sdl/SdlAudio.h"

#include <sys/stat.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Files.h"
#include "platform/Page.h"
#include "platform/sdl/MidiLength.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>
#endif

namespace plat::sdl {

// The mixer's Windows MIDI player opens a MIDI stream each time a piece
// starts and says nothing when that fails, so a machine with no MIDI output
// would be handed every tune in vain. Worse, Wine's stream open, failing for
// want of a device, frees the new stream but leaves it in its table of
// streams, and the next open walks the freed memory: the game crashed on
// the second tune. Opening the output once here, and sending no tune when it
// does not open, keeps clear of both.
bool MidiOutputOpens(std::string& why) {
#ifdef _WIN32
  HMIDIOUT out = nullptr;
  MMRESULT r = midiOutOpen(&out, MIDI_MAPPER, 0, 0, CALLBACK_NULL);
  if (r != MMSYSERR_NOERROR) {
    char text[MAXERRORLENGTH] = {};
    if (midiOutGetErrorTextA(r, text, sizeof text) != MMSYSERR_NOERROR || !text[0])
      std::snprintf(text, sizeof text, "error %u", unsigned(r));
    why = text;
    return false;
  }
  midiOutClose(out);
#else
  (void)why;
#endif
  return true;
}

namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void SdlAudio::Open() {
  // The built-in Timidity needs patch sets we do not ship; FluidSynth with
  // the General MIDI soundfont is the synthesiser the music is made for.
  SDL_SetHint("SDL_MIXER_DISABLE_TIMIDITY", "1");
  std::string why;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
  } else {
    Mix_Init(page::InPage() ? MIX_INIT_OGG : MIX_INIT_MID);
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
  device_ = true;
  std::string noMidi;
  midi_ = !midiOutput || midiOutput(noMidi);
  if (!midi_) std::fprintf(stderr, "yuzumaru: no MIDI output (%s); the music stays silent\n", noMidi.c_str());
  Mix_AllocateChannels(1);
  loadedEvent_ = SDL_RegisterEvents(1);
  if (loadedEvent_ == Uint32(-1)) loadedEvent_ = 0;
  // The rendered piece is mixed in as the device takes it: 16-bit stereo,
  // as the synthesiser writes it. Any other device keeps the mixer's player.
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (renderTunes && midi_ && CanRenderTunes() && Mix_QuerySpec(&rate, &format, &channels) != 0 &&
      format == AUDIO_S16SYS && channels == 2) {
    rendering_ = true;
    rate_ = rate;
  }
  ApplyVolumes();
}

// Fills the stream, as the mixer's music hook must (the effects are mixed
// in after it): the piece's next frames at the music volume, silence after.
void SDLCALL SdlAudio::MixTune(void* player, Uint8* stream, int len) {
  auto& p = *static_cast<TunePlayer*>(player);
  const RenderedTune* tune = p.tune.get();
  size_t n = 0;
  if (tune && p.sounding.load(std::memory_order_acquire)) {
    const uint32_t wanted = p.wanted.load(std::memory_order_acquire);
    if (wanted != p.begun.load(std::memory_order_relaxed)) {
      p.at = 0;
      p.ended.store(false, std::memory_order_relaxed);
      p.begun.store(wanted, std::memory_order_release);
    }
    if (!p.paused.load(std::memory_order_acquire)) {
      const bool whole = tune->Whole();
      const size_t ready = tune->Ready();
      // Frames not yet rendered are waited for, not skipped: the piece stays
      // whole and in time with its length, as the player's would.
      n = std::min(size_t(len) / 4, ready - p.at);
      const int16_t* from = tune->Frame(p.at);
      auto* to = reinterpret_cast<int16_t*>(stream);
      const int volume = p.volume.load(std::memory_order_relaxed);
      if (volume >= MIX_MAX_VOLUME) {
        std::memcpy(to, from, n * 4);
      } else {
        // As the mixer scales a sample: times the volume, over the full one.
        for (size_t i = 0; i < 2 * n; ++i) to[i] = int16_t(int(from[i]) * volume / MIX_MAX_VOLUME);
      }
      p.at += n;
      if (whole && p.at >= ready) p.ended.store(true, std::memory_order_release);
    }
  }
  std::memset(stream + n * 4, 0, size_t(len) - n * 4);
}

bool SdlAudio::MusicSounding() const {
  if (!device_) return false;
  if (!tune_.tune) return Mix_PlayingMusic() != 0;
  if (!tune_.sounding.load(std::memory_order_acquire) || tune_.paused.load()) return false;
  // A start the sound thread has not yet made sounds from the top.
  return tune_.begun.load(std::memory_order_acquire) != tune_.wanted.load() ||
         !tune_.ended.load(std::memory_order_acquire);
}

void SdlAudio::StartPiece() {
  if (tune_.tune) {
    tune_.wanted.fetch_add(1, std::memory_order_release);
    tune_.sounding.store(true, std::memory_order_release);
  } else {
    Mix_PlayMusic(music_, 0);
  }
}

void SdlAudio::HaltPiece() {
  if (tune_.tune) tune_.sounding.store(false, std::memory_order_release);
  else Mix_HaltMusic();
}

void SdlAudio::StopLoader() {
  if (tune_.tune) tune_.tune->Cancel();
  if (loader_.joinable()) loader_.join();
  loading_ = false;
}

void SdlAudio::PostLoaded(Uint32 event, const std::string& error) {
  {
    std::lock_guard<std::mutex> lock(loadMutex_);
    loadError_ = error;
  }
  SDL_Event e{};
  e.type = event;
  SDL_PushEvent(&e);
}

void SdlAudio::ApplyVolumes() {
  if (!device_) return;
  Mix_VolumeMusic(MusicLoudness() * MIX_MAX_VOLUME / 100);
  tune_.volume.store(MusicLoudness() * MIX_MAX_VOLUME / 100, std::memory_order_relaxed);
  Mix_Volume(-1, EffectsLoudness() * MIX_MAX_VOLUME / 100);
}

void SdlAudio::Release() {
  if (rendering_) Mix_HookMusic(nullptr, nullptr);
  StopLoader();
  if (!device_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (loaded_) Mix_FreeMusic(loaded_);
  if (music_) Mix_FreeMusic(music_);
  for (auto& [name, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  loaded_ = music_ = nullptr;
  tune_.tune.reset();
  tune_.sounding = false;
  chunks_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  device_ = midi_ = rendering_ = false;
}

void SdlAudio::PlayEffect(const std::string& gamePath) {
  if (!device_) return;
  auto it = chunks_.find(gamePath);
  if (it == chunks_.end()) it = chunks_.emplace(gamePath, Mix_LoadWAV(NativePath(gamePath).c_str())).first;
  // One voice: playing on channel 0 cuts off whatever sounded there. A file
  // that cannot be played cuts it off too, so that nothing sounds.
  if (it->second) Mix_PlayChannel(0, it->second, 0);
  else Mix_HaltChannel(0);
}

void SdlAudio::StopEffects() {
  if (device_) Mix_HaltChannel(0);
}

bool SdlAudio::OpenMusic(const std::string& gamePath, std::string& error) {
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
  if (midi_ && loadedEvent_ != 0) {
    // The sound thread lets go of the piece before it goes.
    if (rendering_) Mix_HookMusic(nullptr, nullptr);
    StopLoader();
    if (loaded_) Mix_FreeMusic(loaded_);
    loaded_ = nullptr;
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    tune_.tune.reset();
    musicName_ = gamePath;
    const Uint32 event = loadedEvent_;
    loading_ = true;
    if (rendering_ && len.Seconds <= kLongestRenderedSeconds) {
      auto tune = std::make_shared<RenderedTune>(size_t((len.Seconds + kFadeOutSeconds) * rate_) + 1);
      tune_.tune = tune;
      Mix_HookMusic(MixTune, &tune_);
      loader_ = std::thread([this, bytes = std::move(bytes), tune, event, rate = rate_] {
        // Said once the piece can begin, or at once when it cannot.
        const auto canBegin = [this, event] { PostLoaded(event, ""); };
        std::string error;
        if (!RenderTune(bytes, rate, *tune, canBegin, error)) PostLoaded(event, error);
      });
    } else if (page::InPage()) {
      // A page has no threads to load on, and no synthesiser: the piece
      // comes rendered ahead of time, by the native build's renderer, as an
      // OGG beside the MIDI file, and is opened at once. Its length, and so
      // its loop, is still the MIDI file's.
      const std::string ogg = path.substr(0, path.rfind('.')) + ".ogg";
      loaded_ = Mix_LoadMUS(ogg.c_str());
      PostLoaded(event, loaded_ ? "" : Mix_GetError());
    } else {
      // The mixer plays its own music only while no hook takes its place.
      loader_ = std::thread([this, path, event] {
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        loaded_ = music;
        PostLoaded(event, music ? "" : Mix_GetError());
      });
    }
  }
  return true;
}

void SdlAudio::MusicLoaded() {
  if (!loading_) return;
  loading_ = false;
  std::string error;
  {
    std::lock_guard<std::mutex> lock(loadMutex_);
    error = loadError_;
  }
  if (tune_.tune) {
    // The renderer goes on with the rest of the piece, unless it could not
    // begin: then there is no piece.
    if (!error.empty()) {
      Mix_HookMusic(nullptr, nullptr);
      loader_.join();
      tune_.tune.reset();
    }
  } else {
    if (loader_.joinable()) loader_.join();
    music_ = loaded_;
    loaded_ = nullptr;
  }
  if (!HasPiece()) {
    std::fprintf(stderr, "yuzumaru: cannot load the music file %s (%s); the music stays silent\n", musicName_.c_str(),
                 error.c_str());
    return;
  }
  if (playing_) {
    startedAt_ = clock();
    StartPiece();
    // Loaded during a pause: it begins when the game goes on.
    if (paused_) {
      Mix_PauseMusic();
      tune_.paused.store(true, std::memory_order_release);
      startedAt_ = pausedAt_;
    }
  }
}

void SdlAudio::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    pausedAt_ = clock();
    if (device_) {
      Mix_Pause(-1);
      Mix_PauseMusic();
      tune_.paused.store(true, std::memory_order_release);
    }
  } else {
    // The piece ends as much later as the pause lasted.
    startedAt_ += clock() - pausedAt_;
    if (device_) {
      Mix_Resume(-1);
      Mix_ResumeMusic();
      tune_.paused.store(false, std::memory_order_release);
    }
  }
}

void SdlAudio::PlayMusic(bool withNotify) {
  if (playing_ && notify_) {
    // A play superseded by another command does not end successfully.
    notify_ = false;
    if (OnMusicNotify) OnMusicNotify(false);
  }
  if (!playing_) {
    startedAt_ = clock();
    playing_ = true;
    if (device_ && HasPiece()) StartPiece();
  }
  notify_ = withNotify;
}

void SdlAudio::StopMusic() {
  bool was = playing_;
  playing_ = false;
  notify_ = false;
  if (device_ && HasPiece() && was) HaltPiece();
}

int64_t SdlAudio::NextDue() const {
  if (!playing_ || paused_ || lengthMs_ <= 0 || loading_) return -1;
  return startedAt_ + lengthMs_;
}

bool SdlAudio::FireIfDue(int64_t now) {
  int64_t due = NextDue();
  if (due < 0 || now < due) return false;
  playing_ = false;
  bool wanted = notify_;
  notify_ = false;
  if (wanted && OnMusicNotify) OnMusicNotify(true);
  return true;
}

}  // namespace plat::sdl
