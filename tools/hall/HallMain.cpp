// yuzumaru-hall: the hall of records. Takes runs as demos over HTTP, plays
// each again with the game's own play tick on the headless back-end, and
// lists those that end as they claim, per stage pack.
//
//   yuzumaru-hall [--listen ADDR:PORT] [--db FILE] [--data DIR] [--stages DIR]...
//
// Exit status: 0 after SIGTERM or SIGINT; 64 on bad arguments; 69 when the
// database, the data or the address cannot be had.
#include <httplib.h>

#include <pthread.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Hall.h"
#include "Store.h"
#include "enemies/EnemyMakers.h"
#include "graphics/KLoadBitmap.h"
#include "graphics/MzImageList.h"
#include "graphics/MzStatusBar.h"
#include "platform/Bmp.h"
#include "platform/Files.h"
#include "platform/headless/Headless.h"
#include "shell/DemoVerify.h"
#include "shell/MainUnit.h"
#include "shell/PlayTick.h"
#include "shell/StagePack.h"

namespace {

// Exit statuses main gives back: 64 comes from Usage on any bad argument (and on a --stages folder
// that cannot be opened), and 69 is for a data folder, database, listening address or port file
// that cannot be had.
constexpr int kExitUsage = 64;
constexpr int kExitUnavailable = 69;
// The size of the server's thread pool. Each client connection holds one of these threads while
// its PUT waits up to WaitMs for a verdict.
constexpr size_t kServerThreads = 64;

const char kUsage[] =
    "usage: yuzumaru-hall [--listen ADDR:PORT] [--db FILE] [--data DIR] [--stages DIR]...\n"
    "                     [--max-body BYTES] [--max-ticks N] [--runs-per-minute N] [--verifications N]\n"
    "                     [--token-life SECONDS] [--lease SECONDS] [--judges N]\n"
    "                     [--answer-within SECONDS]\n"
    "                     [--port-file FILE] [--clock-scale K]\n"
    "  --listen ADDR:PORT     where to answer (default 127.0.0.1:8620; port 0: any free one)\n"
    "  --db FILE              the SQLite file of the runs, made when missing (default yuzumaru-hall.db),\n"
    "     or postgresql://... a PostgreSQL database that several halls may share\n"
    "  --data DIR             the game's data folder (default: the one beside the program)\n"
    "  --stages DIR           also judge runs on this stage pack (again for more packs)\n"
    "  --max-body BYTES       the largest request body (default 1048576)\n"
    "  --max-ticks N          the longest run judged, in play ticks (default 240000)\n"
    "  --runs-per-minute N    runs one address may begin a minute (default 30)\n"
    "  --verifications N      runs sent here waiting for their verdict at once (default 4)\n"
    "  --token-life SECONDS   a token not used within this is refused, and forgotten as long\n"
    "                         again after (default 21600: six hours)\n"
    "  --lease SECONDS        a run a hall took to judge and has not judged within this (the hall\n"
    "                         died, or lost the database) is taken again by any hall (default 60)\n"
    "  --judges N             threads judging runs from the queue (default 2: one replays while\n"
    "                         the other writes); 0: take runs and queue them, other halls judge them\n"
    "  --answer-within SECONDS  how long a run sent waits for its verdict before the answer is\n"
    "                         202, queued (default 30)\n"
    "  --port-file FILE       write the port listened on into FILE once listening\n"
    "  --clock-scale K        for tests only: the hall's clock runs K times as fast (token\n"
    "                         lives and the wall-time rule with it; leases stay real time)\n"
    "  --help, --version\n";

// Prints why, then the usage, to stderr and gives back 64, so each check in main can simply return
// Usage(...).
int Usage(const std::string& why) {
  std::cerr << "yuzumaru-hall: " << why << "\n" << kUsage;
  return kExitUsage;
}

// Accepts plain decimal digits only, so a sign, spaces, a fraction or an exponent all fail.
// Fifteen digits at most keeps stoll far from overflow. out is written before the range test, so
// it may hold a refused value when this returns false. Example: "0600" with range 1 to 600 gives
// 600 and true; "601" gives false.
bool Number(const std::string& s, int64_t low, int64_t high, int64_t& out) {
  if (s.empty() || s.size() > 15 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stoll(s);
  return out >= low && out <= high;
}

// Loads DATA/bmp/NAME. Any load failure yields an empty Bitmap and the error text is dropped, so
// callers decide by Empty() whether the picture is usable.
plat::Bitmap Picture(const std::filesystem::path& data, const char* name) {
  plat::Bitmap b;
  std::string error;
  if (!plat::LoadBmp((data / "bmp" / name).string(), b, error)) b = plat::Bitmap();
  return b;
}

}  // namespace

// Order matters here: arguments, then the headless world and its pictures, then the packs (which
// need the world for their checksums), then the store, signal mask, Hall, server, and finally
// serving until a signal.
int main(int argc, char** argv) {
  std::string listen = "127.0.0.1:8620", db = "yuzumaru-hall.db", data, portFile;
  std::vector<std::string> stageFolders;
  HallLimits limits;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    std::string v;
    // Takes the next argument into v and moves i past it. It gives false when the flag is last,
    // which makes each flag report its own usage line.
    auto value = [&]() {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    int64_t n = 0;
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--version") {
      std::cout << "yuzumaru-hall " << YZ_VERSION << "\n";
#ifdef YZ_HALL_POSTGRES
      std::cout << "runs kept in: SQLite, PostgreSQL\n";
#else
      std::cout << "runs kept in: SQLite\n";
#endif
      return 0;
    } else if (a == "--listen") {
      // Only the colon is checked here. Host and port are checked after the loop, so a later
      // --listen replaces an earlier one before validation.
      if (!value() || v.rfind(':') == std::string::npos) return Usage("--listen needs ADDR:PORT");
      listen = v;
    } else if (a == "--db") {
      if (!value() || v.empty()) return Usage("--db needs a file");
      db = v;
    } else if (a == "--data") {
      if (!value()) return Usage("--data needs a folder");
      data = v;
    } else if (a == "--stages") {
      if (!value()) return Usage("--stages needs a folder");
      stageFolders.push_back(v);
    } else if (a == "--port-file") {
      if (!value()) return Usage("--port-file needs a file");
      portFile = v;
    } else if (a == "--max-body") {
      if (!value() || !Number(v, 1024, 64 << 20, n)) return Usage("--max-body needs 1024 to 67108864 bytes");
      limits.MaxBody = size_t(n);
    } else if (a == "--max-ticks") {
      // The ceiling is a pack's most stages times one stage's tick limit.
      if (!value() || !Number(v, 1, int64_t(PackMaxStages) * StageTickLimit, n))
        return Usage("--max-ticks needs a number from 1 to 2970000");
      limits.MaxTicks = n;
    } else if (a == "--runs-per-minute") {
      if (!value() || !Number(v, 1, 1000000, n)) return Usage("--runs-per-minute needs 1 to 1000000");
      limits.RunsPerMinute = int(n);
    } else if (a == "--verifications") {
      if (!value() || !Number(v, 1, 10000, n)) return Usage("--verifications needs 1 to 10000");
      limits.Verifications = int(n);
    } else if (a == "--token-life") {
      if (!value() || !Number(v, 1, 1000000000000, n)) return Usage("--token-life needs 1 to 1000000000000 seconds");
      limits.TokenLifeS = n;
    } else if (a == "--lease") {
      if (!value() || !Number(v, 1, 86400, n)) return Usage("--lease needs 1 to 86400 seconds");
      limits.LeaseS = n;
    } else if (a == "--answer-within") {
      if (!value() || !Number(v, 1, 600, n)) return Usage("--answer-within needs 1 to 600 seconds");
      // Seconds become the ms that WaitMs holds: 30 gives 30000, the default.
      limits.WaitMs = n * 1000;
    } else if (a == "--judges") {
      if (!value() || !Number(v, 0, 16, n)) return Usage("--judges needs 0 to 16");
      limits.Judges = int(n);
    } else if (a == "--clock-scale") {
      // Number refuses fractions, so the scale is always a whole number from 1, even though it is
      // kept as a double.
      if (!value() || !Number(v, 1, 100000, n)) return Usage("--clock-scale needs a whole number from 1");
      limits.ClockScale = double(n);
    } else {
      return Usage("unknown argument '" + a + "'");
    }
  }
  // The last colon splits host from port, so a host containing colons survives: "::1:8620" gives
  // host "::1" and port 8620. Port 0 is allowed and means bind to any free port.
  const size_t colon = listen.rfind(':');
  const std::string host = listen.substr(0, colon);
  int64_t port = 0;
  if (host.empty() || !Number(listen.substr(colon + 1), 0, 65535, port)) return Usage("--listen needs ADDR:PORT");
  // rfind with position 0 matches only at the start, so this tests for either URL prefix.
  const bool postgres = db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
#ifndef YZ_HALL_POSTGRES
  // Without PostgreSQL support, a database URL is refused outright rather than opened as a SQLite
  // file with that name.
  if (postgres) return Usage("--db: this build keeps runs in SQLite only (libpq-dev was missing); give a file");
#endif

