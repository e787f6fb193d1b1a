// The backdrop window: shown at start with its hint, toggled by F9, and the
// game keeps the keyboard focus when it comes back.
#include <gtest/gtest.h>

#include "platform/Text.h"
#include "platform/headless/Headless.h"
#include "shell/BackGroundUnit.h"

namespace {

TEST(Backdrop, ShownAtStartWithTheHintInItsCorner) {
  plat::HeadlessBackend be;
  plat::SetPlatform(&be);
  TBackGroundForm form(be.Backdrop());
  EXPECT_TRUE(be.Backdrop().Visible());
  const plat::Bitmap& hint =
      plat::RenderText(plat::FontSpec{"ＭＳ Ｐゴシック", 12, plat::clWhite}, plat::clBlack, "F9 BACK GROUND CLOSE");
  ASSERT_GE(form.Label1.Width(), 140);
  ASSERT_GE(form.Label1.Width(), hint.Width());  // the whole hint, not cut
  int white = 0;
  for (int y = 0; y < hint.Height(); ++y)
    for (int x = 0; x < hint.Width(); ++x) {
      ASSERT_EQ(form.Label1.Pixel(x, y), hint.Pixel(x, y));
      white += hint.Pixel(x, y) == plat::clWhite;
    }
  EXPECT_GT(white, 40);
  plat::SetPlatform(nullptr);
}

TEST(Backdrop, ToggleHidesThenShowsAndGivesTheFocusBack) {
  plat::HeadlessBackend be;
  plat::SetPlatform(&be);
  TBackGroundForm form(be.Backdrop());
  be.Main().Focus();
  form.Toggle();
  EXPECT_FALSE(be.Backdrop().Visible());
  form.Toggle();
  EXPECT_TRUE(be.Backdrop().Visible());
  EXPECT_TRUE(be.MainFocused());  // showing it took the focus; the toggle gave it back
  plat::SetPlatform(nullptr);
}

}  // namespace
