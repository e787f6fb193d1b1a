// The effects of the SDL back-end on SDL's dummy audio device: one voice,
// and a file that cannot be played silences the voice instead of leaving
// the effect before it sounding. The music: a MIDI output that does not
// open is handed no tune, and the game still hears when each piece ends.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/TuneRender.h"
#include "support/DiskRecording.h"
#include "support/Environment.h"

namespace {

// A second of a quiet square wave, 8-bit mono at 22050 Hz.
void WriteWave(const std::filesystem::path& path) {
  const uint32_t rate = 22050, samples = rate;
  std::vector<uint8_t> b;
  auto u32 = [&b](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  auto u16 = [&b](uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  };
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  u32(36 + samples);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate);
  u16(1);
  u16(8);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  u32(samples);
  for (uint32_t i = 0; i < samples; ++i) b.push_back((i / 50) % 2 ? 0x88 : 0x78);
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

// Half a second of music: one note of 480 ticks at 480 a beat, 120 beats a
// minute.
void WriteTune(const std::filesystem::path& path) {
  const std::vector<uint8_t> b = {'M',  'T',  'h',  'd',  0,    0,    0,    6,
                                  0,    0,    0,    1,    0x01, 0xE0,            // format 0, one track
                                  'M',  'T',  'r',  'k',  0,    0,    0,    20,  //
                                  0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,      // 500000 us a beat
                                  0x00, 0x90, 0x3C, 0x40,                        // note on
                                  0x83, 0x60, 0x80, 0x3C, 0x40,                  // 480 ticks later, off
                                  0x00, 0xFF, 0x2F, 0x00};                       // end of track
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

class SdlEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("yz-sdl-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "wav");
    std::filesystem::create_directories(dir_ / "mid");
    WriteWave(dir_ / "wav" / "beep.wav");
    WriteTune(dir_ / "mid" / "tune.mid");
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    audio_.clock = [this] { return now_; };
    audio_.OnMusicNotify = [this](bool ended) { notified_.push_back(ended); };
    Open();
  }
  virtual void Open() {
    audio_.Open();
    if (!audio_.HasDevice()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
  }
  // The piece of half a second ends on the loop's clock, told once.
  void ExpectTheEndAfterHalfASecond() {
    EXPECT_EQ(audio_.NextDue(), now_ + 500);
    EXPECT_FALSE(audio_.FireIfDue(now_ + 499));
    EXPECT_TRUE(audio_.FireIfDue(now_ + 500));
    EXPECT_EQ(notified_, std::vector<bool>{true});
  }
  // Waits for the loader's event and hands it over, keeping what the loader
  // said on stderr; false when no event came in 30 s.
  bool AwaitTheLoader(std::string& said);
  void TearDown() override {
    audio_.Release();
    SDL_Quit();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_, old_;
  plat::sdl::SdlAudio audio_;
  int64_t now_ = 1000;
  std::vector<bool> notified_;
};

class SdlMusicWithoutMidi : public SdlEffects {
 protected:
  void Open() override {
    audio_.midiOutput = [](std::string& why) {
      why = "none on this test's machine";
      return false;
    };
    testing::internal::CaptureStderr();
    audio_.Open();
    opened_ = testing::internal::GetCapturedStderr();
    if (!audio_.HasDevice()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
  }
  std::string opened_;
};

TEST_F(SdlEffects, AMissingFileSilencesTheEffectBeforeIt) {
  audio_.PlayEffect(".\\wav\\beep.wav");
  ASSERT_TRUE(audio_.EffectSounding());
  audio_.PlayEffect(".\\wav\\nowhere.wav");
  EXPECT_FALSE(audio_.EffectSounding());
  // The voice is free again for the next effect.
  audio_.PlayEffect(".\\wav\\beep.wav");
  EXPECT_TRUE(audio_.EffectSounding());
  audio_.StopEffects();
  EXPECT_FALSE(audio_.EffectSounding());
}

TEST_F(SdlMusicWithoutMidi, NoTuneGoesToTheMixerAndTheGameStillHearsEachEnd) {
  EXPECT_EQ(opened_, "yuzumaru: no MIDI output (none on this test's machine); the music stays silent\n");
  std::string error;
  ASSERT_TRUE(audio_.OpenMusic(".\\mid\\tune.mid", error)) << error;
  audio_.PlayMusic(true);
  EXPECT_TRUE(audio_.MusicPlaying());
  EXPECT_FALSE(audio_.MusicSounding());
  ExpectTheEndAfterHalfASecond();
  // The effects sound as before.
  audio_.PlayEffect(".\\wav\\beep.wav");
  EXPECT_TRUE(audio_.EffectSounding());
}

// Waits for the loader's event and hands it to the audio; false after 30 s.
bool AwaitLoaded(plat::sdl::SdlAudio& audio) {
  SDL_Event e{};
  for (int i = 0; i < 300; ++i)
    while (SDL_WaitEventTimeout(&e, 100))
      if (audio.IsLoadedEvent(e)) {
        audio.MusicLoaded();
        return true;
      }
  return false;
}

bool SdlEffects::AwaitTheLoader(std::string& said) {
  testing::internal::CaptureStderr();
  const bool loaded = AwaitLoaded(audio_);
  said = testing::internal::GetCapturedStderr();
  return loaded;
}

// The same tune where the MIDI output opens: it is loaded in the background
// and sounds once loaded. Skipped where this machine has no MIDI output or
// the synthesiser cannot load it (no soundfont).
TEST_F(SdlEffects, AnOpenMidiOutputSoundsTheTune) {
  std::string why;
  if (!plat::sdl::MidiOutputOpens(why)) GTEST_SKIP() << "no MIDI output here: " << why;
  std::string error;
  ASSERT_TRUE(audio_.OpenMusic(".\\mid\\tune.mid", error)) << error;
  audio_.PlayMusic(true);
  EXPECT_EQ(audio_.NextDue(), -1) << "the piece has not begun while it loads";
  std::string said;
  ASSERT_TRUE(AwaitTheLoader(said)) << "the loader posted no event in 30 s";
  if (!said.empty()) GTEST_SKIP() << "the synthesiser cannot load the tune here: " << said;
  EXPECT_TRUE(audio_.MusicSounding());
  ExpectTheEndAfterHalfASecond();
}

// A rendered piece is started, paused, stopped and started again from the
// game thread as the mixer's player is, and falls silent once heard out.
TEST_F(SdlEffects, ARenderedTuneStartsPausesStopsAndEnds) {
  std::string why;
  if (!plat::sdl::MidiOutputOpens(why)) GTEST_SKIP() << "no MIDI output here: " << why;
  if (!audio_.RendersTunes()) GTEST_SKIP() << "this build leaves the tunes to the mixer's player";
  std::string error;
  ASSERT_TRUE(audio_.OpenMusic(".\\mid\\tune.mid", error)) << error;
  audio_.PlayMusic(true);
  std::string said;
  ASSERT_TRUE(AwaitTheLoader(said)) << "the loader posted no event in 30 s";
  if (!said.empty()) GTEST_SKIP() << "the synthesiser cannot load the tune here: " << said;
  EXPECT_TRUE(audio_.MusicSounding());
  audio_.SetPaused(true);
  EXPECT_FALSE(audio_.MusicSounding());
  audio_.SetPaused(false);
  EXPECT_TRUE(audio_.MusicSounding());
  audio_.StopMusic();
  EXPECT_FALSE(audio_.MusicSounding());
  audio_.PlayMusic(false);
  EXPECT_TRUE(audio_.MusicSounding());
  // Half a second of note and its fading out, on SDL's dummy device, which
  // takes the sound as fast as a real one.
  for (int i = 0; i < 300 && audio_.MusicSounding(); ++i) SDL_Delay(50);
  EXPECT_FALSE(audio_.MusicSounding()) << "still sounding after 15 s";
  // Its end told on the loop's clock, the piece is started again and sounds
  // from the top.
  EXPECT_TRUE(audio_.FireIfDue(now_ + 500));
  audio_.PlayMusic(false);
  EXPECT_TRUE(audio_.MusicSounding());
}

// What SDL's disk driver wrote while the half-second tune played at a music
// volume, from the rendered piece or from the mixer's own MIDI player.
struct Recording {
  bool rendered = false;
  std::vector<int16_t> samples;  // stereo, from the tune's first sound on
};

Recording RecordTune(bool render, int musicVolume) {
  Recording r;
  const std::string file = (std::filesystem::current_path() / "tune.raw").string();
  {
    yztest::ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
    yztest::ScopedEnvironment into("SDL_DISKAUDIOFILE", file.c_str());
    plat::sdl::SdlAudio audio;
    audio.renderTunes = render;
    audio.clock = [] { return int64_t(0); };
    audio.Open();
    if (!audio.HasDevice()) {
      ADD_FAILURE() << "SDL's disk audio driver did not open";
      return r;
    }
    r.rendered = audio.RendersTunes();
    audio.SetVolumes(musicVolume, 100);
    std::string error;
    EXPECT_TRUE(audio.OpenMusic(".\\mid\\tune.mid", error)) << error;
    audio.PlayMusic(false);
    EXPECT_TRUE(AwaitLoaded(audio));
    SDL_Delay(4000);
    audio.Release();
    // The next recording opens the driver afresh, with its own file.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  const std::vector<int16_t> all = yztest::ReadDiskRecording(file);
  // The device's own delay before the first sound differs from run to run.
  auto first = std::find_if(all.begin(), all.end(), [](int16_t v) { return std::abs(int(v)) > 64; });
  r.samples.assign(first - (first - all.begin()) % 2, all.end());
  return r;
}

class SdlTuneRecording : public SdlEffects {
 protected:
  void Open() override {
    std::string why;
    if (!plat::sdl::MidiOutputOpens(why)) GTEST_SKIP() << "no MIDI output here: " << why;
  }
};

// The rendered piece is what the mixer's player plays: the same samples at
// full volume, and at half volume the same within the rounding of the gain,
// from the first sound to where the player stopped. The player stops at the
// first mix or two after the synthesiser says the piece has ended; the
// rendered piece keeps the last block it made whole, so up to a block of
// 4096 frames of voices fading out (a step or two of 32,768) may follow.
TEST_F(SdlTuneRecording, TheRenderedTuneSoundsAsTheMixersPlayer) {
  const Recording played = RecordTune(false, 100);
  const Recording rendered = RecordTune(true, 100);
  if (!rendered.rendered) GTEST_SKIP() << "this build leaves the tunes to the mixer's player";
  const Recording playedHalf = RecordTune(false, 50);
  const Recording renderedHalf = RecordTune(true, 50);
  const size_t tenth = 2 * 44100 / 10;
  for (const Recording* r : {&played, &rendered, &playedHalf, &renderedHalf})
    ASSERT_GT(r->samples.size(), 3 * tenth) << "less than 0.3 s of the tune was recorded";
  // Where the last sound of a recording is (its samples from there on are 0).
  auto end = [](const Recording& r) {
    size_t k = r.samples.size();
    while (k > 0 && r.samples[k - 1] == 0) --k;
    return k;
  };
  // The largest difference up to the player's end, at the best of a few
  // frames' shifts (a sample one step either side of the threshold moves
  // where a recording starts).
  auto compare = [&](const Recording& player, const Recording& ours, int& worst, int& loudest) {
    worst = 1 << 30;
    loudest = 0;
    for (int16_t v : player.samples) loudest = std::max(loudest, std::abs(int(v)));
    for (ptrdiff_t shift = -16; shift <= 16; shift += 2) {
      int here = 0;
      const size_t from = size_t(std::max<ptrdiff_t>(0, -shift));
      const size_t n = std::min(end(player), ours.samples.size() - size_t(std::max<ptrdiff_t>(0, shift)));
      for (size_t i = from; i < n; ++i)
        here = std::max(here, std::abs(int(player.samples[i]) - int(ours.samples[size_t(ptrdiff_t(i) + shift)])));
      worst = std::min(worst, here);
    }
  };
  int worst = 0, loudest = 0;
  compare(played, rendered, worst, loudest);
  EXPECT_GT(loudest, 2000);
  EXPECT_EQ(worst, 0);
  int loudestHalf = 0;
  compare(playedHalf, renderedHalf, worst, loudestHalf);
  EXPECT_LE(worst, 2);
  EXPECT_NEAR(loudestHalf, loudest * 64 / 128, 2);
  // After the player's end: no more than a block, and that all but silent.
  const size_t playerEnd = end(played), ourEnd = end(rendered);
  EXPECT_LE(ourEnd, playerEnd + 2 * 4096 + 32);
  for (size_t i = playerEnd; i < ourEnd; ++i) ASSERT_LE(std::abs(int(rendered.samples[i])), 2) << "sample " << i;
}

// The tune the browser page plays is rendered ahead of time, by the same
// renderer as the game's, into the whole piece: the same samples as the game
// renders for itself, through the piece's end with its voices faded. A file
// that is no MIDI file is refused with the reason.
TEST(TuneAhead, TheWholePieceIsRenderedAsTheGameRendersIt) {
  if (!plat::sdl::CanRenderTunes()) GTEST_SKIP() << "this build leaves the tunes to the mixer's player";
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "yz-tune-ahead.mid";
  WriteTune(file);
  std::vector<uint8_t> midi;
  ASSERT_TRUE(plat::ReadWholeFile(file.string(), midi));
  std::filesystem::remove(file);
  const char* font = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  if (!std::filesystem::exists(font)) GTEST_SKIP() << "no soundfont";

  std::vector<int16_t> whole;
  std::string error;
  ASSERT_TRUE(plat::sdl::RenderWholeTune(midi, 44100, font, whole, error)) << error;
  // Half a second of piece, then the note dying away: more than the piece,
  // far less than the room left for fading.
  EXPECT_GE(whole.size(), size_t(2 * 44100 / 2));
  EXPECT_LT(whole.size(), size_t(2 * 44100 * 5));
  int loudest = 0;
  for (size_t i = 0; i < size_t(2 * 44100 / 2); ++i) loudest = std::max(loudest, std::abs(int(whole[i])));
  EXPECT_GT(loudest, 1000);

  plat::sdl::RenderedTune ingame(44100 * 31);
  ASSERT_TRUE(plat::sdl::RenderTune(
      midi, 44100, ingame, [] {}, error))
      << error;
  ASSERT_EQ(ingame.Ready() * 2, whole.size());
  EXPECT_TRUE(std::equal(whole.begin(), whole.end(), ingame.Frame(0)));

  std::vector<uint8_t> notMidi(midi.begin() + 4, midi.end());
  EXPECT_FALSE(plat::sdl::RenderWholeTune(notMidi, 44100, font, whole, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
