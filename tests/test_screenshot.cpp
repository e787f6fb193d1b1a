// Screenshots: the window's picture at 1x as a PNG in the user's data folder,
// pixel for pixel, under a name of its own.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/Screenshot.h"
#include "platform/headless/Headless.h"
#include "support/Environment.h"
#include "support/ShellFixture.h"
#include "support/SmallDisk.h"

namespace fs = std::filesystem;

namespace {

using Env = yztest::ScopedEnvironment;

// The variables this system's data folder comes from.
#ifdef _WIN32
const char* const kDataVariable = "LOCALAPPDATA";
const char* const kHomeVariable = "USERPROFILE";
#else
const char* const kDataVariable = "XDG_DATA_HOME";
const char* const kHomeVariable = "HOME";
#endif

struct TempDir {
  TempDir() : path(yztest::MakeTemporaryFolder("yz-shot-").string()) {}
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

}  // namespace

TEST(Screenshot, SavesWhatTheWindowShowsPixelForPixel) {
  TempDir dir;
  Env data(kDataVariable, dir.path.c_str());
  plat::HeadlessBackend backend;
  plat::MainWindow& w = backend.Main();
  // A play frame with every channel busy, half covered by a smaller picture.
  w.Image1.Picture.SetSize(512, 432);
  for (int y = 0; y < 432; ++y)
    for (int x = 0; x < 512; ++x) w.Image1.Picture.SetPixel(x, y, plat::RGBColour(x, y, x ^ y));
  w.Image1.Show();
  w.Image2.Picture.SetSize(200, 100, 0x123456);
  w.Image2.Show();

  std::string path, error;
  ASSERT_TRUE(plat::SaveScreenshot(w, path, error)) << error;
  EXPECT_EQ(fs::path(path).parent_path(), fs::path(dir.path) / "yuzumaru" / "screenshots");
  EXPECT_EQ(fs::path(path).extension(), ".png");
  plat::Bitmap saved;
  ASSERT_TRUE(plat::LoadPng(path, saved, error)) << error;
  EXPECT_EQ(saved, plat::ComposeWindow(w));
  EXPECT_EQ(saved.Pixel(10, 10), plat::Colour(0x123456));
  EXPECT_EQ(saved.Pixel(300, 200), plat::RGBColour(300, 200, 300 ^ 200));

  // A hidden layer is not in the picture; a second shot gets its own name.
  w.Image2.Hide();
  std::string second;
  ASSERT_TRUE(plat::SaveScreenshot(w, second, error)) << error;
  EXPECT_NE(second, path);
  ASSERT_TRUE(plat::LoadPng(second, saved, error)) << error;
  EXPECT_EQ(saved, w.Image1.Picture);
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()), 2);
}

TEST(Screenshot, AnEmptyOrRelativeDataFolderMeansTheOneInHome) {
#ifndef _WIN32
  const struct {
    const char* data;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/srv/d", "/home/a", "/srv/d/yuzumaru/screenshots"},
      {"/srv/d/", "/home/a", "/srv/d/yuzumaru/screenshots"},
      {"", "/home/a", "/home/a/.local/share/yuzumaru/screenshots"},
      {nullptr, "/home/a", "/home/a/.local/share/yuzumaru/screenshots"},
      {"rel/dir", "/home/a", "/home/a/.local/share/yuzumaru/screenshots"},
      {"", "", ""},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    Env data("XDG_DATA_HOME", c.data);
    Env home("HOME", c.home);
    EXPECT_EQ(plat::ScreenshotFolder(), c.folder) << (c.data ? c.data : "(unset)");
  }
#endif
  plat::HeadlessBackend backend;
  Env data(kDataVariable, "");
  Env home(kHomeVariable, nullptr);
  std::string path, error;
  EXPECT_FALSE(plat::SaveScreenshot(backend.Main(), path, error));
  EXPECT_NE(error.find(kDataVariable), std::string::npos) << error;
}

#ifndef _WIN32
// On a full disk the screenshot is refused with the reason, and no part of
// a picture is left under the name it would have had.
TEST(Screenshot, AFullDiskIsToldAndLeavesNoFile) {
  yztest::SmallDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small disk needs root";
  Env data(kDataVariable, disk.Path().c_str());
  plat::HeadlessBackend backend;
  plat::MainWindow& w = backend.Main();
  w.Image1.Picture.SetSize(512, 432);
  for (int y = 0; y < 432; ++y)
    for (int x = 0; x < 512; ++x) w.Image1.Picture.SetPixel(x, y, plat::RGBColour(x * 7, y * 3, x ^ y));
  w.Image1.Show();
  std::string path, error;
  ASSERT_TRUE(plat::SaveScreenshot(w, path, error)) << error;  // room for one
  ASSERT_TRUE(disk.Fill());
  std::string second;
  EXPECT_FALSE(plat::SaveScreenshot(w, second, error));
  EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
  // Only the first picture is there, whole.
  const fs::path folder = fs::path(path).parent_path();
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  plat::Bitmap saved;
  ASSERT_TRUE(plat::LoadPng(path, saved, error)) << error;
  EXPECT_EQ(saved, w.Image1.Picture);
}
#endif
