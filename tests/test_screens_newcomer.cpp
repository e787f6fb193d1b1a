// The screens as a newcomer meets them: the title's own lines never meet
// each other, the picture's "PUSH Z KEY" or the window's edge, whatever the
// pack is called; the pause says its keys, Escape from it goes to the title,
// and a pause that caught the heroine mid-blink shows her.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/OfficeLady.h"
#include "graphics/MzImageList.h"
#include "platform/Bindings.h"
#include "platform/Text.h"
#include "platform/WindowFit.h"
#include "shell/KeyRules.h"
#include "shell/Overlays.h"
#include "stage/World.h"
#include "support/ShellFixture.h"

using namespace yztest;

namespace {

bool Meet(const TitleLine& a, const TitleLine& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// ----------------------------------------------------------------- title ----

TEST(TitleLayout, LinesNeverMeetNorLeaveTheWindowAtAnyPackNameLength) {
  const std::vector<std::string> pieces = {"x", "W", "\xE5\xA4\x9C", "Newcomer's Three "};  // 夜: twice as wide
  for (const std::string& piece : pieces)
    for (size_t n : {0u, 1u, 5u, 20u, 40u, 44u, 45u, 46u, 47u, 48u, 49u, 50u, 60u, 120u})
      for (int practice : {0, 3, 12}) {
        std::string name;
        for (size_t i = 0; i < n; ++i) name += piece;
        const std::string pack = n ? "Pack: " + name + " by Someone" : "";
        const std::vector<TitleLine> lines = TitleLines(pack, practice);
        ASSERT_EQ(lines.size(), size_t(!pack.empty()) + size_t(practice > 0));
        const TitleLine push{"PUSH Z KEY", 0, TitlePushTop, 512, TitlePushBottom};
        for (size_t i = 0; i < lines.size(); ++i) {
          const TitleLine& l = lines[i];
          SCOPED_TRACE(l.Text);
          EXPECT_GE(l.Left, 0);
          EXPECT_LE(l.Right, 512);
          EXPECT_GE(l.Top, 304) << "below the office floor's edge";
          EXPECT_LE(l.Bottom, TitleStripTop);
          EXPECT_FALSE(Meet(l, push));
          for (size_t j = i + 1; j < lines.size(); ++j) EXPECT_FALSE(Meet(l, lines[j])) << lines[j].Text;
          // The width is the text's own as drawn.
          EXPECT_EQ(
              l.Right - l.Left,
              plat::RenderText(plat::FontSpec{"ＭＳ ゴシック", 20, plat::clWhite}, plat::clBlack, l.Text).Width());
        }
        if (pack.empty()) continue;
        // A name cut short keeps its start, ends in "...", and is cut
        // between characters.
        const std::string& shown = lines[0].Text;
        if (shown != pack) {
          ASSERT_GE(shown.size(), 3u);
          EXPECT_EQ(shown.substr(shown.size() - 3), "...");
          EXPECT_EQ(pack.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0);
          EXPECT_NE(static_cast<unsigned char>(shown[shown.size() - 4]) & 0xC0, 0xC0u) << "a character cut in two";
          EXPECT_GT(lines[0].Right - lines[0].Left, 400) << "cut no shorter than it must be";
        }
      }
}

TEST(TitleLayout, TheTitleDrawsThePackAndThePracticeLinesWhereTheLayoutPutsThem) {
  ShellFixture f;
  f.Start();
  f.Form->PracticeStage = 3;
  f.Form->ShowTitle();
  const TitleLine practice = TitleLines("", 3).at(0);
  EXPECT_TRUE(ShellFixture::TextAt(f.Backend.Main().Image2.Picture, practice.Left, practice.Top,
                                   plat::FontSpec{"ＭＳ ゴシック", 20, plat::clWhite}, plat::clBlack,
                                   "Practice: stage 3"));
  EXPECT_LE(practice.Bottom, TitlePushTop);
}

// ----------------------------------------------------------------- pause ----

TEST(PauseKeys, EscapeFromThePauseGoesToTheTitleAsInPlay) {
  ShellFixture f;
  f.Start();
  f.StartToPlay();
  f.PlayTicks(20);
  f.Backend.PauseKey(true, false);
  ASSERT_TRUE(f.Backend.Paused());
  f.Advance(2000);
  EXPECT_TRUE(f.Form->Timer1.Enabled()) << "still in play, standing still";
  // The back-end hands the pause its keys before it records them.
  f.Backend.PauseKey(false, true);
  f.Press(plat::VK_ESCAPE);
  EXPECT_FALSE(f.Backend.Paused());
  f.Advance(100);
  f.Release(plat::VK_ESCAPE);
  ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Mode == ModeTitle && !f.Form->Timer1.Enabled(); }, 5000));
  // Escape with no pause is no key of the pause's; P stops and goes on.
  f.Backend.PauseKey(false, true);
  EXPECT_FALSE(f.Backend.Paused());
  f.Backend.PauseKey(true, false);
  f.Backend.PauseKey(true, false);
  EXPECT_FALSE(f.Backend.Paused());
}

