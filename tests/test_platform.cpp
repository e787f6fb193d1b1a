// Bitmaps, image lists with key-colour masks, text, and the timers on the
// virtual clock.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "platform/ImageList.h"
#include "platform/StartupTrace.h"
#include "platform/Text.h"
#include "platform/WindowFit.h"
#include "platform/headless/Headless.h"
#include "support/Environment.h"

namespace {

using plat::Bitmap;
using plat::Rect;

TEST(Bitmap, FillAndCopyAreClipped) {
  Bitmap b(8, 8, 0x111111);
  b.FillRect(Rect{-5, -5, 2, 2}, 0x222222);
  EXPECT_EQ(b.Pixel(0, 0), 0x222222u);
  EXPECT_EQ(b.Pixel(1, 1), 0x222222u);
  EXPECT_EQ(b.Pixel(2, 2), 0x111111u);

  Bitmap src(4, 4, 0x333333);
  src.SetPixel(0, 0, 0x444444);
  b.CopyRect(Rect{6, 6, 10, 10}, src, Rect{0, 0, 4, 4});  // hangs over the edge
  EXPECT_EQ(b.Pixel(6, 6), 0x444444u);
  EXPECT_EQ(b.Pixel(7, 7), 0x333333u);
  b.CopyRect(Rect{-2, -2, 2, 2}, src, Rect{0, 0, 4, 4});  // negative target
  EXPECT_EQ(b.Pixel(0, 0), 0x333333u);
  b.CopyRect(Rect{0, 0, 4, 4}, src, Rect{-2, -2, 2, 2});  // negative source
  EXPECT_EQ(b.Pixel(2, 2), 0x444444u);
}

TEST(Bitmap, LineExcludesItsEndPoint) {
  Bitmap b(10, 3, 0);
  b.PenColor = plat::clSilver;
  b.Line(0, 1, 10, 1);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(b.Pixel(x, 1), plat::clSilver);
  EXPECT_EQ(b.Pixel(0, 0), 0u);
  Bitmap c(10, 3, 0);
  c.PenColor = plat::clWhite;
  c.Line(0, 0, 5, 0);
  EXPECT_EQ(c.Pixel(4, 0), plat::clWhite);
  EXPECT_EQ(c.Pixel(5, 0), 0u);
}

TEST(ImageList, MaskedDrawLeavesKeyPixelsUntouched) {
  Bitmap img(4, 3, 0x00AA00);
  img.SetPixel(1, 1, plat::clFuchsia);
  img.SetPixel(3, 2, plat::clFuchsia);
  plat::ImageList list(4, 3);
  list.AddMasked(img, plat::clFuchsia);
  ASSERT_EQ(list.Count(), 1);

  Bitmap target(6, 6, 0x123456);
  list.Draw(target, 1, 1, 0);
  EXPECT_EQ(target.Pixel(1, 1), 0x00AA00u);
  EXPECT_EQ(target.Pixel(2, 2), 0x123456u);  // the key pixel (1,1) of the image
  EXPECT_EQ(target.Pixel(4, 3), 0x123456u);  // the key pixel (3,2)
  EXPECT_EQ(target.Pixel(0, 0), 0x123456u);  // outside the image
  EXPECT_EQ(target.Pixel(4, 1), 0x00AA00u);
}

TEST(ImageList, DrawIsClippedAndIgnoresBadIndexes) {
  Bitmap img(4, 4, 0x0000FF);
  plat::ImageList list(4, 4);
  list.AddMasked(img, plat::clFuchsia);
  Bitmap target(3, 3, 0);
  list.Draw(target, -2, -2, 0);
  EXPECT_EQ(target.Pixel(0, 0), 0x0000FFu);
  EXPECT_EQ(target.Pixel(2, 2), 0u);
  list.Draw(target, 2, 2, 0);
  EXPECT_EQ(target.Pixel(2, 2), 0x0000FFu);
  Bitmap untouched(3, 3, 7);
  list.Draw(untouched, 0, 0, 1);
  list.Draw(untouched, 0, 0, -1);
  list.Draw(untouched, 100, 100, 0);
  EXPECT_TRUE(untouched == Bitmap(3, 3, 7));
}

// Every draw kernel this machine has (the opaque runs copied with plain
// stores; sixteen pixels a masked store) must agree pixel for pixel with the
// plain rule at every position, including positions clipped on every side,
// on a target with plain rows and on one whose rows are padded.
TEST(ImageList, EveryDrawKernelAgreesWithThePlainRuleEverywhere) {
  const int w = 32, h = 24;
  plat::ImageList list(w, h);
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  std::vector<Bitmap> images;
  for (int n = 0; n < 6; ++n) {
    Bitmap img(w, h);
    for (int yy = 0; yy < h; ++yy)
      for (int xx = 0; xx < w; ++xx) {
        // Rows of every kind: clear, solid and mixed with short and long runs.
        bool key = yy % 6 == 0 ? true : yy % 6 == 1 ? false : ((next() >> 16) % 3 == 0) || xx % (2 + n) == 0;
        img.SetPixel(xx, yy, key ? plat::clFuchsia : (next() >> 8) & 0xFFFFFF);
      }
    list.AddMasked(img, plat::clFuchsia);
    images.push_back(img);
  }
  const plat::ImageList::Kernel before = plat::ImageList::CurrentKernel();
  int kernelsRun = 0;
  for (plat::ImageList::Kernel kernel : {plat::ImageList::Kernel::Copies, plat::ImageList::Kernel::WideMaskedStores,
                                         plat::ImageList::Kernel::MaskedStores}) {
    if (!plat::ImageList::SetKernel(kernel)) continue;
    ++kernelsRun;
    for (int targetW : {100, 128}) {
      for (int n = 0; n < 6; ++n) {
        // Wholly outside, cut by one pixel, just inside, inside, on every side.
        for (int px : {-33, -32, -31, -17, -1, 0, 1, 5, 40, 61, 67, 68, 69, 70, 90, 96, 97, 99, 100, 127, 128}) {
          for (int py : {-25, -24, -23, -5, 0, 1, 3, 50, 55, 56, 57, 60, 75, 79, 80}) {
            Bitmap target(targetW, 80);
            for (int yy = 0; yy < 80; ++yy)
              for (int xx = 0; xx < targetW; ++xx) target.SetPixel(xx, yy, (next() >> 8) & 0xFFFFFF);
            Bitmap want = target;
            for (int yy = 0; yy < h; ++yy)
              for (int xx = 0; xx < w; ++xx)
                if (images[n].Pixel(xx, yy) != plat::clFuchsia)
                  want.SetPixel(px + xx, py + yy, images[n].Pixel(xx, yy));
            list.Draw(target, px, py, n);
            ASSERT_TRUE(target == want) << "kernel " << int(kernel) << ", target " << targetW << " wide, image " << n
                                        << " at " << px << "," << py;
          }
        }
      }
    }
  }
  plat::ImageList::SetKernel(before);
  EXPECT_GE(kernelsRun, 1);
}

// Rows whose width is a multiple of 64 pixels are padded; nothing a bitmap
// does reads or writes the padding, and equality looks at the pixels only.
TEST(Bitmap, PaddedRowsHoldTheSamePixelsAsPlainOnes) {
  for (int width : {63, 64, 512}) {
    Bitmap filled(width, 3, 0x010203);
    Bitmap painted(width, 3, 0);
    painted.FillRect(Rect{0, 0, width, 3}, 0x010203);
    EXPECT_TRUE(filled == painted) << width;
    EXPECT_GE(painted.Stride(), width);
    EXPECT_EQ(painted.Stride() > width, width % 64 == 0) << width;
    // A row's last pixel and the next row's first stay apart.
    painted.SetPixel(width - 1, 0, 0xAAAAAA);
    EXPECT_EQ(painted.Pixel(0, 1), 0x010203u) << width;
    Bitmap copy(width, 3, 0);
    copy.CopyRect(Rect{0, 0, width, 3}, painted, Rect{0, 0, width, 3});
    EXPECT_TRUE(copy == painted) << width;
    EXPECT_EQ(copy.Pixel(width - 1, 0), 0xAAAAAAu) << width;
  }
}

// A frame redrawn rectangle by rectangle relies on the log: every pixel a
// drawing call changes lies inside a rectangle it logged, clipped or not.
TEST(Bitmap, DamageLogCoversEveryChangedPixel) {
  Bitmap sprite(6, 5, 0x00AA00);
  sprite.SetPixel(0, 0, plat::clFuchsia);
  plat::ImageList list(6, 5);
  list.AddMasked(sprite, plat::clFuchsia);
  Bitmap source(20, 20, 0x445566);
  struct Case {
    const char* what;
    void (*draw)(Bitmap&, const Bitmap&, const plat::ImageList&);
  };
  const Case cases[] = {
      {"fill",
       [](Bitmap& b, const Bitmap&, const plat::ImageList&) {
         b.FillRect(Rect{-3, 4, 7, 30}, 0x010203);
       }},
      {"copy",
       [](Bitmap& b, const Bitmap& s, const plat::ImageList&) {
         b.CopyRect(Rect{9, -2, 19, 5}, s, Rect{0, 0, 10, 7});
       }},
      {"draw", [](Bitmap& b, const Bitmap& s, const plat::ImageList&) { b.Draw(12, 11, s); }},
      {"pixel", [](Bitmap& b, const Bitmap&, const plat::ImageList&) { b.SetPixel(3, 14, 0x0A0B0C); }},
      {"line", [](Bitmap& b, const Bitmap&, const plat::ImageList&) { b.Line(15, 1, 2, 13); }},
      {"image", [](Bitmap& b, const Bitmap&, const plat::ImageList& l) { l.Draw(b, 5, 6, 0); }},
      {"image clipped", [](Bitmap& b, const Bitmap&, const plat::ImageList& l) { l.Draw(b, -2, 13, 0); }},
      {"self copy",
       [](Bitmap& b, const Bitmap&, const plat::ImageList&) {
         b.CopyRect(Rect{2, 3, 10, 9}, b, Rect{0, 0, 8, 6});
       }},
  };
  for (const Case& c : cases) {
    Bitmap b(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) b.SetPixel(x, y, uint32_t(x * 16 + y));
    const Bitmap before = b;
    std::vector<Rect> log;
    b.DamageLog = &log;
    c.draw(b, source, list);
    ASSERT_FALSE(log.empty()) << c.what;
    for (const Rect& r : log) {
      EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= 16 && r.Bottom <= 16 && r.Left < r.Right && r.Top < r.Bottom)
          << c.what;
    }
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        if (b.Pixel(x, y) == before.Pixel(x, y)) continue;
        bool inside = false;
        for (const Rect& r : log) inside = inside || (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom);
        EXPECT_TRUE(inside) << c.what << ": pixel " << x << "," << y << " changed outside the log";
      }
  }
}

