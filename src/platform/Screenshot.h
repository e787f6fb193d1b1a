// Screenshots: the picture in the main window, at 1x, as a PNG in the user's
// data folder (the "screenshots" folder in plat::DataFolder(): under
// $XDG_DATA_HOME or ~/.local/share, on Windows under %LOCALAPPDATA%), named
// by date and time.
#pragma once
#include <ctime>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Platform.h"

namespace plat {

// What the window shows: black, then Image1, then Image2 where visible.
Bitmap ComposeWindow(const MainWindow& window);

// DataFolder()/screenshots; "" when there is no data folder.
std::string ScreenshotFolder();

// "yuzumaru-2026-12-15-174503.png" for that local time.
std::string ScreenshotName(std::time_t when);

// Writes the picture as a PNG; false with the reason.
bool SavePng(const std::string& path, const Bitmap& picture, std::string& error);

// Reads a PNG back (to check what was saved); false with the reason.
bool LoadPng(const std::string& path, Bitmap& picture, std::string& error);

// Saves what the window shows into the screenshot folder (made when missing)
// under a name of its own; `path` says where. False with the reason.
bool SaveScreenshot(const MainWindow& window, std::string& path, std::string& error);

}  // namespace plat
