// yuzumaru-curve: how hard each stage is, told by two simple players over a
// range of seeds.
//
//   yuzumaru-curve [--seeds N] [--first S] [--way papers|cake|both]
//                  [--player careless|careful|both] [--horizon TICKS] STAGE.dat...
//
// The careless player walks the shortest way through the targets (the papers
// in order, or the Shortcake, the Tyaki nearest first and the Yunomi): no
// waiting, no dashing, enemies ignored. The careful player wants the same way,
// but before each move she plays it ahead on a copy of the world (a forked
// process), and when it would cost a heart she waits, steps aside or dashes
// instead, whichever the look-ahead says keeps her whole and gets furthest.
// Both play the game's own tick on the headless back-end; the enemies draw
// from the seeded random source, so a seed is one fixed game.
//
// Output: one table row a stage and way, with the clears out of the seeds.
// Exit status 0 after the runs, 2 when a stage cannot be read, 64 on bad
// arguments.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "characters/OfficeLady.h"
#include "enemies/EnemyMakers.h"
#include "graphics/KLoadBitmap.h"
#include "graphics/MzImageList.h"
#include "objects/Items.h"
#include "platform/Files.h"
#include "platform/headless/Headless.h"
#include "shell/KeyRules.h"
#include "shell/PlayTick.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"
#include "stage/StageLoad.h"

namespace {

constexpr int kExitRead = 2;
constexpr int kExitUsage = 64;
// A run that has not ended by then counts as not cleared (three minutes and
// twenty seconds of play).
constexpr int kRunTicks = 4000;

const char kUsage[] =
    "usage: yuzumaru-curve [--seeds N] [--first S] [--way papers|cake|both]\n"
    "                      [--player careless|careful|both] [--horizon TICKS] STAGE.dat...\n";

enum class Way { Papers, Cake };
enum class Kind { Careless, Careful };

// --- the stage's targets, read from the item section of the file ---------------

struct Targets {
  std::vector<GridPoint> papers;  // by order number
  bool hasCake = false;
  GridPoint cake{};
  std::vector<GridPoint> tyaki;
  GridPoint yunomi{};
};

bool ReadTargets(const std::string& path, Targets& t) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 1024) return false;
  std::array<GridPoint, 4> papers{};
  std::array<bool, 4> found{};
  for (int i = 0; i < 256; ++i) {
    uint8_t number = b[512 + 2 * i], kind = b[512 + 2 * i + 1];
    GridPoint p{i % 16, i / 16};
    if (kind == KindCode::Paper && number < 4) {
      papers[number] = p;
      found[number] = true;
    } else if (kind == KindCode::Shortcake) {
      t.hasCake = true;
      t.cake = p;
    } else if (kind == KindCode::Tyaki) {
      t.tyaki.push_back(p);
    } else if (kind == KindCode::Yunomi) {
      t.yunomi = p;
    }
  }
  for (int n = 0; n < 4 && found[n]; ++n) t.papers.push_back(papers[n]);
  return true;
}

// --- the world of one run --------------------------------------------------------

struct World {
  plat::HeadlessBackend backend;
  std::unique_ptr<TMzImageManager> images;
  // The frame is one pixel: nobody looks at it, and copying the whole
  // background every tick would cost more than the rules do.
  TBitmap frame{1, 1}, background{1, 1};
  PlayBuffers buffers{&frame, &background, nullptr, nullptr};
};

bool IsDoll(const Actor* a) { return a && std::strcmp(a->KindName(), "DummyDoll") == 0; }

// Floor, and no standing doll: dolls only move when dashed.
bool Walkable(GridPoint p) { return StageMap->Passable(p) && !IsDoll(ActorMap->At(p)); }