TEST(PauseKeys, TheSignSaysTheKeys) {
  const plat::Bitmap& sign = plat::PauseSign();
  const plat::Bitmap keys = plat::RenderText(plat::FontSpec{"ＭＳ ゴシック", 16, plat::clWhite}, plat::clBlack,
                                             "P: go on \xC2\xB7 Escape: title");
  EXPECT_TRUE(ShellFixture::TextAt(sign, (sign.Width() - keys.Width()) / 2, sign.Height() - keys.Height() - 6,
                                   plat::FontSpec{"ＭＳ ゴシック", 16, plat::clWhite}, plat::clBlack,
                                   "P: go on \xC2\xB7 Escape: title"));
}

TEST(PauseKeys, APauseMidBlinkShowsTheHeroineAndPutsTheFrameBackAfter) {
  ShellFixture f;
  f.Start();
  f.StartToPlay();
  f.PlayTicks(5);
  // Hit: she blinks, out of every other frame.
  Player->BlinkTicks = 20;
  for (int i = 0; i < 4 && Player->BlinkTicks % 2 == 0; ++i) f.PlayTicks(1);
  ASSERT_EQ(Player->BlinkTicks % 2, 1);
  // A frame that caught her out: where she stands, only the ground.
  plat::Bitmap& field = f.Backend.Main().Image1.Picture;
  field.FillRect(plat::Rect{Player->PixelX, Player->PixelY, Player->PixelX + 32, Player->PixelY + 48},
                 plat::RGBColour(1, 2, 3));
  const plat::Bitmap missing = field;
  plat::Bitmap withHer = missing;
  Player->Images->DrawPicture(withHer, Player->PixelX, Player->PixelY, Player->Frame);
  ASSERT_FALSE(withHer == missing);
  f.Backend.SetPause(plat::PauseReason::Key, true);
  EXPECT_TRUE(f.Backend.Main().Image1.Picture == withHer);
  f.Backend.SetPause(plat::PauseReason::Key, false);
  EXPECT_TRUE(f.Backend.Main().Image1.Picture == missing) << "the game's own frame, back as it was";
}

// --------------------------------------------------------------- options ----

TEST(OptionsNames, KeysAreNamedAsAPlayerSaysThem) {
  using plat::Control;
  const struct {
    Control control;
    const char* name;
  } cases[] = {
      {Control::Place(plat::VK_X), "X (position)"},
      {Control::Label(plat::VK_KP_ENTER), "Keypad Enter"},
      {Control::Label(plat::VK_NUMPAD0 + 7), "Keypad 7"},
      {Control::Axis(plat::PadLeftY, -1), "Left stick up"},
      {Control::Axis(plat::PadRightX, +1), "Right stick right"},
      {Control::Axis(plat::PadLeftTrigger, +1), "Left trigger"},
      {Control::Button(plat::PadA), "Pad A"},
      {Control::Button(plat::PadDpadUp), "D-pad up"},
      {Control::Label(plat::VK_UP), plat::KeyName(plat::VK_UP).c_str()},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::SpokenControlName(c.control), c.name);
}

