// Program entry: read the command line, find the game data, check the fonts,
// open the SDL back-end and run the game.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Platform.h"
#include "platform/Text.h"
#include "platform/sdl/SdlBackend.h"
#include "shell/Application.h"
#include "shell/CommandLine.h"
#include "shell/Overlays.h"

namespace {

namespace fs = std::filesystem;

bool HasPictures(const fs::path& folder) {
  std::error_code ec;
  return fs::is_directory(folder / "bmp", ec);
}

// The game opens its files by relative names, so it must run inside its data
// folder: the working folder when it has the pictures, else the `data` folder
// beside the program (a build tree), else share/yuzumaru beside the program's
// bin folder (an installed tree, wherever it was moved), else the folder the
// build was configured to install into.
void EnterDataFolder() {
  if (HasPictures(".")) return;
  std::vector<fs::path> candidates;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    candidates.push_back(exe.parent_path() / "data");
    candidates.push_back(exe.parent_path().parent_path() / "share" / "yuzumaru");
  }
#ifdef YZ_INSTALL_DATADIR
  candidates.emplace_back(YZ_INSTALL_DATADIR);
#endif
  for (const fs::path& folder : candidates) {
    if (!HasPictures(folder)) continue;
    fs::current_path(folder, ec);
    if (!ec) return;
  }
  // Nowhere better: start-up will name the first file it cannot find.
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CommandLineResult line = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), options);
  switch (line.Action) {
    case CommandLineAction::Help:
      std::fputs(HelpText().c_str(), stdout);
      return 0;
    case CommandLineAction::Version:
      std::printf("%s\n", VersionText().c_str());
      return 0;
    case CommandLineAction::Error:
      std::fprintf(stderr, "yuzumaru: %s\n%s", line.Error.c_str(), HelpText().c_str());
      return kUsageExitStatus;
    case CommandLineAction::Run:
      break;
  }
  ClassicPicture = options.Classic;

  std::string error;
  if (!options.DataDir.empty()) {
    std::error_code ec;
    fs::current_path(options.DataDir, ec);
    if (ec) {
      std::fprintf(stderr, "yuzumaru: --data: cannot enter '%s': %s\n", options.DataDir.c_str(),
                   ec.message().c_str());
      return kUsageExitStatus;
    }
  } else {
    EnterDataFolder();
  }

  if (!plat::FontsReady(error)) {
    plat::ShowStartupError("Yuzumaru cannot start: " + error, "Yuzumaru");
    return 1;
  }
  plat::SdlOptions display;
  display.Scale = options.Scale;
  display.Fullscreen = options.Display == DisplayMode::Fullscreen;
  std::unique_ptr<plat::Backend> backend = plat::MakeSdlBackend(display, error);
  if (!backend) {
    plat::ShowStartupError("Yuzumaru cannot start: " + error, "Yuzumaru");
    return 1;
  }
  plat::SetPlatform(backend.get());
  int status = RunApplication();
  plat::SetPlatform(nullptr);
  return status;
}
