// The screens as a newcomer meets them: the title's own lines never meet
// each other, the picture's "PUSH Z KEY" or the window's edge, whatever the
// pack is called; the pause says its keys, Escape from it goes to the title,
// and a pause that caught the heroine mid-blink shows her.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/OfficeLady.h"
#include "graphics/MzImageList.h"
#include "platform/Bmp.h"
#include "platform/Text.h"
#include "platform/WindowFit.h"
#include "shell/Bindings.h"
#include "shell/KeyRules.h"
#include "shell/Overlays.h"
#include "stage/World.h"
#include "support/ShellFixture.h"

using namespace yztest;

namespace {

bool Meet(const TitleLine& a, const TitleLine& b) {
  // Half-open rectangles: a line whose Right equals another's Left only touches it and does not
  // meet it.
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// ----------------------------------------------------------------- title ----

TEST(TitleLayout, LinesNeverMeetNorLeaveTheWindowAtAnyPackNameLength) {
  // The pieces differ in width and byte length, so names of every kind hit the window edge at
  // different counts; the multi-byte piece tests cutting between characters.
  const std::vector<std::string> pieces = {"x", "W", "\xE5\xA4\x9C", "Newcomer's Three "};  // 夜: twice as wide
  for (const std::string& piece : pieces)
    for (size_t n : {0u, 1u, 5u, 20u, 40u, 44u, 45u, 46u, 47u, 48u, 49u, 50u, 60u, 120u})
      for (int practice : {0, 3, 12}) {
        std::string name;
        for (size_t i = 0; i < n; ++i) name += piece;
        // n of 0 gives no pack, so then only the practice line, if any, can appear.
        const std::string pack = n ? "Pack: " + name + " by Someone" : "";
        const std::vector<TitleLine> lines = TitleLines(pack, practice);
        // One line for a pack, one more when a practice stage is set: with no pack and practice 0
        // there are no lines at all.
        ASSERT_EQ(lines.size(), size_t(!pack.empty()) + size_t(practice > 0));
        // The push band spans the full 512-pixel width, so any vertical overlap with it fails,
        // whatever a line's x.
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
        // Only a cut name differs from the pack text; one that fits is shown whole and skips these
        // checks.
        if (shown != pack) {
          ASSERT_GE(shown.size(), 3u);
          EXPECT_EQ(shown.substr(shown.size() - 3), "...");
          // The shown text without its "..." must equal the same number of bytes at the start of
          // the pack.
          EXPECT_EQ(pack.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0);
          // In UTF-8, a byte whose top two bits are both set begins a multi-byte character, so
          // such a byte just before "..." would leave that character without its following bytes.
          EXPECT_NE(static_cast<unsigned char>(shown[shown.size() - 4]) & 0xC0, 0xC0u) << "a character cut in two";
          // Over 400 pixels of the 512 width shows the name is trimmed only as far as the window
          // forces.
          EXPECT_GT(lines[0].Right - lines[0].Left, 400) << "cut no shorter than it must be";
        }
      }
}

TEST(TitleLayout, TheTitleDrawsThePackAndThePracticeLinesWhereTheLayoutPutsThem) {
  ShellFixture f;
  f.Start();
  f.Form->PracticeStage = 3;
  f.Form->ShowTitle();
  // With no pack, the practice line is the only one, so index 0 is it.
  const TitleLine practice = TitleLines("", 3).at(0);
  EXPECT_TRUE(ShellFixture::TextAt(f.Backend.Main().Image2.Picture, practice.Left, practice.Top,
                                   plat::FontSpec{"ＭＳ ゴシック", 20, plat::clWhite}, plat::clBlack,
                                   "Practice: stage 3"));
  // The practice line ends at or above the push band's top.
  EXPECT_LE(practice.Bottom, TitlePushTop);
}

// ----------------------------------------------------------------- pause ----

TEST(PauseKeys, EscapeFromThePauseGoesToTheTitleAsInPlay) {
  ShellFixture f;
  f.Start();
  f.StartToPlay();
  f.PlayTicks(20);
  // The first flag stands for P: it toggles the pause on here.
  f.Backend.PauseKey(true, false);
  ASSERT_TRUE(f.Backend.Paused());
  f.Advance(2000);
  // The play timer stays enabled while paused; the game is held, not stopped.
  EXPECT_TRUE(f.Form->Timer1.Enabled()) << "still in play, standing still";
  // The back-end hands the pause its keys before it records them.
  f.Backend.PauseKey(false, true);
  // The same Escape that ends the pause reaches the game afterwards, which then leaves play for
  // the title.
  f.Press(plat::VK_ESCAPE);
  EXPECT_FALSE(f.Backend.Paused());
  f.Advance(100);
  f.Release(plat::VK_ESCAPE);
  // Waits up to 5000 ms for both the title mode and the stopped play timer.
  ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Mode == ModeTitle && !f.Form->Timer1.Enabled(); }, 5000));
  // Escape with no pause is no key of the pause's; P stops and goes on.
  f.Backend.PauseKey(false, true);
  EXPECT_FALSE(f.Backend.Paused());
  f.Backend.PauseKey(true, false);
  // Two P presses pause and then resume, leaving the game running.
  f.Backend.PauseKey(true, false);
  EXPECT_FALSE(f.Backend.Paused());
}

