// The status strip: words, hearts, time digits and score at their pixels.
#include <gtest/gtest.h>

#include "characters/OfficeLady.h"
#include "graphics/MzStatusBar.h"
#include "platform/Text.h"
#include "support/TestWorld.h"

namespace {

constexpr plat::Colour Heart = 0x0000FF;
// Each digit gets its own colour, with red at 20 + 20 * d, so digit 3 has red 80. This lets
// DigitsShown read a digit back from a single pixel.
plat::Colour Digit(int d) { return plat::RGBColour(20 + 20 * d, 200, 60); }

struct StripFixture {
  yztest::TestWorld world;
  std::unique_ptr<MzStatusBar> bar;
  // world is declared first, so it is built before lady's initializer runs.
  OfficeLady lady{ImageManager->GetImageList(KindCode::OfficeLady)};
  // The frame starts filled with the strip colour, so any pixel the bar leaves alone reads as
  // StripColour.
  TBitmap frame{512, 432, StripColour};

  StripFixture() {
    plat::Bitmap heart(16, 16, Heart);
    heart.SetPixel(0, 0, plat::clFuchsia);  // the key colour is see-through
    plat::Bitmap digits(240, 27);
    // Ten 24-by-27 blocks side by side, with digit d starting at x = 24 * d.
    for (int d = 0; d < 10; ++d) digits.FillRect(plat::Rect{24 * d, 0, 24 * d + 24, 27}, Digit(d));
    bar = std::make_unique<MzStatusBar>(heart, digits);
  }

  // Renders the text in the same font on the strip colour and compares it pixel for pixel at (x,
  // y). Text that renders empty never matches.
  bool TextAt(int x, int y, const std::string& text) const {
    const plat::Bitmap expected =
        plat::RenderText(plat::FontSpec{"ＭＳ ゴシック", 20, plat::clWhite}, StripColour, text);
    if (expected.Empty()) return false;
    for (int j = 0; j < expected.Height(); ++j)
      for (int i = 0; i < expected.Width(); ++i)
        if (frame.Pixel(x + i, y + j) != expected.Pixel(i, j)) return false;
    return true;
  }
  std::string DigitsShown() const {
    std::string s;
    for (int n = 0; n < 3; ++n) {
      // Samples the middle of each 24-by-27 digit. The three digits start at x 220, 244 and 268 on
      // row 398, and an unknown colour reads as '?'.
      plat::Colour c = frame.Pixel(220 + 24 * n + 12, 398 + 13);
      char ch = '?';
      for (int d = 0; d < 10; ++d)
        if (c == Digit(d)) ch = char('0' + d);
      s += ch;
    }
    return s;
  }
};

}  // namespace

TEST(StatusBar, StageStartReadsLifeHeartsTimeAndScore) {
  StripFixture f;
  f.lady.Life = 3;
  f.lady.Score = 0;
  f.bar->Paint(f.frame, f.lady, 0);
  EXPECT_TRUE(f.TextAt(32, 404, "LIFE"));
  EXPECT_TRUE(f.TextAt(345, 404, "Score"));
  EXPECT_TRUE(f.TextAt(403, 403, "00000"));
  EXPECT_EQ(f.DigitsShown(), "000");
  for (int i = 0; i < 3; ++i) {
    // Hearts are 16 pixels wide from x 80. The bottom-right pixel of each is drawn, while the
    // top-left key pixel leaves the ground showing.
    EXPECT_EQ(f.frame.Pixel(80 + 16 * i + 15, 407 + 15), Heart) << i;
    EXPECT_EQ(f.frame.Pixel(80 + 16 * i, 407), StripColour) << "key colour shows the ground";
  }
  // With 3 lives the fourth slot, from x 128 onward, stays empty.
  EXPECT_EQ(f.frame.Pixel(128 + 8, 407 + 8), StripColour);
  EXPECT_EQ(f.frame.Pixel(80 + 8, 406), StripColour);
}

TEST(StatusBar, TimeShowsWholeSecondsModuloAThousand) {
  const struct {
    int32_t ms;
    const char* shown;
  } cases[] = {{950, "000"},    {1000, "001"},    {59950, "059"},  {60000, "060"},
               {999999, "999"}, {1000000, "000"}, {1499950, "499"}};
  // Time is shown as whole seconds modulo 1000: 1499950 ms is 1499 s, shown as 499, and 950 ms
  // still shows 000.
  for (const auto& c : cases) {
    StripFixture f;
    f.bar->Paint(f.frame, f.lady, c.ms);
    EXPECT_EQ(f.DigitsShown(), c.shown) << c.ms;
  }
}

TEST(StatusBar, HeartsFollowLifeAndTheNinthLiesUnderTheDigits) {
  StripFixture f;
  f.lady.Life = 0;
  f.bar->Paint(f.frame, f.lady, 0);
  EXPECT_EQ(f.frame.Pixel(88, 415), StripColour);
  EXPECT_TRUE(f.TextAt(32, 404, "LIFE"));

  f.lady.Life = 9;
  f.bar->Paint(f.frame, f.lady, 0);
  // The eighth heart spans x 192 to 207 and the ninth spans 208 to 223, so the ninth reaches under
  // the digits, which start at 220.
  EXPECT_EQ(f.frame.Pixel(80 + 16 * 7 + 8, 415), Heart);
  EXPECT_EQ(f.frame.Pixel(208 + 8, 415), Heart);  // ninth heart, left of the digits
  EXPECT_EQ(f.frame.Pixel(221, 415), Digit(0));   // the hundreds digit is drawn over it
  EXPECT_EQ(f.frame.Pixel(224 + 8, 415), Digit(0));
}

TEST(StatusBar, ScoreHasAtLeastFiveDigits) {
  const struct {
    int32_t score;
    const char* text;
  } cases[] = {{0, "00000"}, {42, "00042"}, {99999, "99999"}, {123456, "123456"}};
  // Scores are zero-padded to five digits; longer scores are shown in full.
  for (const auto& c : cases) {
    StripFixture f;
    f.lady.Score = c.score;
    f.bar->Paint(f.frame, f.lady, 0);
    EXPECT_TRUE(f.TextAt(403, 403, c.text)) << c.score;
  }
}
