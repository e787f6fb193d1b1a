// The effects of the SDL back-end on SDL's dummy audio device: one voice,
// and a file that cannot be played silences the voice instead of leaving
// the effect before it sounding. The music: a MIDI output that does not
// open is handed no tune, and the game still hears when each piece ends.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/SdlAudio.h"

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
  SDL_Event e{};
  bool loaded = false;
  for (int i = 0; i < 300 && !loaded; ++i)
    while (!loaded && SDL_WaitEventTimeout(&e, 100)) loaded = audio_.IsLoadedEvent(e);
  ASSERT_TRUE(loaded) << "the loader posted no event in 30 s";
  testing::internal::CaptureStderr();
  audio_.MusicLoaded();
  const std::string said = testing::internal::GetCapturedStderr();
  if (!said.empty()) GTEST_SKIP() << "the synthesiser cannot load the tune here: " << said;
  EXPECT_TRUE(audio_.MusicSounding());
  ExpectTheEndAfterHalfASecond();
}

}  // namespace