TEST(PauseKeys, TheSignSaysTheKeys) {
  const plat::Bitmap& sign = plat::PauseSign();
  const plat::Bitmap keys = plat::RenderText(plat::FontSpec{"ＭＳ ゴシック", 16, plat::clWhite}, plat::clBlack,
                                             "P: go on \xC2\xB7 Escape: title");
  // The keys line sits centred across the sign, 6 pixels above its bottom edge.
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
  // At most four ticks are played, enough to land on an odd BlinkTicks, the phase the test needs.
  for (int i = 0; i < 4 && Player->BlinkTicks % 2 == 0; ++i) f.PlayTicks(1);
  ASSERT_EQ(Player->BlinkTicks % 2, 1);
  // A frame that caught her out: where she stands, only the ground.
  plat::Bitmap& field = f.Backend.Main().Image1.Picture;
  // Painting her 32 by 48 box in a colour of its own builds a frame from which she is missing.
  field.FillRect(plat::Rect{Player->PixelX, Player->PixelY, Player->PixelX + 32, Player->PixelY + 48},
                 plat::RGBColour(1, 2, 3));
  const plat::Bitmap missing = field;
  plat::Bitmap withHer = missing;
  // The expected paused picture: the missing frame with her current frame drawn back on top.
  Player->Images->DrawPicture(withHer, Player->PixelX, Player->PixelY, Player->Frame);
  // Guards the test: if drawing her changed nothing, the two checks below could not tell the
  // frames apart.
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
    std::string name;
  } cases[] = {
      {Control::Place(plat::VK_X), "X (position)"},
      {Control::Label(plat::VK_KP_ENTER), "Keypad Enter"},
      {Control::Label(plat::VK_NUMPAD0 + 7), "Keypad 7"},
      {Control::Axis(plat::PadLeftY, -1), "Left stick up"},
      {Control::Axis(plat::PadRightX, +1), "Right stick right"},
      {Control::Axis(plat::PadLeftTrigger, +1), "Left trigger"},
      {Control::Button(plat::PadA), "Pad A"},
      {Control::Button(plat::PadDpadUp), "D-pad up"},
      {Control::Label(plat::VK_UP), plat::KeyName(plat::VK_UP)},
  };
  // A key taken by position gets " (position)". Keypad keys are spelled out. An axis names its
  // stick and direction, or just the trigger. An arrow key falls back to plat::KeyName.
  for (const auto& c : cases) EXPECT_EQ(plat::SpokenControlName(c.control), c.name);
}

TEST(OptionsNames, AValueIsShownWholeWithinItsRoom) {
  using plat::Control;
  std::vector<Control> list = {Control::Label(plat::VK_UP), Control::Place(plat::VK_X),
                               Control::Button(plat::PadDpadUp), Control::Axis(plat::PadLeftY, -1)};
  for (size_t n = 1; n <= list.size(); ++n) {
    // Builds the text for the first n controls, from one to all four; long(n) is needed for the
    // iterator arithmetic.
    const std::string value = BindingSpokenText(std::vector<Control>(list.begin(), list.begin() + long(n)));
    const std::vector<OptionsValueLine> lines = OptionsValueLines(value);
    ASSERT_FALSE(lines.empty());
    std::string whole;
    for (const OptionsValueLine& l : lines) {
      EXPECT_LE(
          plat::RenderText(plat::FontSpec{"ＭＳ ゴシック", l.Height, plat::clWhite}, plat::clBlack, l.Text).Width(),
          OptionsValueWidth)
          << l.Text;
      // No ".." anywhere means nothing was cut short to fit.
      EXPECT_EQ(l.Text.find(".."), std::string::npos);
      whole += (whole.empty() ? "" : " ") + l.Text;
    }
    // Joining the lines with single spaces must give back the value exactly, so the split only
    // breaks at spaces and drops no word.
    EXPECT_EQ(whole, value);
    // The last line's bottom must stay within a 22-pixel options row.
    EXPECT_LE(lines.back().Top + lines.back().Height, 22) << "within the row";
  }
  EXPECT_EQ(BindingSpokenText({}), "none");
}

