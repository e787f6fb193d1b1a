// yuzumaru-sim: loads a stage as the game does, plays it by key script on the
// headless back-end with the game's own play tick, and reports the world as
// JSON (one object at the end, and one per tick with --trace).
//
//   yuzumaru-sim --stage FILE [--keys FILE] [--ticks N] [--seed N] [--trace]
//                [--frame FILE.bmp] [--data DIR] [--record FILE.demo]
//   yuzumaru-sim --demo FILE [--stages DIR] [--trace] [--frame FILE.bmp] [--data DIR]
//   yuzumaru-sim --verify FILE [--stages DIR] [--data DIR]
//
// A demo is played stage after stage from the stage files of the data folder,
// with the tally's bonuses carried between stages as the game carries them;
// the final object is that of the last stage, and --trace adds every tick and
// each stage's last state. --record writes a single-stage run as a demo (the
// stage file must be named MzMapNN.dat, which gives its number); the build
// makes the shipped demos from the clearing runs this way. --verify plays a
// demo as the hall of records judges it and prints the verdict as JSON: how
// it ended, its score, its time in ticks, each stage's split, the pack's
// checksums and whether assists were on.
//
// Exit status: 0 after a run (a verified demo); 1 when a demo's play goes out
// of step with its recording; 2 when the stage cannot be opened or read (the game's message
// text on stderr); 64 on bad arguments; 65 when a demo is refused (damaged,
// another format version, or a stage file that is not the one recorded).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "WorldJson.h"
#include "characters/OfficeLady.h"
#include "enemies/EnemyMakers.h"
#include "graphics/KLoadBitmap.h"
#include "graphics/MzImageList.h"
#include "graphics/MzStatusBar.h"
#include "platform/Bmp.h"
#include "platform/Files.h"
#include "platform/headless/Headless.h"
#include "shell/Demo.h"
#include "shell/DemoVerify.h"
#include "shell/KeyRules.h"
#include "shell/KeyScript.h"
#include "shell/MainUnit.h"
#include "shell/PlayTick.h"
#include "shell/StagePack.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/StageLoad.h"

