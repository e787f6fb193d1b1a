// Program entry: read the command line, find the game data, check the fonts,
// open the SDL back-end and run the game.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Files.h"
#include "platform/Page.h"
#include "platform/Platform.h"
#include "platform/StartupTrace.h"
#include "platform/Text.h"
#include "platform/sdl/SdlBackend.h"
#include "shell/Application.h"
#include "shell/CommandLine.h"
#include "shell/Demo.h"
#include "shell/HighScoreFile.h"
#include "shell/MainUnit.h"
#include "shell/Overlays.h"
#include "shell/Settings.h"
#include "shell/SettingsEdit.h"
#include "shell/SharedStage.h"
#include "shell/SheetPrefetch.h"
#include "shell/StageEditor.h"
#include "shell/StagePack.h"

namespace {

namespace fs = std::filesystem;

bool HasPictures(const fs::path& folder) {
  std::error_code ec;
  return fs::is_directory(folder / "bmp", ec);
}

// The game opens its files by relative names, so it must run inside its data
// folder: the working folder when it has the pictures, else the `data` folder
// beside the program (a build tree), else the data folder of an installed
// tree (share/games/yuzumaru beside the games folder, wherever the tree was
// moved; share/yuzumaru of older installs), else the folder the build was
// configured to install into. False when none has them, with the folders
// looked in.
bool EnterDataFolder(std::vector<std::string>& lookedIn) {
  std::error_code ec;
  lookedIn.push_back(fs::current_path(ec).string());
  if (HasPictures(".")) return true;
  std::vector<fs::path> candidates;
  fs::path home = plat::ProgramFolder();
  if (!home.empty()) {
    candidates.push_back(home / "data");
#ifdef YZ_DATA_FROM_PROGRAM
    candidates.push_back((home / YZ_DATA_FROM_PROGRAM).lexically_normal());
#endif
    candidates.push_back(home.parent_path() / "share" / "yuzumaru");
  }
#ifdef YZ_INSTALL_DATADIR
  candidates.emplace_back(YZ_INSTALL_DATADIR);
#endif
  for (const fs::path& folder : candidates) {
    lookedIn.push_back(folder.lexically_normal().string());
    if (!HasPictures(folder)) continue;
    fs::current_path(folder, ec);
    if (!ec) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  plat::StartupMark("main");
  // The settings first, so the command line wins where it says something.
  std::vector<std::string> warnings;
  const Settings settings = LoadSettings(SettingsPath(), warnings);
  for (const std::string& w : warnings) std::fprintf(stderr, "yuzumaru: %s\n", w.c_str());
  Bindings = settings.Bindings;
  Options options(settings);
  CommandLineResult line = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), options);
  switch (line.Action) {
    case CommandLineAction::Help: std::fputs(HelpText().c_str(), stdout); return 0;
    case CommandLineAction::Version: std::printf("%s\n", VersionText().c_str()); return 0;
    case CommandLineAction::Error:
      std::fprintf(stderr, "yuzumaru: %s\n%s", line.Error.c_str(), HelpText().c_str());
      return kUsageExitStatus;
    case CommandLineAction::Run: break;
  }
  if (options.WriteSettings) {
    const std::string path = SettingsPath();
    std::string error;
    if (path.empty()) {
      std::fprintf(stderr, "yuzumaru: no folder for the settings (%s)\n",
                   plat::NoUserFolderReason(plat::UserFolderKind::Config).c_str());
      return 1;
    }
    // A settings.ini kept elsewhere through a link stays a link.
    if (!plat::WriteFileAtomic(plat::BehindLinks(path), SettingsText(options), error, true)) {
      std::fprintf(stderr, "yuzumaru: the settings could not be written: %s\n", error.c_str());
      return 1;
    }
    std::printf("yuzumaru: settings written to %s\n", path.c_str());
    return 0;
  }

