// yuzumaru-sim: loads a stage as the game does, plays it by key script on the
// headless back-end with the game's own play tick, and reports the world as
// JSON (one object at the end, and one per tick with --trace).
//
//   yuzumaru-sim --stage FILE [--keys FILE] [--ticks N] [--seed N] [--trace]
//                [--frame FILE.bmp] [--data DIR]
//
// Exit status: 0 after a run; 2 when the stage cannot be opened or read (the
// game's message text on stderr); 64 on bad arguments.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KeyScript.h"
#include "characters/OfficeLady.h"
#include "graphics/KLoadBitmap.h"
#include "graphics/MzImageList.h"
#include "graphics/MzStatusBar.h"
#include "objects/Items.h"
#include "platform/Bmp.h"
#include "platform/Files.h"
#include "platform/headless/Headless.h"
#include "shell/KeyState.h"
#include "shell/PlayTick.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/StageLoad.h"

namespace {

constexpr int kExitRead = 2;
constexpr int kExitUsage = 64;
constexpr int32_t kTickLimit = 30000;

const char kUsage[] =
    "usage: yuzumaru-sim --stage FILE [--keys FILE] [--ticks N] [--seed N] [--trace]\n"
    "                    [--frame FILE.bmp] [--data DIR]\n";

struct Options {
  std::string stage, keys, frame, data;
  int64_t ticks = 1200;
  uint64_t seed = 1;
  bool trace = false;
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
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : self.parent_path();
}

// A picture of the data folder, or an empty bitmap when it is not there.
plat::Bitmap Picture(const std::filesystem::path& data, const char* name) {
  plat::Bitmap b;
  std::string error;
  if (!plat::LoadBmp((data / "bmp" / name).string(), b, error)) b = plat::Bitmap();
  return b;
}

// --- JSON -------------------------------------------------------------------------

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string ActorFields(const Actor& a) {
  std::ostringstream o;
  o << "\"column\":" << a.Column << ",\"row\":" << a.Row << ",\"x\":" << a.PixelX << ",\"y\":" << a.PixelY
    << ",\"facing\":" << int(a.Facing) << ",\"state\":" << Quoted(a.StateName()) << ",\"frame\":" << a.Frame
    << ",\"step\":" << a.Step;
  return o.str();
}

std::string WorldJson(int64_t tick, const char* end) {
  std::ostringstream o;
  o << "{\"tick\":" << tick << ",\"stage_ticks\":" << StageTicks << ",\"outcome\":" << int(ActorList->Outcome)
    << ",\"spawn_points\":" << ItemMap->SpawnPoints << ",\"dasher\":";
  Actor* dasher = ActorList->Dasher;
  if (!dasher) {
    o << "null";
  } else if (dasher == Player) {
    o << "\"player\"";
  } else {
    int index = -1;
    for (int32_t i = 0; i < ActorList->Count; ++i)
      if (ActorList->Others[i].get() == dasher) index = i;
    o << index;
  }
  const OfficeLady& p = *Player;
  o << ",\"player\":{" << ActorFields(p) << ",\"life\":" << p.Life << ",\"score\":" << p.Score
    << ",\"papers\":" << p.PapersTaken << ",\"charge\":" << p.Charge << ",\"blink\":" << p.BlinkTicks << "}";
  o << ",\"actors\":[";
  for (int32_t i = 0; i < ActorList->Count; ++i) {
    const Actor& a = *ActorList->Others[i];
    o << (i ? "," : "") << "{\"kind\":" << Quoted(a.KindName()) << "," << ActorFields(a) << "}";
  }
  o << "],\"items\":[";
  bool first = true;
  for (int32_t r = 0; r < GridSize; ++r) {
    for (int32_t c = 0; c < GridSize; ++c) {
      const Item* it = ItemMap->Items[c][r];
      if (!it) continue;
      o << (first ? "" : ",") << "{\"kind\":" << Quoted(it->KindName()) << ",\"index\":" << int(it->Chip.Index)
        << ",\"column\":" << c << ",\"row\":" << r << "}";
      first = false;
    }
  }
  o << "]";
  if (end) o << ",\"end\":" << Quoted(end);
  o << "}";
  return o.str();
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--stage") {
      if (!value(opt.stage)) return Usage("--stage needs a file");
    } else if (a == "--keys") {
      if (!value(opt.keys)) return Usage("--keys needs a file");
    } else if (a == "--frame") {
      if (!value(opt.frame)) return Usage("--frame needs a file");
    } else if (a == "--data") {
      if (!value(opt.data)) return Usage("--data needs a folder");
    } else if (a == "--ticks") {
      if (!value(v) || !ParseNumber(v, kTickLimit, opt.ticks)) return Usage("--ticks needs a number from 0 to 30000");
    } else if (a == "--seed") {
      int64_t s;
      if (!value(v) || !ParseNumber(v, INT64_MAX, s)) return Usage("--seed needs a non-negative number");
      opt.seed = uint64_t(s);
    } else if (a == "--trace") {
      opt.trace = true;
    } else {
      return Usage("unknown argument '" + a + "'");
    }
  }
  if (opt.stage.empty()) return Usage("--stage is required");

  std::vector<sim::KeyRun> runs;
  if (!opt.keys.empty()) {
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(opt.keys, bytes, 16u << 20)) return Usage("cannot read the key script " + opt.keys);
    std::string error;
    if (!sim::ParseKeyScript(std::string(bytes.begin(), bytes.end()), runs, error))
      return Usage("key script " + opt.keys + ", " + error);
  }

  plat::HeadlessBackend backend;
  plat::SetPlatform(&backend);
  WorldSetup();
  SeedRandom(opt.seed);

  std::filesystem::path data = opt.data.empty() ? ExecutableDir() / "data" : std::filesystem::path(opt.data);
  KLoadBitmap sheet1(Picture(data, "MzChips1.bmp"), 32, 24), sheet2(Picture(data, "MzChips2.bmp"), 32, 24);
  auto images = std::make_unique<TMzImageManager>(sheet1, sheet2);
  ImageManager = images.get();
  plat::Bitmap spot = Picture(data, "spot.bmp");
  plat::Bitmap heart = Picture(data, "heart.bmp"), timeFont = Picture(data, "TimeFont.bmp");
  std::unique_ptr<MzStatusBar> statusBar;
  if (!heart.Empty() && !timeFont.Empty()) statusBar = std::make_unique<MzStatusBar>(heart, timeFont);

  // The stage load: reading with the game's refusals, then the first frame.
  StageTicks = 0;
  plat::FileStream file(opt.stage);
  ActorMap->Clear();
  if (!file.IsOpen()) {
    std::cerr << "ファイルオープンエラーが発生しました。\n";
    return kExitRead;
  }
  std::string why;
  bool ok = ReadStageStream(file, &why);
  file.Close();
  if (!ok) {
    std::cerr << "ファイル読み込みエラーが発生しました。\n(" << why << ")\n";
    return kExitRead;
  }
  TBitmap frame(512, 432), background(512, 432);
  DrawStageBackground(background);
  Player->Score = 0;
  Keys.Clear();
  PlayBuffers buffers{&frame, &background, spot.Empty() ? nullptr : &spot, statusBar.get()};
  ComposeFirstFrame(buffers);

  sim::KeyPlayer keys(std::move(runs));
  const char* end = "ticks";
  int64_t tick = 0;
  while (tick < opt.ticks) {
    // The keys are sampled only while she lives; the script follows samples.
    if (Player->Life > 0) {
      backend.ReleaseAllKeys();
      for (int vk : keys.Next()) backend.SetKey(vk, true);
    }
    PlayTickEvent event = PlayWorldTick(buffers);
    tick += 1;
    if (opt.trace) std::cout << WorldJson(tick, nullptr) << "\n";
    if (event == PlayTickEvent::ShiftEscape) {
      end = "shift-escape";
      break;
    }
    if (Keys.Effective() == InEscape) {
      end = "escape";
      break;
    }
    if (ActorList->Outcome != 0) {
      end = "outcome";
      break;
    }
    if (StageTicks >= kTickLimit) {
      end = "tick-limit";
      break;
    }
  }
  std::cout << WorldJson(tick, end) << "\n";

  int status = 0;
  if (!opt.frame.empty() && !plat::SaveBmp(opt.frame, frame)) {
    std::cerr << "yuzumaru-sim: cannot write " << opt.frame << "\n";
    status = 1;
  }
  WorldTeardown();
  ImageManager = nullptr;
  plat::SetPlatform(nullptr);
  return status;
}