  // The default is the program folder's data, or the working folder's data when the program folder
  // cannot be found.
  if (data.empty()) {
    const std::filesystem::path home = plat::ProgramFolder();
    data = ((home.empty() ? std::filesystem::current_path() : home) / "data").string();
  }

  // The backend is a local installed before any world or image work. It is uninstalled last, after
  // WorldTeardown, so it outlives everything that uses it.
  plat::HeadlessBackend backend;
  plat::SetPlatform(&backend);
  RegisterEnemyMakers();
  WorldSetup();
  const std::filesystem::path dataPath = data;
  // Missing pictures do not stop the hall, because Picture gives empty bitmaps. The spot and the
  // status bar are left null in PlayBuffers when their pictures are empty.
  KLoadBitmap sheet1(Picture(dataPath, "MzChips1.bmp"), 32, 24), sheet2(Picture(dataPath, "MzChips2.bmp"), 32, 24);
  auto images = std::make_unique<TMzImageManager>(sheet1, sheet2);
  ImageManager = images.get();
  plat::Bitmap spot = Picture(dataPath, "spot.bmp");
  plat::Bitmap heart = Picture(dataPath, "heart.bmp"), timeFont = Picture(dataPath, "TimeFont.bmp");
  std::unique_ptr<MzStatusBar> statusBar;
  if (!heart.Empty() && !timeFont.Empty()) statusBar = std::make_unique<MzStatusBar>(heart, timeFont);
  // These buffers live for all of main, since Hall keeps the PlayBuffers by reference.
  TBitmap frame(512, 432), background(512, 432);
  FrameDamage damage;
  PlayBuffers buffers{&frame, &background, spot.Empty() ? nullptr : &spot, statusBar.get(), &damage};