TEST(OptionsScale, OnlyTheScalesThatFitTheDisplayAreOffered) {
  // The checks below add 8 to the width and 48 to the height for these window edges.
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
    // For example, at 1920 by 1080, scale 2 needs 1032 by 912 and fits, while scale 3 needs 1344
    // in height and does not; at 1366 by 768, even scale 2 needs 912 in height, so 1 is the
    // largest.
    EXPECT_EQ(largest, d.largest);
    // Right from auto runs up to the largest that fits and stops there.
    int scale = 0;
    // Ten presses right from auto (0) must stop at the largest scale instead of wrapping or
    // overshooting.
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
  // Bindings is shared state, so it is saved here and put back at the end for later tests.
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
    // Keys go through the fixture's key presses, pad controls through SetPad.
    if (c.control.What == Control::KeyLabel) f.Press(c.control.Code);
    else f.Backend.SetPad(c.control, true);
    KeyState play, menu;
    // With Up rebound to W, the arrow and the pad's up give nothing in play, yet the menus still
    // read them as up; positive LeftY reads as down there.
    EXPECT_EQ(SampleKeys(play), c.play) << "play keeps the player's bindings";
    EXPECT_EQ(SampleMenuKeys(menu), c.menu);
    f.Backend.ReleaseAllKeys();
    // Releasing the keys and forgetting presses lets each case start with no input left over.
    plat::Platform().Keys().ForgetPresses();
  }
  Bindings = kept;
}

// ------------------------------------------------------------ key names ----

const plat::Colour kPanel = plat::RGBColour(0x1e, 0x36, 0x60), kKeyColour = plat::RGBColour(0xff, 0xe0, 0x70);

plat::Bitmap Shipped(const std::string& name) {
  plat::Bitmap b;
  std::string error;
  // A failed load is reported with its error, and the bitmap is returned unloaded.
  EXPECT_TRUE(plat::LoadBmp(std::string(YZ_DATA_DIR) + "/bmp/" + name, b, error)) << error;
  return b;
}

bool RowIsOneColour(const plat::Bitmap& b, int y, int from, int to) {
  for (int x = from; x < to; ++x)
    if (b.Pixel(x, y) != b.Pixel(from, y)) return false;
  return true;
}

TEST(KeyNames, TheHowToAndTheTitleNameTheKeysBoundNow) {
  using plat::Control;
  ShellFixture f;
  f.Start();
  const BindingTable kept = Bindings;
  Bindings.Of[BindUp] = {Control::Label(plat::VK_W), Control::Button(plat::PadDpadUp)};
  Bindings.Of[BindAction] = {Control::Place('D'), Control::Label(plat::VK_RETURN)};
  f.Press(plat::VK_F1);
  f.Advance(80);
  ASSERT_EQ(f.Form->Mode, ModeHowTo);
  const plat::Bitmap& page = f.Backend.Main().Image2.Picture;
  const plat::FontSpec key{"ＭＳ ゴシック", 16, kKeyColour}, words{"ＭＳ ゴシック", 16, plat::clWhite};
  // The words start 12 pixels after the drawn key name, so the key's own width is measured first.
  const int w = plat::RenderText(key, kPanel, "W").Width();
  EXPECT_TRUE(ShellFixture::TextAt(page, 140, 52, key, kPanel, "W"));
  EXPECT_TRUE(ShellFixture::TextAt(page, 140 + w + 12, 52, words, kPanel, "WALK A STEP"));
  // Only the first of the two action keys is named where the picture names Z: "D" and not "D OR
  // RETURN".
  EXPECT_TRUE(ShellFixture::TextAt(page, 140, 83, key, kPanel, "D OR RETURN") == false) << "one key is named for Z";
  EXPECT_TRUE(ShellFixture::TextAt(page, 140, 83, key, kPanel, "D"));
  f.Release(plat::VK_F1);
  f.Form->ShowTitle();
  const plat::Bitmap& title = f.Backend.Main().Image2.Picture;
  const plat::FontSpec push{"ＭＳ ゴシック", 20, plat::clWhite};
  const plat::Bitmap shape = plat::RenderText(push, plat::clBlack, "PUSH D KEY");
  // "PUSH D KEY" is centred across the 512-pixel width and within the push band, taking the first
  // action key.
  EXPECT_TRUE(ShellFixture::TextAt(title, (512 - shape.Width()) / 2,
                                   (TitlePushTop + TitlePushBottom - shape.Height()) / 2, push, plat::clBlack,
                                   "PUSH D KEY"));
  Bindings = kept;
}