TEST(Bitmap, ACopyDoesNotLogIntoTheOriginalsLog) {
  std::vector<Rect> log;
  Bitmap b(4, 4);
  b.DamageLog = &log;
  Bitmap copy = b;
  copy.FillRect(Rect{0, 0, 4, 4}, 1);
  EXPECT_TRUE(log.empty());
  // New pixels by assignment change the whole of a logged bitmap.
  b = copy;
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Right, 4);
  EXPECT_EQ(log[0].Bottom, 4);
}

TEST(ImageList, ImagesKeepTheirOwnCopies) {
  Bitmap img(2, 2, 0x010101);
  plat::ImageList list(2, 2);
  list.AddMasked(img, plat::clFuchsia);
  img.FillRect(Rect{0, 0, 2, 2}, 0x020202);
  list.AddMasked(img, plat::clFuchsia);
  EXPECT_EQ(list.ImagePixel(0, 0, 0), 0x010101u);
  EXPECT_EQ(list.ImagePixel(1, 0, 0), 0x020202u);
}

#ifndef _WIN32
// The fonts are found by their package's path without asking fontconfig;
// that must be the file fontconfig itself would pick, or the text would
// change with the way it was found.
TEST(Text, KnownFontFilesAreTheOnesFontconfigPicks) {
  for (const char* names : {"ＭＳ ゴシック\nIPAGothic", "ＭＳ Ｐゴシック\nIPAPGothic"}) {
    const std::string both(names);
    const std::string windowsName = both.substr(0, both.find('\n'));
    const std::string family = both.substr(both.find('\n') + 1);
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    ASSERT_NE(pat, nullptr);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    ASSERT_NE(match, nullptr);
    FcChar8* file = nullptr;
    ASSERT_EQ(FcPatternGetString(match, FC_FILE, 0, &file), FcResultMatch);
    // The same file, perhaps by another name (a link the fonts package makes).
    EXPECT_EQ(std::filesystem::canonical(plat::ResolveFontFile(windowsName)),
              std::filesystem::canonical(reinterpret_cast<const char*>(file)))
        << family;
    FcPatternDestroy(match);
    FcPatternDestroy(pat);
  }
}
#endif