namespace {

constexpr int kExitOutOfStep = 1;
constexpr int kExitRead = 2;
constexpr int kExitUsage = 64;
constexpr int kExitBadDemo = 65;
constexpr int32_t kTickLimit = StageTickLimit;

const char kUsage[] =
    "usage: yuzumaru-sim --stage FILE [--keys FILE] [--ticks N] [--seed N] [--trace]\n"
    "                    [--frame FILE.bmp] [--data DIR] [--record FILE.demo]\n"
    "       yuzumaru-sim --demo FILE [--stages DIR] [--trace] [--frame FILE.bmp] [--data DIR]\n"
    "       yuzumaru-sim --verify FILE [--stages DIR] [--data DIR]\n";

struct SimOptions {
  std::string stage, keys, frame, data, demo, record, stages, verify;
  int64_t ticks = 1200;
  uint64_t seed = 1;
  bool trace = false;
  bool ticksGiven = false, seedGiven = false;
};

bool ParseNumber(const std::string& s, int64_t max, int64_t& out) {
  if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::atoll(s.c_str());
  return out <= max;
}

int Usage(const std::string& why) {
  std::cerr << "yuzumaru-sim: " << why << "\n" << kUsage;
  return kExitUsage;
}

std::filesystem::path ExecutableDir() {
  std::filesystem::path home = plat::ProgramFolder();
  return home.empty() ? std::filesystem::current_path() : home;
}

// The data beside the program (a build tree), else the installed game's.
std::filesystem::path DefaultDataFolder() {
  const std::filesystem::path beside = ExecutableDir() / "data";
  std::error_code ec;
#ifdef YZ_DATA_FROM_PROGRAM
  if (!std::filesystem::is_directory(beside / "bmp", ec)) {
    const std::filesystem::path installed = (ExecutableDir() / YZ_DATA_FROM_PROGRAM).lexically_normal();
    if (std::filesystem::is_directory(installed / "bmp", ec)) return installed;
  }
#endif
#ifdef YZ_INSTALL_DATADIR
  if (!std::filesystem::is_directory(beside / "bmp", ec) &&
      std::filesystem::is_directory(std::filesystem::path(YZ_INSTALL_DATADIR) / "bmp", ec))
    return YZ_INSTALL_DATADIR;
#endif
  return beside;
}

// A picture of the data folder, or an empty bitmap when it is not there.
plat::Bitmap Picture(const std::filesystem::path& data, const char* name) {
  plat::Bitmap b;
  std::string error;
  if (!plat::LoadBmp((data / "bmp" / name).string(), b, error)) b = plat::Bitmap();
  return b;
}

// The stage load of the game: reading with its refusals, the background and
// the first frame. The stage is the file at `path` (either form), or stage
// `packStage` of the active pack, read with the pack's checks as the game
// reads it. 0, or the exit status after the game's message.
int LoadStage(const std::string& path, PlayBuffers& buffers, int32_t score, int32_t packStage = 0) {
  StageTicks = 0;
  ActorMap->Clear();
  std::vector<uint8_t> bytes;
  std::string why;
  bool cannotOpen = false;
  bool ok = packStage > 0 ? ReadGameStage(packStage, "", bytes, why, &cannotOpen) : CompileStageFile(path, bytes, why);
  if (!ok && (cannotOpen || (packStage == 0 && !std::filesystem::is_regular_file(path)))) {
    std::cerr << "ファイルオープンエラーが発生しました。\n";
    return kExitRead;
  }
  if (ok) {
    plat::MemoryStream stream(std::move(bytes));
    ok = ReadStageStream(stream, &why);
  }
  if (!ok) {
    std::cerr << "ファイル読み込みエラーが発生しました。\n(" << why << ")\n";
    return kExitRead;
  }
  DrawStageBackground(*buffers.Background);
  Player->Score = score;
  Keys.Clear();
  ComposeFirstFrame(buffers);
  return 0;
}

// Why a run of play ticks stopped.
enum class Stop { Ticks, ShiftEscape, Escape, Outcome, TickLimit, KeysOut, Quit };

const char* StopName(Stop s) {
  switch (s) {
    case Stop::Ticks: return "ticks";
    case Stop::ShiftEscape: return "shift-escape";
    case Stop::Escape: return "escape";
    case Stop::Outcome: return "outcome";
    case Stop::TickLimit: return "tick-limit";
    case Stop::KeysOut: return "keys-out";
    case Stop::Quit: return "quit";
  }
  return "ticks";
}

// Why play stopped, from the end of its last tick (None: it had not).
Stop StopOf(PlayEnd end, bool keysOut) {
  switch (end) {
    case PlayEnd::None: return keysOut ? Stop::KeysOut : Stop::Quit;
    case PlayEnd::ShiftEscape: return Stop::ShiftEscape;
    case PlayEnd::Escape: return Stop::Escape;
    case PlayEnd::Lost: return ActorList->Outcome == OutcomeLost ? Stop::Outcome : Stop::TickLimit;
    case PlayEnd::Cleared: return Stop::Outcome;
  }
  return Stop::Quit;
}

// Play ticks as the main window runs them, with the keys of each sample from
// `keys`, until play stops or `maxTicks` have run. `samples`, when given,
// gets the keys of every sample as a demo keeps them.
Stop PlayTicks(plat::HeadlessBackend& backend, PlayBuffers& buffers, KeyPlayer& keys, int64_t maxTicks, bool trace,
               int32_t stage, int64_t& tick, std::vector<KeyRun>* samples = nullptr) {
  tick = 0;
  while (tick < maxTicks) {
    // The keys are sampled only while she lives; the script follows samples.
    const bool sampled = Player->Life > 0;
    if (sampled) {
      backend.ReleaseAllKeys();
      for (int vk : keys.Next()) backend.SetKey(vk, true);
    }
    const PlayStep step = PlayOneTick(buffers);
    if (samples && sampled) AppendSample(*samples, KeysOfSample(Keys));
    tick += 1;
    if (trace) std::cout << WorldJson(tick, nullptr, stage) << "\n";
    if (step.End != PlayEnd::None) return StopOf(step.End, false);
  }
  return Stop::Ticks;
}

DemoEnd EndOf(Stop stop) {
  switch (stop) {
    case Stop::ShiftEscape: return DemoEnd::Cleared;
    case Stop::Escape: return DemoEnd::Escape;
    case Stop::Outcome: return ActorList->Outcome == OutcomeLost ? DemoEnd::Lost : DemoEnd::Cleared;
    case Stop::TickLimit: return DemoEnd::Lost;
    default: return DemoEnd::Quit;
  }
}

// What yuzumaru-sim --demo prints of a replay: with --trace the world after
// every tick and at each stage's end, else the world at the last one's.
class PrintedReplay : public DemoWatch {
 public:
  explicit PrintedReplay(bool trace) : trace_(trace) {}
  void Ticked(int32_t stage, int64_t tick) override {
    if (trace_) std::cout << WorldJson(tick, nullptr, stage) << "\n";
  }
  void StageEnded(int32_t stage, int64_t tick, PlayEnd end, bool keysOut, bool last) override {
    if (trace_ || last) std::cout << WorldJson(tick, StopName(StopOf(end, keysOut)), stage) << "\n";
  }