  // The packs judged: the data folder's stages first (the default), then each --stages.
  std::vector<HallPack> packs;
  // A deque keeps each StagePack at a fixed address as more are added at the end. Each
  // HallPack::Pack points into it, and a vector could move them.
  std::deque<StagePack> opened;
  std::string why;
  {
    HallPack shipped;
    // With ActivePack null, GameChecksums reads the data folder's stages. For each --stages pack,
    // ActivePack is set only around the call, with an empty folder, and reset afterwards.
    ActivePack = nullptr;
    if (!GameChecksums(data, shipped.Checksums, why)) {
      std::cerr << "yuzumaru-hall: the data folder " << data << ": " << why << "\n";
      return kExitUnavailable;
    }
    // The pack's id comes from its checksums alone.
    shipped.Id = PackId(shipped.Checksums);
    shipped.Name = "Yuzumaru";
    packs.push_back(shipped);
  }
  for (const std::string& folder : stageFolders) {
    StagePack& pack = opened.emplace_back();
    // A stage pack that cannot be opened or checksummed is a usage error (64), whereas a broken
    // data folder gives 69.
    if (!OpenStagePack(folder, pack, why)) return Usage("--stages: " + why);
    HallPack p;
    p.Pack = &pack;
    p.Name = pack.Name;
    ActivePack = &pack;
    const bool ok = GameChecksums("", p.Checksums, why);
    ActivePack = nullptr;
    if (!ok) return Usage("--stages " + folder + ": " + why);
    p.Id = PackId(p.Checksums);
    packs.push_back(p);
  }

  std::unique_ptr<Store> store;
#ifdef YZ_HALL_POSTGRES
  if (postgres) store = OpenPgStore(db, why);
#endif
  // A PostgreSQL URL goes to OpenPgStore only in builds that have it; anything else is opened as a
  // SQLite file. A null store carries its reason in why.
  if (!postgres) store = OpenSqliteStore(db, why);
  if (!store) {
    std::cerr << "yuzumaru-hall: the database " << db << ": " << why << "\n";
    return kExitUnavailable;
  }

  // SIGTERM and SIGINT are taken by one thread that stops the server, so
  // that no request is cut inside the database's work; every thread made
  // from here on leaves them to it.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGTERM);
  sigaddset(&stopping, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);

  // packs is copied into Hall, but each Pack pointer still points into opened. That stays valid
  // because opened is declared earlier and so is destroyed after hall.
  Hall hall(*store, packs, data, buffers, limits);
  httplib::Server server;
  // A client keeps its connection and a thread while it sends; enough
  // threads that a crowd of clients waits on the judgement, not on a thread.
  server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
  hall.Route(server);
  hall.Start();
  int bound = int(port);
  // bind_to_any_port gives the port it chose, or a value at or below zero on failure, and that
  // failure is normalised to -1.
  if (port == 0) {
    bound = server.bind_to_any_port(host);
    if (bound <= 0) bound = -1;
  } else if (!server.bind_to_port(host, int(port))) {
    bound = -1;
  }
  if (bound < 0) {
    std::cerr << "yuzumaru-hall: cannot listen on " << listen << "\n";
    return kExitUnavailable;
  }
  // The file is written only once the socket is bound, and written atomically. A reader waiting
  // for it therefore never sees a partial port number.
  if (!portFile.empty()) {
    std::string error;
    if (!plat::WriteFileAtomic(portFile, std::to_string(bound) + "\n", error)) {
      std::cerr << "yuzumaru-hall: " << error << "\n";
      return kExitUnavailable;
    }
  }
  std::cerr << "yuzumaru-hall: listening on " << host << ":" << bound << ", runs in " << db << ", packs";
  for (const HallPack& p : packs) std::cerr << " " << p.Id;
  std::cerr << "\n";
  // SIGTERM and SIGINT are blocked in every thread, so this sigwait is their only taker. It
  // returns on the first one, and server.stop makes listen_after_bind return.
  std::thread([&server, stopping] {
    int signal = 0;
    sigwait(&stopping, &signal);
    server.stop();
  }).detach();
  server.listen_after_bind();
  // Stop runs before WorldTeardown because the judges replay on the world and must finish first.
  hall.Stop();
  WorldTeardown();
  // The global pointer is cleared before images, which owns the manager, is destroyed at the end
  // of main.
  ImageManager = nullptr;
  plat::SetPlatform(nullptr);
  return 0;
}