TEST(Files, ProgramFolderIsTheFolderOfTheRunningProgram) {
  std::filesystem::path home = plat::ProgramFolder();
  ASSERT_FALSE(home.empty());
  EXPECT_TRUE(home.is_absolute()) << home;
  EXPECT_TRUE(std::filesystem::is_regular_file(home / ("yuzumaru-tests" YZ_EXE_SUFFIX))) << home;
}

#ifdef _WIN32
// Without the system's own gothic (under Wine it is absent), each name gets
// its own IPA face: the fixed-pitch one and the proportional one.
TEST(Text, WindowsNamesFallBackToTheirOwnIpaFaces) {
  if (std::filesystem::exists(plat::SystemFontFolder() / "msgothic.ttc")) GTEST_SKIP() << "msgothic.ttc is installed";
  EXPECT_TRUE(plat::ResolveFontFile("ＭＳ ゴシック").ends_with("ipag.ttf")) << plat::ResolveFontFile("ＭＳ ゴシック");
  EXPECT_TRUE(plat::ResolveFontFile("ＭＳ Ｐゴシック").ends_with("ipagp.ttf"))
      << plat::ResolveFontFile("ＭＳ Ｐゴシック");
}
#endif

TEST(Text, GameFontsResolveAndRenderOnTheirGround) {
  std::string err;
  ASSERT_TRUE(plat::FontsReady(err)) << err;
  EXPECT_NE(plat::ResolveFontFile("ＭＳ ゴシック"), "");
  EXPECT_NE(plat::ResolveFontFile("ＭＳ Ｐゴシック"), "");

  Bitmap b(200, 40, 0);
  b.BrushColor = 0x633F0C;
  b.Font.Name = "ＭＳ ゴシック";
  b.Font.Height = 20;
  b.Font.Color = plat::clWhite;
  b.TextOut(10, 5, "High Score  10000");
  const Bitmap& text = plat::RenderText(b.Font, 0x633F0C, "High Score  10000");
  ASSERT_GT(text.Width(), 100);
  EXPECT_GE(text.Height(), 18);
  int white = 0, ground = 0;
  for (int y = 0; y < text.Height(); ++y)
    for (int x = 0; x < text.Width(); ++x) {
      EXPECT_EQ(b.Pixel(10 + x, 5 + y), text.Pixel(x, y));
      if (text.Pixel(x, y) == plat::clWhite) ++white;
      if (text.Pixel(x, y) == 0x633F0Cu) ++ground;
    }
  EXPECT_GT(white, 50);
  EXPECT_GT(ground, white);
  EXPECT_EQ(b.Pixel(5, 5), 0u);  // left of the text untouched

  // Japanese renders too (the error boxes and the caption use it).
  const Bitmap& jp = plat::RenderText(b.Font, 0, "ファイル");
  EXPECT_GT(jp.Width(), 30);
}

