// On a touch screen the how-to page names the page's buttons where the
// picture names keys: each line written over the picture's, key words in
// the key colour on the panel, as a rebinding's lines are.
#include <gtest/gtest.h>

#include <string>

#include "platform/Text.h"
#include "shell/Overlays.h"
#include "support/ShellFixture.h"

namespace {

TEST(HowToByTouch, TheLinesNameThePagesButtonsNotKeys) {
  plat::Bitmap page;
  page.SetSize(512, 432, plat::clBlack);
  RelabelHowToForTouch(page);
  const plat::Colour panel = plat::RGBColour(0x1e, 0x36, 0x60), key = plat::RGBColour(0xff, 0xe0, 0x70);
  const plat::FontSpec keyFont{"ＭＳ ゴシック", 16, key};
  const int keys = 26 + 6 * 49;
  struct Line {
    int y;
    const char* button;
  };
  for (const Line& line : {Line{33, "LEFT RIGHT BUTTONS"}, Line{51, "UP BUTTON"}, Line{82, "Z BUTTON"},
                           Line{keys + 3, "ESC BUTTON"}, Line{keys + 21, "MENU"}}) {
    EXPECT_TRUE(yztest::ShellFixture::TextAt(page, 140, line.y + 1, keyFont, panel, line.button)) << line.button;
  }
}

}  // namespace
