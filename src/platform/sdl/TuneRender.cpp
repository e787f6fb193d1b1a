#include "platform/sdl/TuneRender.h"

#include "platform/sdl/MidiLength.h"

#ifdef YZ_RENDER_TUNES
#include <SDL_mixer.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <fluidsynth.h>
#endif

namespace plat::sdl {

RenderedTune::RenderedTune(size_t capacityFrames)
    : samples_(new int16_t[2 * capacityFrames]), capacity_(capacityFrames) {}

#ifndef YZ_RENDER_TUNES

bool CanRenderTunes() { return false; }

bool RenderTune(const std::vector<uint8_t>&, int, RenderedTune& into, const std::function<void()>&,
                std::string& error) {
  error = "this build does not render tunes";
  into.whole_.store(true, std::memory_order_release);
  return false;
}

#else

bool CanRenderTunes() { return true; }

namespace {

// What the mixer's player does for every piece, so that what is heard stays
// the same: the device's rate, every soundfont the mixer is given, blocks of
// 4096 frames, and the gain the player gives at full music volume (1.2; the
// music volume then scales the rendered samples as it scaled the gain).
constexpr int kBlockFrames = 4096;
constexpr float kFullVolumeGain = 1.2f;
// The piece may begin once this much is ready: far more than the sound
// thread takes while the rest is rendered, many times faster than it plays.
constexpr size_t kStartBlocks = 16;

struct Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  ~Synth() {
    if (player) delete_fluid_player(player);
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

struct Fonts {
  fluid_synth_t* synth;
  int loaded = 0;
};

int SDLCALL LoadFont(const char* path, void* data) {
  auto* fonts = static_cast<Fonts*>(data);
  if (fluid_synth_sfload(fonts->synth, path, 1) != FLUID_FAILED) ++fonts->loaded;
  return 1;
}

}  // namespace

bool RenderTune(const std::vector<uint8_t>& midi, int rate, RenderedTune& into, const std::function<void()>& started,
                std::string& error) {
  struct Finish {
    RenderedTune& tune;
    ~Finish() { tune.whole_.store(true, std::memory_order_release); }
  } finish{into};
  Synth s;
  s.settings = new_fluid_settings();
  if (!s.settings) {
    error = "the synthesiser's settings cannot be made";
    return false;
  }
  fluid_settings_setnum(s.settings, "synth.sample-rate", double(rate));
  // Only the instruments the piece uses are read from the soundfont: the
  // same samples, a fraction of the memory.
  fluid_settings_setint(s.settings, "synth.dynamic-sample-loading", 1);
  s.synth = new_fluid_synth(s.settings);
  if (!s.synth) {
    error = "the synthesiser cannot start";
    return false;
  }
  Fonts fonts{s.synth};
  Mix_EachSoundFont(LoadFont, &fonts);
  if (fonts.loaded == 0) {
    const char* named = Mix_GetSoundFonts();
    error = std::string("no soundfont could be loaded (") + (named ? named : "none named") + ")";
    return false;
  }
#ifdef __GLIBC__
  // Reading the soundfont leaves buffers freed in this thread's heap; they
  // go back to the system before the piece's samples take their place.
  malloc_trim(0);
#endif
  fluid_synth_set_gain(s.synth, kFullVolumeGain);
  s.player = new_fluid_player(s.synth);
  if (!s.player || fluid_player_add_mem(s.player, midi.data(), midi.size()) != FLUID_OK ||
      fluid_player_play(s.player) != FLUID_OK) {
    error = "the synthesiser cannot read the piece";
    return false;
  }
  bool told = false;
  while (fluid_player_get_status(s.player) == FLUID_PLAYER_PLAYING && !into.cancel_.load(std::memory_order_relaxed)) {
    // Blocks are written where they are heard from, past what the sound
    // thread may read until they are published.
    const size_t at = into.ready_.load(std::memory_order_relaxed);
    if (at + kBlockFrames > into.capacity_) break;
    int16_t* to = into.samples_.get() + 2 * at;
    if (fluid_synth_write_s16(s.synth, kBlockFrames, to, 0, 2, to, 1, 2) != FLUID_OK) break;
    into.ready_.store(at + kBlockFrames, std::memory_order_release);
    if (!told && at + kBlockFrames >= kStartBlocks * kBlockFrames) {
      told = true;
      started();
    }
  }
  if (!told) {
    // A piece shorter than the head start: it is whole before it begins.
    into.whole_.store(true, std::memory_order_release);
    started();
  }
  return true;
}

#endif

bool RenderWholeTune(const std::vector<uint8_t>& midi, int rate, const std::string& soundFont,
                     std::vector<int16_t>& samples, std::string& error) {
  if (!CanRenderTunes()) {
    error = "this build does not render tunes";
    return false;
  }
  const MidiLength length = MeasureMidi(midi);
  if (!length.Ok) {
    error = length.Error;
    return false;
  }
#ifdef YZ_RENDER_TUNES
  Mix_SetSoundFonts(soundFont.c_str());
#else
  (void)soundFont;
#endif
  RenderedTune tune(size_t((length.Seconds + kFadeOutSeconds) * rate) + 1);
  if (!RenderTune(
          midi, rate, tune, [] {}, error))
    return false;
  samples.assign(tune.Frame(0), tune.Frame(0) + 2 * tune.Ready());
  return true;
}

}  // namespace plat::sdl
