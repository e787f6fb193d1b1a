// A MIDI piece rendered once into memory by the same synthesiser, soundfont
// and settings as the mixer's own MIDI player, then played from there.
//
// The mixer's player synthesises the tune anew every time it loops, which
// costs more than the whole game while it plays; the tune is a minute long
// and loops for as long as the game runs. Rendered once, each loop is a copy.
// What is heard is the same to the sample (the tests compare the two), but
// for the last few thousand frames of fading voices after the piece's end,
// where the player stops a mix or two into a block the renderer keeps whole.
//
// The renderer fills the piece from the front on a thread of its own, faster
// than it is heard, so the piece may begin before it is whole; the sound
// thread reads only what has been published.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat::sdl {

// Whether this build can render tunes itself (Linux, with FluidSynth); where
// not, the mixer's MIDI player plays them as they are.
bool CanRenderTunes();

// 16-bit stereo frames, written by the renderer and read by the sound thread.
class RenderedTune {
 public:
  explicit RenderedTune(size_t capacityFrames);
  // Frames that may be read; all before this stay as they are.
  size_t Ready() const { return ready_.load(std::memory_order_acquire); }
  // The renderer has stopped: Ready() is the whole piece.
  bool Whole() const { return whole_.load(std::memory_order_acquire); }
  const int16_t* Frame(size_t i) const { return samples_.get() + 2 * i; }
  // Asks a renderer still at work to stop early.
  void Cancel() { cancel_.store(true, std::memory_order_relaxed); }

 private:
  friend bool RenderTune(const std::vector<uint8_t>&, int, RenderedTune&, const std::function<void()>&, std::string&);
  std::unique_ptr<int16_t[]> samples_;  // not cleared: pages are taken as they are written
  [[maybe_unused]] size_t capacity_;    // read only where this build renders
  std::atomic<size_t> ready_{0};
  std::atomic<bool> whole_{false};
  std::atomic<bool> cancel_{false};
};

// The longest piece rendered into memory (about 10 MB a minute at 44.1 kHz);
// a longer one is left to the mixer's player.
constexpr double kLongestRenderedSeconds = 300.0;
// Room after the last event for the voices to fade out.
constexpr double kFadeOutSeconds = 30.0;

// Renders `midi` at `rate` frames a second with the mixer's soundfonts into
// `into`, to the piece's end (the player's end, voices faded) or its
// capacity. `started` is called once the synthesiser is up and the first
// part is ready, so that the piece can begin while the rest is rendered.
// False, with the reason, when the synthesiser, a soundfont or the piece
// cannot be loaded; `started` is then not called.
bool RenderTune(const std::vector<uint8_t>& midi, int rate, RenderedTune& into, const std::function<void()>& started,
                std::string& error);

// The whole piece, rendered as the game renders it, with `soundFont` as
// the mixer's soundfont, into 16-bit stereo samples: for a build that has no
// synthesiser of its own (the browser page), to play ahead-rendered. False
// with the reason where this build cannot render or the piece cannot be read.
bool RenderWholeTune(const std::vector<uint8_t>& midi, int rate, const std::string& soundFont,
                     std::vector<int16_t>& samples, std::string& error);

}  // namespace plat::sdl