// Walking cells from `from` to `to`, or -1; `first` gets the first step's
// direction (-1 when already there).
int Distance(GridPoint from, GridPoint to, int* first = nullptr) {
  if (first) *first = -1;
  if (from == to) return 0;
  int dist[GridSize][GridSize];
  int dir0[GridSize][GridSize];
  for (auto& r : dist)
    for (int& d : r) d = -1;
  std::deque<GridPoint> q{from};
  dist[from.x][from.y] = 0;
  while (!q.empty()) {
    GridPoint c = q.front();
    q.pop_front();
    for (int d = 0; d < 4; ++d) {
      GridPoint n = c + CellStep[d];
      if (!OnGrid(n.x, n.y) || dist[n.x][n.y] >= 0) continue;
      // The target itself counts even under a doll: there is nothing else to do.
      if (!(n == to) && !Walkable(n)) continue;
      if (!StageMap->Passable(n)) continue;
      dist[n.x][n.y] = dist[c.x][c.y] + 1;
      dir0[n.x][n.y] = c == from ? d : dir0[c.x][c.y];
      if (n == to) {
        if (first) *first = dir0[n.x][n.y];
        return dist[n.x][n.y];
      }
      q.push_back(n);
    }
  }
  return -1;
}

class Run {
 public:
  Run(const Targets& t, Way way) : targets_(t), way_(way) {}

  // The cell she is heading for now, or false when there is none left.
  bool Target(GridPoint& out) const {
    if (way_ == Way::Papers) {
      if (Player->PapersTaken >= int(targets_.papers.size())) return false;
      out = targets_.papers[Player->PapersTaken];
      return true;
    }
    if (!targets_.hasCake) return false;
    if (!Taken(targets_.cake, "Shortcake")) {
      out = targets_.cake;
      return true;
    }
    const GridPoint here = Player->Cell();
    int best = -1;
    for (const GridPoint& p : targets_.tyaki) {
      if (Taken(p, "Tyaki")) continue;
      int d = Distance(here, p);
      if (d < 0) d = 999;
      if (best < 0 || d < best) {
        best = d;
        out = p;
      }
    }
    if (best >= 0) return true;
    out = targets_.yunomi;
    return true;
  }

  // Targets left, then cells to the next: smaller is further along.
  std::pair<int, int> Progress() const {
    GridPoint t;
    if (!Target(t)) return {0, 0};
    int left = 0;
    if (way_ == Way::Papers) {
      left = int(targets_.papers.size()) - Player->PapersTaken;
    } else {
      left = 1 + (Taken(targets_.cake, "Shortcake") ? 0 : 1);
      for (const GridPoint& p : targets_.tyaki) left += Taken(p, "Tyaki") ? 0 : 1;
    }
    int d = Distance(Player->Cell(), t);
    return {left, d < 0 ? 99 : d};
  }

 private:
  // A special item is gone once no slot holds it and its place shows none.
  bool Taken(GridPoint p, const char* kind) const {
    const Item* shown = ItemMap->At(p);
    if (shown && std::strcmp(shown->KindName(), kind) == 0) return false;
    if (std::strcmp(kind, "Shortcake") == 0) return ItemMap->ShortcakeSlot == nullptr;
    if (std::strcmp(kind, "Yunomi") == 0) return ItemMap->YunomiSlot == nullptr;
    for (const Item* slot : ItemMap->TyakiSlots)
      if (slot && slot->Column == p.x && slot->Row == p.y) return false;
    return true;
  }

  const Targets& targets_;
  Way way_;
};

// --- moves -----------------------------------------------------------------------

bool Idle() { return Player->InState(&OfficeLady::Idle); }
bool Over() { return ActorList->Outcome != OutcomePlaying || Player->Life <= 0; }

// One tick with these keys held.
void Tick(World& w, std::initializer_list<int> keys = {}) {
  w.backend.ReleaseAllKeys();
  for (int vk : keys) w.backend.SetKey(vk, true);
  PlayWorldTick(w.buffers);
}

// The key that turns her towards `dir`, or walks on when she faces it.
int KeyTowards(int dir) {
  if (dir == Player->Facing) return plat::VK_UP;
  return dir == TurnedLeft(Player->Facing) ? plat::VK_LEFT : plat::VK_RIGHT;
}