TEST(Text, SameStringIsRenderedOnce) {
  plat::FontSpec f;
  const Bitmap* a = &plat::RenderText(f, 0, "Score");
  const Bitmap* b = &plat::RenderText(f, 0, "Score");
  EXPECT_EQ(a, b);
}

// --- timers on the virtual clock ----------------------------------------------

struct TimerLog {
  std::vector<std::pair<char, int64_t>> fires;
};

TEST(Timers, FireExactlyWhenDueWithoutDrift) {
  plat::HeadlessBackend be;
  plat::Timer t(be.Timers(), 50);
  std::vector<int64_t> at;
  t.OnTimer = [&] { at.push_back(be.Now()); };
  t.SetEnabled(true);
  be.Advance(10 * 60 * 1000);  // ten minutes
  ASSERT_EQ(at.size(), 12000u);
  EXPECT_EQ(at.front(), 50);
  EXPECT_EQ(at.back(), 600000);
  for (size_t i = 0; i < at.size(); ++i) ASSERT_EQ(at[i], int64_t(50 * (i + 1)));
}

TEST(Timers, IntervalChangedWhileRunningRestartsTheCount) {
  plat::HeadlessBackend be;
  plat::Timer t(be.Timers(), 4500);
  std::vector<int64_t> at;
  t.OnTimer = [&] {
    at.push_back(be.Now());
    t.SetInterval(1000);  // as the tally does on its first step
  };
  t.SetEnabled(true);
  be.Advance(7000);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_EQ(at[0], 4500);
  EXPECT_EQ(at[1], 5500);
  EXPECT_EQ(at[2], 6500);
}