  // A stage pack, before the game moves into its data folder: a relative
  // folder is the player's, from where the game was started. One named on
  // the command line must open; the setting's costs a warning and leaves the
  // shipped stages.
  static StagePack pack;
  const std::string& packFolder = options.Stages;  // the command line's, else the setting's
  const bool packFromLine = options.Stages != settings.Stages;
  if (!packFolder.empty()) {
    std::string why;
    if (OpenStagePack(packFolder, pack, why)) {
      for (const std::string& warning : pack.Warnings) std::fprintf(stderr, "yuzumaru: %s\n", warning.c_str());
      ActivePack = &pack;
    } else if (packFromLine) {
      std::fprintf(stderr, "yuzumaru: --stages: %s\n", why.c_str());
      return kUsageExitStatus;
    } else {
      std::fprintf(stderr, "yuzumaru: stages = %s: %s; playing the shipped stages\n",
                   plat::Printable(packFolder).c_str(), why.c_str());
    }
  }
  // A stage a link brought: a pack of that one stage, played at once. In a
  // page a bad link leaves the game to start as usual, with the reason on
  // the page; on a desktop the command line asked for what cannot be.
  static StagePack shared;
  if (!options.PlayLink.empty()) {
    std::string why;
    if (OpenSharedStage(options.PlayLink, shared, why)) {
      ActivePack = &shared;
    } else if (plat::page::InPage()) {
      std::fprintf(stderr, "yuzumaru: the shared stage is not played: %s\n", why.c_str());
      options.PlayLink.clear();
    } else {
      std::fprintf(stderr, "yuzumaru: --play-link: %s\n", why.c_str());
      return kUsageExitStatus;
    }
  }
  plat::page::AnswerStageLinks(EditorStageLink, [] { return KeepSharedStage(shared); });
  if (const std::string stage = PracticeStageError(options.PracticeStage); !stage.empty()) {
    std::fprintf(stderr, "yuzumaru: %s\n", stage.c_str());
    return kUsageExitStatus;
  }

  std::string error;
  if (!options.DataDir.empty()) {
    std::error_code ec;
    fs::current_path(options.DataDir, ec);
    if (ec) {
      std::fprintf(stderr, "yuzumaru: --data: cannot enter '%s': %s\n", options.DataDir.c_str(), ec.message().c_str());
      return kUsageExitStatus;
    }
  } else if (std::vector<std::string> lookedIn; !EnterDataFolder(lookedIn)) {
    std::string text = "Yuzumaru cannot start: its data (the pictures, sounds and stages) is not in";
    for (size_t i = 0; i < lookedIn.size(); ++i) text += (i ? ", " : " ") + lookedIn[i];
    text += ". Name the data folder with --data DIR.";
    plat::ShowStartupError(text, "Yuzumaru");
    return 1;
  }

  // A demo to play is read and checked against the stage files first: one
  // that does not fit is refused before any window opens.
  const std::string& demoFile = !options.TimeDemo.empty() ? options.TimeDemo : options.PlayDemo;
  Demo demo;
  if (!demoFile.empty() && !LoadDemoFile(demoFile, "", demo, error)) {
    std::fprintf(stderr, "yuzumaru: %s\n", error.c_str());
    return kBadDemoExitStatus;
  }
  // A file to edit that is not a stage is refused before any window opens.
  if (options.Edit && !options.EditFile.empty()) {
    StageEditor check;
    if (!check.Open(options.EditFile, error)) {
      std::fprintf(stderr, "yuzumaru: --edit: %s\n", error.c_str());
      return kBadDemoExitStatus;
    }
  }
  // A recording that cannot be written is found out now, not when the game
  // it was to keep is over.
  if (!options.RecordDemo.empty() && !plat::CanWriteFile(options.RecordDemo, error)) {
    std::fprintf(stderr, "yuzumaru: --record: %s\n", error.c_str());
    return kCannotRecordExitStatus;
  }
  // The chip sheets are read on a second thread while the display opens
  // (where there is none, when the form is made).
  if (plat::ThreadsAvailable()) PrefetchChipSheets();
  const bool timed = !options.TimeDemo.empty();
  // A timed run is silent: its sounds would all come at once.
  if (timed) {
#ifdef _WIN32
    _putenv_s("SDL_AUDIODRIVER", "dummy");
#else
    setenv("SDL_AUDIODRIVER", "dummy", 1);
#endif
  }