// The careless step of one tick: from Idle, the next key of the shortest way.
void WalkTick(World& w, const Run& run) {
  GridPoint t;
  int dir = -1;
  if (Idle() && run.Target(t)) Distance(Player->Cell(), t, &dir);
  if (dir < 0) {
    Tick(w);
  } else {
    Tick(w, {KeyTowards(dir)});
  }
}

// Ticks until Idle again (or the end), keys released.
void UntilIdle(World& w, int limit = 64) {
  for (int i = 0; i < limit && !Over() && !Idle(); ++i) Tick(w);
}

// --- the careful player's look-ahead -------------------------------------------

// What one try came to.
struct Outcome {
  bool hurt = false;
  int hurtAt = 0;  // ticks until the heart went
  bool cleared = false;
  int left = 99, cells = 99;
};

// The try's score: whole first, then cleared, then further along, then later hurt.
bool Better(const Outcome& a, const Outcome& b) {
  if (a.hurt != b.hurt) return !a.hurt;
  if (a.cleared != b.cleared) return a.cleared;
  if (a.left != b.left) return a.left < b.left;
  if (a.cells != b.cells) return a.cells < b.cells;
  return a.hurtAt > b.hurtAt;
}

enum class Move { Path, Wait, Step0, Step1, Step2, Step3, Dash };

// Plays `move` and then `walkOn` (the careless walk) or standing still until
// `horizon` ticks have passed since the move began, on a forked copy of the
// world; the parent's world is untouched.
Outcome LookAhead(World& w, const Run& run, Move move, bool walkOn, int horizon) {
  int pipefd[2];
  Outcome out;
  out.hurt = true;
  if (pipe(pipefd) != 0) return out;
  pid_t child = fork();
  if (child < 0) {
    close(pipefd[0]);
    close(pipefd[1]);
    return out;
  }
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(pipefd[0]);
    const int life = Player->Life;
    int ticks = 0;
    auto step = [&](std::initializer_list<int> keys) {
      Tick(w, keys);
      ticks += 1;
    };
    switch (move) {
      case Move::Path:
        WalkTick(w, run);
        ticks += 1;
        break;
      case Move::Wait:
        for (int i = 0; i < 4; ++i) step({});
        break;
      case Move::Step0:
      case Move::Step1:
      case Move::Step2:
      case Move::Step3: {
        // Turn until she faces the way, then one cell.
        const int dir = int(move) - int(Move::Step0);
        for (int i = 0; i < 3 && Player->Facing != dir && !Over(); ++i) {
          step({KeyTowards(dir)});
          while (!Over() && !Idle()) step({});
        }
        if (!Over() && Player->Facing == dir) step({plat::VK_UP});
        break;
      }
      case Move::Dash: {
        // Held long enough to carry whatever is ahead to the next wall.
        for (int i = 0; i < 12 && !Over(); ++i) step({plat::VK_Z});
        step({});
        break;
      }
    }
    while (ticks < horizon && !Over() && Player->Life == life) {
      if (walkOn) {
        WalkTick(w, run);
      } else {
        Tick(w);
      }
      ticks += 1;
    }
    Outcome r;
    r.hurt = Player->Life < life;
    r.hurtAt = ticks;
    r.cleared = ActorList->Outcome == OutcomeCleared;
    std::tie(r.left, r.cells) = run.Progress();
    if (write(pipefd[1], &r, sizeof r) != ssize_t(sizeof r)) _exit(1);
    _exit(0);  // no destructors, no leak report: this copy just ends
  }
  close(pipefd[1]);
  Outcome r;
  if (read(pipefd[0], &r, sizeof r) == ssize_t(sizeof r)) out = r;
  close(pipefd[0]);
  waitpid(child, nullptr, 0);
  return out;
}

// The better of walking on and standing still after the move.
Outcome Try(World& w, const Run& run, Move move, int horizon) {
  Outcome walk = LookAhead(w, run, move, true, horizon);
  if (!walk.hurt) return walk;
  Outcome stand = LookAhead(w, run, move, false, horizon);
  return Better(stand, walk) ? stand : walk;
}