TEST(KeyNames, BoundKeysAreSpelledAsThePicturesSpellThem) {
  using plat::Control;
  const BindingTable kept = Bindings;
  // The second argument caps how many keys are named: Up's defaults give two joined by " OR ".
  EXPECT_EQ(BoundKeysText(BindUp, 2), "UP OR X");
  EXPECT_EQ(BoundKeysText(BindAction, 1), "Z");
  EXPECT_EQ(BoundKeysText(BindBackdrop, 1), "F9");
  EXPECT_EQ(BoundKeyWord(BindEscape), "Escape");
  EXPECT_EQ(BoundKeyWord(BindAction), "Z");
  Bindings.Of[BindAction] = {Control::Button(plat::PadA), Control::Place('D')};
  // BoundKeyWord passes over the pad button listed first and names the key, position mark
  // included.
  EXPECT_EQ(BoundKeyWord(BindAction), "D (position)") << "a key before a pad's control";
  EXPECT_EQ(BoundKeysText(BindAction, 1), "D");
  Bindings.Of[BindUp] = {Control::Button(plat::PadDpadUp)};
  // With no key bound, the pad control is named, in capitals.
  EXPECT_EQ(BoundKeysText(BindUp, 2), "D-PAD UP") << "a pad's control where no key is bound";
  Bindings.Of[BindUp] = {};
  EXPECT_EQ(BoundKeysText(BindUp, 2), "NONE");
  // W by position and W by label collapse to one name, so the second slot goes to the keypad key.
  Bindings.Of[BindUp] = {Control::Place(plat::VK_W), Control::Label(plat::VK_W), Control::Label(plat::VK_NUMPAD0 + 8)};
  EXPECT_EQ(BoundKeysText(BindUp, 2), "W OR KP 8");
  Bindings = kept;
}

TEST(KeyNames, WithTheDefaultsThePicturesStayAsDrawnAndARebindingCoversTheDrawnNames) {
  using plat::Control;
  const plat::Bitmap howTo = Shipped("HowTo.bmp"), title = Shipped("Title.bmp");
  plat::Bitmap page = howTo, front = title;
  RelabelHowTo(page);
  RelabelTitle(front);
  // With the default bindings, relabelling leaves both shipped pictures pixel for pixel as they
  // are.
  EXPECT_TRUE(page == howTo);
  EXPECT_TRUE(front == title);
  // The lines written again take in the whole of what the picture drew
  // there: the rows above and below each are plain ground.
  for (int y : {33, 51, 82, 26 + 6 * 49 + 3, 26 + 6 * 49 + 21}) {
    SCOPED_TRACE(y);
    EXPECT_TRUE(RowIsOneColour(howTo, y - 1, 140, 504));
    EXPECT_TRUE(RowIsOneColour(howTo, y + 16, 140, 504));
    EXPECT_FALSE(RowIsOneColour(howTo, y + 7, 140, 504)) << "a line is drawn there";
  }
  EXPECT_TRUE(RowIsOneColour(title, TitlePushTop - 1, 150, 362));
  EXPECT_TRUE(RowIsOneColour(title, TitlePushBottom, 150, 362));
  // Equal pixels at both ends of each row of the push band show its edges are plain ground too.
  for (int y = TitlePushTop; y < TitlePushBottom; ++y) EXPECT_EQ(title.Pixel(150, y), title.Pixel(361, y)) << y;
  const BindingTable kept = Bindings;
  // Rebinding any one of these inputs to W must change the how-to page, so each is named on it.
  for (BoundInput input : {BindLeft, BindUp, BindAction, BindEscape, BindMute}) {
    SCOPED_TRACE(BindingEntryName(input));
    Bindings = kept;
    Bindings.Of[input] = {Control::Label(plat::VK_W)};
    page = howTo;
    RelabelHowTo(page);
    EXPECT_FALSE(page == howTo);
  }
  Bindings = kept;
}

}  // namespace