TEST(OptionsNames, AValueIsShownWholeWithinItsRoom) {
  using plat::Control;
  std::vector<Control> list = {Control::Label(plat::VK_UP), Control::Place(plat::VK_X),
                               Control::Button(plat::PadDpadUp), Control::Axis(plat::PadLeftY, -1)};
  for (size_t n = 1; n <= list.size(); ++n) {
    const std::string value = BindingSpokenText(std::vector<Control>(list.begin(), list.begin() + long(n)));
    const std::vector<OptionsValueLine> lines = OptionsValueLines(value);
    ASSERT_FALSE(lines.empty());
    std::string whole;
    for (const OptionsValueLine& l : lines) {
      EXPECT_LE(
          plat::RenderText(plat::FontSpec{"ＭＳ ゴシック", l.Height, plat::clWhite}, plat::clBlack, l.Text).Width(),
          OptionsValueWidth)
          << l.Text;
      EXPECT_EQ(l.Text.find(".."), std::string::npos);
      whole += (whole.empty() ? "" : " ") + l.Text;
    }
    EXPECT_EQ(whole, value);
    EXPECT_LE(lines.back().Top + lines.back().Height, 22) << "within the row";
  }
  EXPECT_EQ(BindingSpokenText({}), "none");
}

TEST(OptionsScale, OnlyTheScalesThatFitTheDisplayAreOffered) {
  const plat::FrameExtents framed{4, 4, 40, 8};
  const struct {
    int width, height, largest;
  } displays[] = {
      {1024, 768, 1},  {1366, 768, 1},  {1280, 1024, 2}, {1920, 1080, 2},
      {2560, 1440, 3}, {3840, 2160, 4}, {800, 600, 1},   {7680, 4320, 8},
  };
  for (const auto& d : displays) {
    SCOPED_TRACE(std::to_string(d.width) + " x " + std::to_string(d.height));
    const int largest = plat::ChooseWindowScale(0, d.width, d.height, framed).Scale;
    EXPECT_EQ(largest, d.largest);
    // Right from auto runs up to the largest that fits and stops there.
    int scale = 0;
    for (int i = 0; i < 10; ++i) scale = OfferedScale(scale, +1, largest);
    EXPECT_EQ(scale, largest);
    EXPECT_LE(512 * scale + 8, d.width);
    EXPECT_LE(432 * scale + 48, d.height);
    for (int i = 0; i < 10; ++i) scale = OfferedScale(scale, -1, largest);
    EXPECT_EQ(scale, 0) << "and Left back to auto";
    // A scale from the file too big for this display comes down at once.
    EXPECT_EQ(OfferedScale(8, -1, largest), largest == 8 ? 7 : largest);
  }
}

// ------------------------------------------------------------------ menus ----

TEST(MenuKeys, ARebindingForPlayLeavesTheMenusTheirArrowsAndPad) {
  using plat::Control;
  ShellFixture f;
  f.Start();
  const BindingTable kept = Bindings;
  Bindings.Of[BindUp] = {Control::Label(plat::VK_W)};
  Bindings.Of[BindDown] = {Control::Label('S')};
  const struct {
    Control control;
    InputCode play, menu;
  } cases[] = {
      {Control::Label(plat::VK_UP), InNone, InUp},
      {Control::Label(plat::VK_DOWN), InNone, InDown},
      {Control::Label(plat::VK_W), InUp, InUp},
      {Control::Button(plat::PadDpadUp), InNone, InUp},
      {Control::Axis(plat::PadLeftY, +1), InNone, InDown},
      {Control::Label(plat::VK_RETURN), InAction, InAction},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(plat::SpokenControlName(c.control));
    if (c.control.What == Control::KeyLabel) f.Press(c.control.Code);
    else f.Backend.SetPad(c.control, true);
    KeyState play, menu;
    EXPECT_EQ(SampleKeys(play), c.play) << "play keeps the player's bindings";
    EXPECT_EQ(SampleMenuKeys(menu), c.menu);
    f.Backend.ReleaseAllKeys();
    plat::Platform().Keys().ForgetPresses();
  }
  Bindings = kept;
}

}  // namespace
