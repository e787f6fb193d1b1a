// What the real window shows, read back from its renderer (SDL's dummy video
// driver, software rendering): the frame is sent up whole, band by band, or
// straight from the field layer when that alone covers the window (comparing
// only the rows the field's damage log names), and in every case the window
// must show exactly the layers composed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/sdl/SdlWindows.h"
#include "support/SdlTestBackend.h"

namespace {

using plat::Bitmap;
using plat::sdl::kClientHeight;
using plat::sdl::kClientWidth;

std::vector<uint32_t> Shown(plat::sdl::SdlMainWindow& w) {
  std::vector<uint32_t> px(size_t(kClientWidth) * kClientHeight);
  EXPECT_EQ(SDL_RenderReadPixels(w.renderer, nullptr, SDL_PIXELFORMAT_XBGR8888, px.data(), kClientWidth * 4), 0)
      << SDL_GetError();
  for (uint32_t& p : px) p &= 0xFFFFFF;
  return px;
}

// Black, the field, the second layer over it, the pause sign over both.
std::vector<uint32_t> Composed(const plat::sdl::SdlMainWindow& w) {
  Bitmap frame(kClientWidth, kClientHeight, plat::clBlack);
  if (w.Image1.Visible) frame.Draw(0, 0, w.Image1.Picture);
  if (w.Image2.Visible) frame.Draw(0, 0, w.Image2.Picture);
  if (w.paused) frame.Draw((kClientWidth - plat::PauseSign().Width()) / 2, plat::kPauseSignTop, plat::PauseSign());
  std::vector<uint32_t> px;
  for (int y = 0; y < kClientHeight; ++y) px.insert(px.end(), frame.Row(y), frame.Row(y) + kClientWidth);
  return px;
}

// Empty when the window shows the composed layers, else the first pixel that
// differs.
std::string Difference(plat::sdl::SdlMainWindow& w) {
  const std::vector<uint32_t> shown = Shown(w), want = Composed(w);
  for (size_t i = 0; i < want.size(); ++i)
    if (shown[i] != want[i]) {
      char text[96];
      std::snprintf(text, sizeof text, "pixel %zu,%zu shows %06X, not %06X", i % kClientWidth, i / kClientWidth,
                    unsigned(shown[i]), unsigned(want[i]));
      return text;
    }
  return "";
}

TEST(SdlWindow, ShowsTheComposedLayersHoweverTheFrameIsSentUp) {
  std::string error;
  std::unique_ptr<plat::Backend> backend = yztest::StartSdlBackend(error);
  ASSERT_TRUE(backend) << error;
  plat::SetPlatform(backend.get());
  auto* w = dynamic_cast<plat::sdl::SdlMainWindow*>(&backend->Main());
  ASSERT_NE(w, nullptr);

  Bitmap& field = w->Image1.Picture;
  field.SetSize(kClientWidth, kClientHeight, 0x203040);
  for (int y = 0; y < kClientHeight; y += 7) field.FillRect(plat::Rect{0, y, kClientWidth, y + 1}, 0x405060 + y);
  w->Image1.Show();
  w->Image2.Picture.SetSize(200, 120, 0x0A0B0C);
  w->Image2.Hide();

  // Each step changes something and says how the next frame goes up.
  struct Step {
    const char* what;
    void (*change)(plat::sdl::SdlMainWindow&);
  };
  const Step steps[] = {
      {"the first frame, whole", [](plat::sdl::SdlMainWindow&) {}},
      {"a sprite's rows changed in the field alone",
       [](plat::sdl::SdlMainWindow& w) {
         w.Image1.Picture.FillRect(plat::Rect{100, 50, 132, 98}, 0x00FF00);
       }},
      {"rows far apart changed",
       [](plat::sdl::SdlMainWindow& w) {
         w.Image1.Picture.SetPixel(0, 0, 0x111111);
         w.Image1.Picture.SetPixel(511, 431, 0x222222);
         w.Image1.Picture.FillRect(plat::Rect{300, 200, 310, 260}, 0x333333);
       }},
      {"the second layer shown over the field", [](plat::sdl::SdlMainWindow& w) { w.Image2.Show(); }},
      {"the second layer hidden again: its rows must come back from the field",
       [](plat::sdl::SdlMainWindow& w) { w.Image2.Hide(); }},
      {"paused", [](plat::sdl::SdlMainWindow& w) { w.paused = true; }},
      {"going on: the sign's rows come back from the field",
       [](plat::sdl::SdlMainWindow& w) {
         w.paused = false;
         w.Image1.Picture.FillRect(plat::Rect{0, 380, 512, 432}, 0x0C3F63);
       }},
      {"only the rows the field's damage log names are compared",
       [](plat::sdl::SdlMainWindow& w) {
         w.Image1.Picture.FillRect(plat::Rect{40, 300, 41, 301}, 0x0000FF);
       }},
      {"a log that is not the window's tells nothing: every row is compared",
       [](plat::sdl::SdlMainWindow& w) {
         w.Image1.Picture.DamageLog = nullptr;
         w.Image1.Picture.FillRect(plat::Rect{10, 20, 30, 40}, 0x00FFFF);
       }},
      {"the window lost its picture: all of it goes up again",
       [](plat::sdl::SdlMainWindow& w) {
         w.mustPresent = true;
         w.Image1.Picture.SetPixel(256, 216, 0x444444);
       }},
  };
  for (const Step& step : steps) {
    step.change(*w);
    const int64_t before = w->FramesShown();
    w->Redraw();
    EXPECT_EQ(w->FramesShown(), before + 1) << step.what;
    ASSERT_EQ(Difference(*w), "") << step.what;
  }
  // Nothing changed: nothing is presented, and the picture stays.
  const int64_t before = w->FramesShown();
  w->Redraw();
  EXPECT_EQ(w->FramesShown(), before);
  EXPECT_EQ(Difference(*w), "");

  plat::SetPlatform(nullptr);
}

}  // namespace