 private:
  bool trace_;
};

// The demo's stages one after another, as the screen flow plays them: the
// judgement's own replay, printed as it goes.
int PlayDemo(const SimOptions& opt, PlayBuffers& buffers) {
  Demo demo;
  std::string error;
  if (!LoadDemoFile(opt.demo, opt.data, demo, error)) {
    std::cerr << "yuzumaru-sim: " << error << "\n";
    return kExitBadDemo;
  }
  // Its assists change no rule; no flashing changes the frames drawn, so a
  // --frame of it shows what the game showed.
  NoFlashing = demo.Assist.NoFlash;
  PrintedReplay printed(opt.trace);
  const DemoVerdict v = JudgeDemo(demo, AssistsOf(demo), opt.data, buffers, INT64_MAX, &printed);
  if (v.Plays) return 0;
  if (v.Unreadable) {
    std::cerr << "ファイル読み込みエラーが発生しました。\n(" << v.Why << ")\n";
    return kExitRead;
  }
  std::cerr << "yuzumaru-sim: " << opt.demo << ": " << v.Why << "\n";
  return kExitOutOfStep;
}

// The hall's judgement of a demo, as JSON on standard output: 0 when it plays
// as it claims, 65 when it is refused unplayed, 1 when it goes out of step.
int VerifyDemoFile(const SimOptions& opt, PlayBuffers& buffers) {
  auto refuse = [&](int status, const std::string& why) {
    DemoVerdict no;
    no.Why = why;
    std::cout << VerdictJson(no, "") << "\n";
    std::cerr << "yuzumaru-sim: " << plat::Printable(opt.verify) << ": " << why << "\n";
    return status;
  };
  std::vector<uint8_t> bytes;
  std::string cannot, why;
  if (!plat::ReadWholeFile(opt.verify, bytes, DemoMaxBytes, &cannot))
    return refuse(kExitBadDemo, "cannot be read (" + cannot + ")");
  Demo demo;
  DemoAssists assists;
  if (!ParseJudgedDemo(std::string(bytes.begin(), bytes.end()), demo, assists, why)) return refuse(kExitBadDemo, why);
  if (!DemoStagesMatch(demo, opt.data, why)) return refuse(kExitBadDemo, why);
  std::vector<uint32_t> crcs;
  const std::string pack = GameChecksums(opt.data, crcs, why) ? PackId(crcs) : "";
  const DemoVerdict verdict = JudgeDemo(demo, assists, opt.data, buffers, INT64_MAX);
  std::cout << VerdictJson(verdict, pack) << "\n";
  if (verdict.Plays) return 0;
  std::cerr << "yuzumaru-sim: " << plat::Printable(opt.verify) << ": " << verdict.Why << "\n";
  return kExitOutOfStep;
}

// The number NN of a stage file named MzMapNN.dat, or 0.
int32_t StageNumberOf(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  if (name.size() != 11 || name.rfind("MzMap", 0) != 0 || name.substr(7) != ".dat") return 0;
  const std::string digits = name.substr(5, 2);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int32_t n = std::atoi(digits.c_str());
  return n >= 1 && n <= StageCount ? n : 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The report is the same bytes on every system: no CR before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  SimOptions opt;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (a == "--stage") {
      if (!value(opt.stage)) return Usage("--stage needs a file");
    } else if (a == "--demo") {
      if (!value(opt.demo)) return Usage("--demo needs a file");
    } else if (a == "--verify") {
      if (!value(opt.verify)) return Usage("--verify needs a file");
    } else if (a == "--keys") {
      if (!value(opt.keys)) return Usage("--keys needs a file");
    } else if (a == "--record") {
      if (!value(opt.record)) return Usage("--record needs a file");
    } else if (a == "--frame") {
      if (!value(opt.frame)) return Usage("--frame needs a file");
    } else if (a == "--stages") {
      if (!value(opt.stages)) return Usage("--stages needs a folder");
    } else if (a == "--data") {
      if (!value(opt.data)) return Usage("--data needs a folder");
    } else if (a == "--ticks") {
      if (!value(v) || !ParseNumber(v, kTickLimit, opt.ticks)) return Usage("--ticks needs a number from 0 to 30000");
      opt.ticksGiven = true;
    } else if (a == "--seed") {
      int64_t s;
      if (!value(v) || !ParseNumber(v, INT64_MAX, s)) return Usage("--seed needs a non-negative number");
      opt.seed = uint64_t(s);
      opt.seedGiven = true;
    } else if (a == "--trace") {
      opt.trace = true;
    } else {
      return Usage("unknown argument '" + a + "'");
    }
  }
  if (!opt.verify.empty()) {
    if (!opt.demo.empty() || !opt.stage.empty() || !opt.keys.empty() || opt.ticksGiven || opt.seedGiven ||
        !opt.record.empty() || opt.trace || !opt.frame.empty())
      return Usage("--verify takes only --stages and --data");
    opt.demo = opt.verify;  // a demo played, as far as the checks below go
  }
  if (opt.demo.empty() && opt.stage.empty()) return Usage("--stage, --demo or --verify is required");
  if (!opt.demo.empty() &&
      (!opt.stage.empty() || !opt.keys.empty() || opt.ticksGiven || opt.seedGiven || !opt.record.empty()))
    return Usage("--demo brings its own stages, keys, ticks and seed");
  static StagePack pack;
  if (!opt.stages.empty()) {
    if (opt.demo.empty()) return Usage("--stages goes with --demo; play one stage of a pack with --stage FILE");
    std::string why;
    if (!OpenStagePack(opt.stages, pack, why)) return Usage("--stages: " + why);
    for (const std::string& warning : pack.Warnings) std::cerr << "yuzumaru-sim: " << warning << "\n";
    ActivePack = &pack;
  }
  if (!opt.record.empty() && StageNumberOf(opt.stage) == 0)
    return Usage("--record needs a stage file named MzMap01.dat to MzMap08.dat");

