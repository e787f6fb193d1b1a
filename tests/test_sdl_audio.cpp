// The effects of the SDL back-end on SDL's dummy audio device: one voice,
// and a file that cannot be played silences the voice instead of leaving
// the effect before it sounding.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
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

class SdlEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("yz-sdl-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "wav");
    WriteWave(dir_ / "wav" / "beep.wav");
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    audio_.Open();
    if (!audio_.HasDevice()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
  }
  void TearDown() override {
    audio_.Release();
    SDL_Quit();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_, old_;
  plat::sdl::SdlAudio audio_;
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

}  // namespace
