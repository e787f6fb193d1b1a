// The program from start to end on the headless back-end: start-up errors
// shown with their own text, the message loop ending with the main window.
#include <gtest/gtest.h>

#include "graphics/MzImageList.h"
#include "platform/Text.h"
#include "shell/Application.h"
#include "shell/SheetPrefetch.h"
#include "support/ShellFixture.h"

using namespace yztest;

TEST(Application, RunsUntilTheMainWindowCloses) {
  ShellFixture f;
  f.RemoveFile("dat/MzMap01.dat");
  f.Press(plat::VK_Z);  // the first title tick asks for the missing stage
  EXPECT_EQ(RunApplication(), 0);
  ASSERT_EQ(f.Backend.Boxes.size(), 1u);
  EXPECT_EQ(f.Backend.Boxes[0].first, "ファイルオープンエラーが発生しました。");
  EXPECT_TRUE(f.Backend.Main().Closed());
  EXPECT_EQ(f.Backend.Main().Caption().rfind("Yuzumaru\u3000\u3000\u3000\u3000", 0), 0u);
  EXPECT_TRUE(f.Backend.Backdrop().Visible());
  EXPECT_EQ(MainForm, nullptr);
  EXPECT_EQ(BackGroundForm, nullptr);
  EXPECT_EQ(StageMap, nullptr);  // the world is torn down
}

TEST(Application, StartUpFailuresAreShownWithTheirOwnText) {
  const struct {
    const char* file;
    const char* named;
  } cases[] = {{"mid/bgm.mid", "bgm.mid"},           {"bmp/MzChips1.bmp", "MzChips1.bmp"},
               {"bmp/MzChips2.bmp", "MzChips2.bmp"}, {"bmp/spot.bmp", "spot.bmp"},
               {"bmp/heart.bmp", "heart.bmp"},       {"bmp/TimeFont.bmp", "TimeFont.bmp"},
               {"bmp/Title.bmp", "Title.bmp"}};
  // The same whether the game read the chip sheets ahead on its second
  // thread (as it does) or when the form was made.
  for (bool ahead : {false, true}) {
    for (const auto& c : cases) {
      ShellFixture f;
      f.RemoveFile(c.file);
      if (ahead) PrefetchChipSheets();
      EXPECT_EQ(RunApplication(), 1) << c.file;
      ASSERT_EQ(f.Backend.Boxes.size(), 1u) << c.file;
      EXPECT_NE(f.Backend.Boxes[0].first.find(c.named), std::string::npos)
          << c.file << ": " << f.Backend.Boxes[0].first;
      EXPECT_FALSE(f.Backend.Sound().MusicPlaying()) << c.file;  // no title screen
      EXPECT_EQ(ImageManager, nullptr);
      EXPECT_EQ(StageMap, nullptr);
    }
  }
}

TEST(Application, ChipSheetsReadAheadAreTheSheetsReadInPlace) {
  ShellFixture f;
  PrefetchChipSheets();
  std::unique_ptr<TMzImageManager> ahead = TakeChipSheets();
  std::unique_ptr<TMzImageManager> inPlace = TakeChipSheets();  // nothing pending: read now
  for (size_t i = 0; i < ahead->ImageLists.size(); ++i) {
    const TMzImageList& a = *ahead->ImageLists[i];
    const TMzImageList& b = *inPlace->ImageLists[i];
    ASSERT_EQ(a.Count(), b.Count()) << i;
    for (int n = 0; n < a.Count(); ++n) {
      plat::Bitmap x(32, 24, 0x123456), y(32, 24, 0x123456);
      a.Draw(x, 0, 0, n);
      b.Draw(y, 0, 0, n);
      EXPECT_TRUE(x == y) << "list " << i << " image " << n;
    }
  }
}

TEST(Application, BackdropShowsItsHintAndStartsVisible) {
  ShellFixture f;
  f.Start();
  ASSERT_NE(f.Backdrop, nullptr);
  EXPECT_TRUE(f.Backend.Backdrop().Visible());
  const plat::Bitmap& label = f.Backdrop->Label1;
  EXPECT_GE(label.Width(), 140);
  EXPECT_GE(label.Height(), 12);
  // The whole hint, not cut at the label's nominal width.
  const plat::Bitmap& whole =
      plat::RenderText(plat::FontSpec{"ＭＳ Ｐゴシック", 12, plat::clWhite}, plat::clBlack, "F9 BACK GROUND CLOSE");
  EXPECT_GE(label.Width(), whole.Width());
  EXPECT_TRUE(ShellFixture::TextAt(label, 0, 0, plat::FontSpec{"ＭＳ Ｐゴシック", 12, plat::clWhite}, plat::clBlack,
                                   "F9 BACK GROUND CLOSE"));
  bool white = false;
  for (uint32_t p : label.Pixels()) white |= p == plat::clWhite;
  EXPECT_TRUE(white);
}