  std::vector<KeyRun> runs;
  if (!opt.keys.empty()) {
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(opt.keys, bytes, 16u << 20)) return Usage("cannot read the key script " + opt.keys);
    std::string error;
    if (!ParseKeyScript(std::string(bytes.begin(), bytes.end()), runs, error))
      return Usage("key script " + opt.keys + ", " + error);
  }

  plat::HeadlessBackend backend;
  plat::SetPlatform(&backend);
  RegisterEnemyMakers();
  WorldSetup();
  SeedRandom(opt.seed);

  if (opt.data.empty()) opt.data = DefaultDataFolder().string();
  const std::filesystem::path data = opt.data;
  KLoadBitmap sheet1(Picture(data, "MzChips1.bmp"), 32, 24), sheet2(Picture(data, "MzChips2.bmp"), 32, 24);
  auto images = std::make_unique<TMzImageManager>(sheet1, sheet2);
  ImageManager = images.get();
  plat::Bitmap spot = Picture(data, "spot.bmp");
  plat::Bitmap heart = Picture(data, "heart.bmp"), timeFont = Picture(data, "TimeFont.bmp");
  std::unique_ptr<MzStatusBar> statusBar;
  if (!heart.Empty() && !timeFont.Empty()) statusBar = std::make_unique<MzStatusBar>(heart, timeFont);
  TBitmap frame(512, 432), background(512, 432);
  // The frame is composed as the game composes it, from what changed.
  FrameDamage damage;
  PlayBuffers buffers{&frame, &background, spot.Empty() ? nullptr : &spot, statusBar.get(), &damage};

  int status = 0;
  if (!opt.verify.empty()) {
    status = VerifyDemoFile(opt, buffers);
  } else if (!opt.demo.empty()) {
    status = PlayDemo(opt, buffers);
  } else if ((status = LoadStage(opt.stage, buffers, 0)) == 0) {
    KeyPlayer keys(std::move(runs));
    int64_t tick = 0;
    DemoStage played;
    const Stop stop = PlayTicks(backend, buffers, keys, opt.ticks, opt.trace, 0, tick, &played.Runs);
    std::cout << WorldJson(tick, StopName(stop)) << "\n";
    if (!opt.record.empty()) {
      // Cleared keys at the start are the intro's last sample with nothing held.
      Demo demo;
      demo.Seed = opt.seed;
      demo.First = played.Number = StageNumberOf(opt.stage);
      std::vector<uint8_t> bytes;
      plat::ReadWholeFile(opt.stage, bytes, 1u << 20);
      played.Checksum = Crc32(bytes.data(), bytes.size());
      played.End = EndOf(stop);
      played.EndTicks = StageTicks;
      demo.Stages.push_back(std::move(played));
      std::string error;
      if (!plat::WriteFileAtomic(opt.record, FormatDemo(demo), error)) {
        std::cerr << "yuzumaru-sim: " << error << "\n";
        status = 1;
      }
    }
  }

  if (status == 0 && !opt.frame.empty() && !plat::SaveBmp(opt.frame, frame)) {
    std::cerr << "yuzumaru-sim: cannot write " << opt.frame << "\n";
    status = 1;
  }
  WorldTeardown();
  ImageManager = nullptr;
  plat::SetPlatform(nullptr);
  return status;
}