TEST(Timers, TwoTimersInterleaveAndHandOver) {
  plat::HeadlessBackend be;
  plat::Timer t1(be.Timers(), 50), t2(be.Timers(), 80);
  std::string log;
  int t2Ticks = 0;
  t1.OnTimer = [&] { log += '1'; };
  t2.OnTimer = [&] {
    log += '2';
    if (++t2Ticks == 2) {  // hand over: the screen flow starts play
      t2.SetEnabled(false);
      t1.SetEnabled(true);
    }
  };
  t2.SetEnabled(true);
  be.Advance(160);  // t2 at 80, 160 -> t1 starts at 160
  EXPECT_EQ(log, "22");
  be.Advance(100);  // t1 at 210, 260
  EXPECT_EQ(log, "2211");
  EXPECT_FALSE(t2.Enabled());
}

TEST(Timers, DisabledInsideItsOwnEventFiresNoMore) {
  plat::HeadlessBackend be;
  plat::Timer t(be.Timers(), 100);
  int n = 0;
  t.OnTimer = [&] {
    if (++n == 3) t.SetEnabled(false);
  };
  t.SetEnabled(true);
  be.Advance(1000);
  EXPECT_EQ(n, 3);
}

TEST(Timers, TicksMissedInAShortStallAreMadeUp) {
  int64_t now = 0;
  plat::TimerService svc([&] { return now; });
  plat::Timer t(svc, 50);
  int n = 0;
  t.OnTimer = [&] { ++n; };
  t.SetEnabled(true);
  now = 200;  // the process did not run for a moment
  while (svc.FireOneDue(now)) {
  }
  EXPECT_EQ(n, 4);  // 50, 100, 150, 200: the count is kept
  EXPECT_EQ(t.NextDue(), 250);
}

TEST(Timers, LongHoldResumesInsteadOfReplaying) {
  int64_t now = 0;
  plat::TimerService svc([&] { return now; });
  plat::Timer t(svc, 50);
  int n = 0;
  t.OnTimer = [&] { ++n; };
  t.SetEnabled(true);
  now = 3000;  // the thread was held up for three seconds (a modal box)
  while (svc.FireOneDue(now)) {
  }
  EXPECT_EQ(n, 1);
  EXPECT_EQ(t.NextDue(), 3050);
}

}  // namespace

namespace {

// A measuring script gives the launch time; the marks count from it.
TEST(StartupTrace, MarksCountFromTheLaunchTimeGiven) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const long long launched = (long long)now.tv_sec * 1000000000LL + now.tv_nsec - 250000000LL;  // 250 ms ago
  yztest::SetEnvironment("YUZUMARU_STARTUP_TRACE", std::to_string(launched).c_str());
  testing::internal::CaptureStderr();
  plat::StartupMark("fonts found");
  const std::string line = testing::internal::GetCapturedStderr();
  yztest::SetEnvironment("YUZUMARU_STARTUP_TRACE", nullptr);
  double ms = 0;
  char what[64] = {};
  ASSERT_EQ(std::sscanf(line.c_str(), "startup: %lf ms %63[^\n]", &ms, what), 2) << line;
  EXPECT_STREQ(what, "fonts found");
  EXPECT_GE(ms, 250.0);
  EXPECT_LT(ms, 60000.0);
}