  plat::StartupMark("settings and command line read");
  if (!plat::FontsReady(error)) {
    plat::ShowStartupError("Yuzumaru cannot start: " + error, "Yuzumaru");
    return 1;
  }
  // A demo played back is not the player's game: its scores are not kept.
  // Nor is a stage a link brought one of the player's games.
  if (options.KeepHighScore && demoFile.empty() && options.PlayLink.empty()) {
    KeptHighScorePath = ActivePack ? PackHighScorePath(*ActivePack) : HighScorePath();
    if (KeptHighScorePath.empty())
      std::fprintf(stderr, "yuzumaru: no folder for the high score (%s); it is not kept\n",
                   plat::NoUserFolderReason(plat::UserFolderKind::Data).c_str());
  }
  plat::StartupMark("fonts found");
  plat::SdlOptions display;
  if (!plat::ConfigFolder().empty()) display.PadMappings = plat::ConfigFolder() + "/gamecontrollerdb.txt";
  display.Scale = options.Scale;
  display.Fullscreen = options.Fullscreen;
  std::unique_ptr<plat::Backend> backend = plat::MakeSdlBackend(display, error);
  if (!backend) {
    plat::ShowStartupError("Yuzumaru cannot start: " + error, "Yuzumaru");
    return 1;
  }
  backend->Sound().SetVolumes(options.MusicVolume, options.EffectsVolume);
  plat::SetPlatform(backend.get());
  // Each option's value in use, the command line's over the file's.
  for (const OptionRow& row : OptionRows)
    if (row.Use) row.Use(options);

  int demoStatus = 0;
  std::chrono::steady_clock::time_point start;
  int64_t framesBefore = 0;
  int status = RunApplication([&](TMainForm& form) {
    form.PlayerSettings = settings;
    form.SettingsFile = SettingsPath();
    form.SetAssists(Assists{PlayedSpeed(options.GameSpeed), options.NoFlash});
    form.ShowKeysHeld = options.ShowKeys;
    form.PlayAtOnce = !options.PlayLink.empty();
    if (options.PracticeStage) {
      form.PracticeStage = options.PracticeStage;
      form.ShowTitle();  // the title says so
    }
    if (options.Edit && !form.ShowEditor(options.EditFile, error)) {
      std::fprintf(stderr, "yuzumaru: --edit: %s\n", error.c_str());
      form.Window.Close();
      return;
    }
    if (!options.RecordDemo.empty()) form.RecordNextGame(options.RecordDemo, uint64_t(plat::CalendarSeconds()));
    if (demoFile.empty()) return;
    form.OnDemoDone = [&, timed](bool whole, const std::string& why) {
      if (!whole) std::fprintf(stderr, "yuzumaru: demo %s: %s\n", demoFile.c_str(), why.c_str());
      const std::string name = fs::path(demoFile).filename().string();
      if (timed) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int64_t frames = plat::Platform().FramesShown() - framesBefore;
        // As far as play went: less than recorded when it ended early.
        const int64_t ticks = MainForm->DemoTicksPlayed;
        // An assisted demo's play runs slower; timed, it runs as fast as it goes.
        const double pace = 20.0 * MainForm->GameAssists.Speed / FullSpeed;
        std::printf("timedemo %s: %lld ticks, %lld frames, %.3f s, %.0f ticks/s (play runs at %g ticks/s)\n",
                    name.c_str(), (long long)ticks, (long long)frames, seconds,
                    seconds > 0 ? double(ticks) / seconds : 0.0, pace);
        demoStatus = whole ? 0 : 1;
      }
      // Where it ended, for whoever watches from outside (the page's tests
      // hold it to yuzumaru-sim's replay of the same demo).
      std::printf("demo %s: %s, score %d\n", name.c_str(), whole ? "played to its end" : "stopped",
                  int(MainForm->DemoScorePlayed));
      std::fflush(stdout);
      if (timed) MainForm->Window.Close();
    };
    form.PlayDemo(std::move(demo));
    if (timed) {
      plat::Platform().SetFreeRunning(true);
      framesBefore = plat::Platform().FramesShown();
      start = std::chrono::steady_clock::now();
    }
  });
  plat::SetPlatform(nullptr);
  return status ? status : demoStatus;
}