// An enemy in her line ahead, with open floor up to it.
bool EnemyAhead() {
  GridPoint p = Player->Cell();
  for (int i = 0; i < 14; ++i) {
    p = p + CellStep[Player->Facing];
    if (!StageMap->Passable(p)) return false;
    if (ActorMap->At(p)) return true;
  }
  return false;
}

// Whether anything that hurts is near enough to matter within the look-ahead:
// a walking enemy within eight cells, a fire within three. Far from both she
// walks on without looking, which keeps the runs fast.
bool DangerNear() {
  const GridPoint here = Player->Cell();
  for (int32_t i = 0; i < ActorList->Count; ++i) {
    const Actor* a = ActorList->Others[i].get();
    if (IsDoll(a)) continue;
    if (std::abs(a->Column - here.x) + std::abs(a->Row - here.y) <= 8) return true;
  }
  for (int c = here.x - 3; c <= here.x + 3; ++c)
    for (int r = here.y - 3; r <= here.y + 3; ++r)
      if (const Item* it = ItemMap->At(c, r); it && std::strcmp(it->KindName(), "FireBall") == 0) return true;
  return false;
}

// One decision from Idle: the move that the look-ahead likes best.
void CarefulDecision(World& w, const Run& run, int horizon) {
  if (!DangerNear()) {
    WalkTick(w, run);
    return;
  }
  Outcome best = Try(w, run, Move::Path, horizon);
  Move chosen = Move::Path;
  if (best.hurt) {
    std::vector<Move> others{Move::Wait};
    for (int d = 0; d < 4; ++d)
      if (StageMap->Passable(Player->Cell() + CellStep[d])) others.push_back(Move(int(Move::Step0) + d));
    if (Player->PushOffTest() && EnemyAhead()) others.push_back(Move::Dash);
    for (Move m : others) {
      Outcome o = Try(w, run, m, horizon);
      if (Better(o, best)) {
        best = o;
        chosen = m;
      }
      if (!best.hurt && m == Move::Wait) break;  // waiting is enough
    }
  }
  // Play the chosen move for real, the same way the look-ahead did.
  switch (chosen) {
    case Move::Path: WalkTick(w, run); break;
    case Move::Wait:
      for (int i = 0; i < 4 && !Over(); ++i) Tick(w);
      break;
    case Move::Dash:
      for (int i = 0; i < 12 && !Over(); ++i) Tick(w, {plat::VK_Z});
      Tick(w);
      break;
    default: {
      const int dir = int(chosen) - int(Move::Step0);
      for (int i = 0; i < 3 && Player->Facing != dir && !Over(); ++i) {
        Tick(w, {KeyTowards(dir)});
        UntilIdle(w);
      }
      if (!Over() && Player->Facing == dir) Tick(w, {plat::VK_UP});
      break;
    }
  }
}

struct Result {
  bool read = false;  // the game's reader took the stage
  bool cleared = false;
  int ticks = 0;
  int life = 0;
};

// One whole run in a child process: the world is global, so each run gets a
// fresh one and the parent stays clean.
Result PlayOnce(const std::string& stage, const Targets& targets, Way way, Kind kind, uint64_t seed, int horizon) {
  int pipefd[2];
  Result out;
  if (pipe(pipefd) != 0) return out;
  std::fflush(nullptr);
  const pid_t parent = getpid();
  pid_t child = fork();
  if (child < 0) return out;
  if (child == 0) {
    // A run outlives no interrupted table: it ends with its parent.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    close(pipefd[0]);
    World w;
    plat::SetPlatform(&w.backend);
    RegisterEnemyMakers();
    WorldSetup();
    SeedRandom(seed);
    KLoadBitmap none1(plat::Bitmap(), 32, 24), none2(plat::Bitmap(), 32, 24);
    w.images = std::make_unique<TMzImageManager>(none1, none2);
    ImageManager = w.images.get();
    StageTicks = 0;
    plat::FileStream file(stage);
    ActorMap->Clear();
    Result r;
    if (file.IsOpen() && ReadStageStream(file, nullptr)) {
      file.Close();
      r.read = true;
      DrawStageBackground(w.background);
      Keys.Clear();
      ComposeFirstFrame(w.buffers);
      Run run(targets, way);
      while (!Over() && StageTicks < kRunTicks) {
        if (kind == Kind::Careful && Idle()) {
          CarefulDecision(w, run, horizon);
        } else {
          WalkTick(w, run);
        }
      }
      // The dying ticks run on to the end of the stage.
      while (ActorList->Outcome == OutcomePlaying && Player->Life <= 0 && StageTicks < kRunTicks + 200) Tick(w);
      r.cleared = ActorList->Outcome == OutcomeCleared;
      r.ticks = StageTicks;
      r.life = Player->Life;
    }
    if (write(pipefd[1], &r, sizeof r) != ssize_t(sizeof r)) _exit(1);
    _exit(0);
  }
  close(pipefd[1]);
  if (read(pipefd[0], &out, sizeof out) != ssize_t(sizeof out)) out = Result();
  close(pipefd[0]);
  waitpid(child, nullptr, 0);
  return out;
}