// The window's scale from the display's usable area and the window
// manager's frame: the largest whole scale that fits with its frame, and a
// scale asked for lowered to it when it does not fit.
TEST(WindowFit, TheLargestScaleWhoseFramedWindowFitsTheDisplay) {
  const plat::FrameExtents none{};
  const plat::FrameExtents framed{1, 1, 21, 4};  // a title bar and thin edges
  struct Case {
    int usableW, usableH;
    plat::FrameExtents frame;
    int wanted, scale;
    bool lowered;
  };
  const Case cases[] = {
      {1920, 1080, framed, 0, 2, false},                                     // 1080p: 864 + 25 fits, 1296 does not
      {1920, 1080, none, 0, 2, false},   {1920, 1050, framed, 0, 2, false},  // a panel of 30 rows
      {1920, 1080, framed, 3, 2, true},                                      // --scale 3 on 1080p
      {1920, 1080, framed, 1, 1, false},                                     // smaller than fits: as asked
      {3840, 2160, framed, 0, 4, false},                                     // 2160p: 2160 + 25 does not fit
      {3840, 2160, none, 0, 5, false},                                       // without a frame 5 x 432 = 2160 just fits
      {3840, 2160, framed, 8, 4, true},  {2560, 1440, framed, 0, 3, false}, {1366, 768, framed, 0, 1, false},
      {1280, 720, framed, 2, 1, true},   {1024, 1080, none, 0, 2, false},  // 2 x 512 = 1024: width just fits
      {1024, 1080, framed, 0, 1, false},                                   // and not with the edges
      {800, 400, framed, 0, 1, false},                                     // too small even for 1: still 1
      {800, 400, framed, 1, 1, false},   {7680, 4320, none, 0, 8, false},  // never beyond 8
  };
  for (const Case& c : cases) {
    const plat::ScaleChoice got = plat::ChooseWindowScale(c.wanted, c.usableW, c.usableH, c.frame);
    EXPECT_EQ(got.Scale, c.scale) << c.usableW << " x " << c.usableH << ", frame top " << c.frame.Top << ", wanted "
                                  << c.wanted;
    EXPECT_EQ(got.Lowered, c.lowered) << c.usableW << " x " << c.usableH << ", wanted " << c.wanted;
  }
}

// A room the picture does not choose (a page): the whole scale when it
// fills most of the room, else the scale that fits, drawn at the whole scale
// above; a phone's room shows it smaller; never beyond the largest scale.
TEST(WindowFit, APageShowsTheLargestScaleThatFitsWholeWhenThatFillsMostOfIt) {
  struct Case {
    int roomW, roomH;
    int whole;
    double shown;
  };
  const Case cases[] = {
      {1366, 768, 2, 768.0 / 432},  // a laptop: 1.78, not 1
      {1366, 740, 2, 740.0 / 432},  // the same with the key line under it
      {1920, 1080, 3, 2.5},         // 2 would fill only 80 %
      {1024, 864, 2, 2},            // 2 just fits
      {1100, 900, 2, 2},            // 2 fills 96 % of what fits
      {512, 432, 1, 1},             // the game's own size
      {560, 470, 1, 1},             // 1 fills 91 %
      {390, 624, 1, 390.0 / 512},   // a phone standing: smaller, as it fits
      {100, 80, 1, 0.25},           // never below a quarter
      {7680, 4320, 8, 8},           // never beyond the largest scale
  };
  for (const Case& c : cases) {
    const plat::RoomFit got = plat::FitToRoom(c.roomW, c.roomH);
    EXPECT_EQ(got.Whole, c.whole) << c.roomW << " x " << c.roomH;
    EXPECT_NEAR(got.Shown, c.shown, 1e-9) << c.roomW << " x " << c.roomH;
  }
}

}  // namespace