bool ParseNumber(const char* s, long max, long& out) {
  char* end = nullptr;
  out = std::strtol(s, &end, 10);
  return *s && !*end && out >= 0 && out <= max;
}

int Usage(const std::string& why) {
  std::cerr << "yuzumaru-curve: " << why << "\n" << kUsage;
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  long seeds = 20, first = 1, horizon = 40;
  std::vector<Way> ways{Way::Papers, Way::Cake};
  std::vector<Kind> kinds{Kind::Careless, Kind::Careful};
  std::vector<std::string> stages;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--seeds" || a == "--first" || a == "--horizon") {
      long n;
      if (!v || !ParseNumber(v, 100000, n)) return Usage(a + " needs a number");
      (a == "--seeds" ? seeds : a == "--first" ? first : horizon) = n;
      ++i;
    } else if (a == "--way") {
      std::string s = v ? v : "";
      if (s == "papers") ways = {Way::Papers};
      else if (s == "cake") ways = {Way::Cake};
      else if (s == "both") ways = {Way::Papers, Way::Cake};
      else return Usage("--way is papers, cake or both");
      ++i;
    } else if (a == "--player") {
      std::string s = v ? v : "";
      if (s == "careless") kinds = {Kind::Careless};
      else if (s == "careful") kinds = {Kind::Careful};
      else if (s == "both") kinds = {Kind::Careless, Kind::Careful};
      else return Usage("--player is careless, careful or both");
      ++i;
    } else if (!a.empty() && a[0] == '-') {
      return Usage("unknown argument '" + a + "'");
    } else {
      stages.push_back(a);
    }
  }
  if (stages.empty()) return Usage("no stage given");
  if (seeds < 1) return Usage("--seeds must be at least 1");

  std::cout << "| stage | way |";
  for (Kind k : kinds) std::cout << (k == Kind::Careless ? " careless |" : " careful |");
  std::cout << "\n|---|---|";
  for (size_t k = 0; k < kinds.size(); ++k) std::cout << "---|";
  std::cout << "\n" << std::flush;
  for (const std::string& stage : stages) {
    Targets targets;
    if (!ReadTargets(stage, targets)) {
      std::cerr << "yuzumaru-curve: cannot read " << stage << "\n";
      return kExitRead;
    }
    std::string name = stage.substr(stage.find_last_of('/') + 1);
    for (Way way : ways) {
      if ((way == Way::Papers && targets.papers.size() < 4) || (way == Way::Cake && !targets.hasCake)) continue;
      std::cout << "| " << name << " | " << (way == Way::Papers ? "papers" : "cake") << " |";
      for (Kind kind : kinds) {
        int cleared = 0;
        for (long s = first; s < first + seeds; ++s) {
          Result r = PlayOnce(stage, targets, way, kind, uint64_t(s), int(horizon));
          if (!r.read) {
            std::cerr << "\nyuzumaru-curve: the game cannot read " << stage << "\n";
            return kExitRead;
          }
          cleared += r.cleared ? 1 : 0;
        }
        std::cout << " " << cleared << "/" << seeds << " |" << std::flush;
      }
      std::cout << "\n" << std::flush;
    }
  }
  return 0;
}
