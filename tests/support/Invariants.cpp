#include "support/Invariants.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include "characters/OfficeLady.h"
#include "stage/MzActorList.h"
#include "stage/MzStageMap.h"

namespace yztest {

namespace {

std::string Describe(const Actor* a) {
  std::ostringstream s;
  s << a->KindName() << "@(" << a->Column << "," << a->Row << ")[" << a->StateName() << "]";
  return s.str();
}

std::vector<Actor*> AllActors() {
  std::vector<Actor*> all;
  if (ActorList->Player) all.push_back(ActorList->Player.get());
  for (int i = 0; i < ActorList->Count; ++i)
    if (ActorList->Others[i]) all.push_back(ActorList->Others[i].get());
  return all;
}

bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool IsMoving(const Actor* a) {
  const char* s = a->StateName();
  return Is(s, "Walk") || Is(s, "Rush");
}

bool IsPlayer(const Actor* a) { return a == ActorList->Player.get(); }

// States in which the pixels travel from the cell behind to the cell.
bool MovesBetweenCells(const Actor* a) {
  const char* s = a->StateName();
  if (IsPlayer(a)) return Is(s, "Walk") || Is(s, "Dash") || Is(s, "Glide");
  return Is(s, "Walk") || Is(s, "Rush") || Is(s, "Carried");
}

// Empty when the pixels fit the state: on the way from the cell behind
// (along the facing) to the cell while moving, exactly on the cell while
// still.
std::string PixelsAgainstCell(const Actor* a) {
  if (IsPlayer(a) && ActorList->Player->Life <= 0) return "";  // she dies where the hit found her
  const int32_t dx = a->PixelX - a->Column * CellWidth;
  const int32_t dy = a->PixelY - a->Row * CellHeight;
  std::ostringstream s;
  s << "pixels (" << a->PixelX << "," << a->PixelY << ") ";
  if (!MovesBetweenCells(a)) {
    if (dx == 0 && dy == 0) return "";
    s << "off its cell while it stands still";
    return s.str();
  }
  const GridPoint back = CellStep[Reversed(a->Facing)];
  const bool onLine = back.x != 0 ? dy == 0 && dx * back.x >= 0 && dx * back.x <= CellWidth
                                  : dx == 0 && dy * back.y >= 0 && dy * back.y <= CellHeight;
  if (onLine) return "";
  s << "not between its cell and the cell behind it";
  return s.str();
}

// Empty when the enemy's picture is one its state shows.
std::string PictureAgainstState(const Actor* a) {
  if (IsPlayer(a)) return "";
  const char* kind = a->KindName();
  const char* state = a->StateName();
  const int32_t f = a->Frame;
  // The ghost's ordinary pictures come twice, 16 higher while its fire is
  // ready; the base's placing shows the lower set, so the set says nothing
  // about the state.
  const bool ghost = Is(kind, "GhostMan");
  const int32_t plain = ghost && f >= 16 && f < 32 ? f - 16 : f;
  const bool standing = plain >= 0 && plain < 16 && plain % 4 == 0;
  auto within = [&](int32_t lo, int32_t hi) { return f >= lo && f <= hi; };
  bool fits = true;
  int32_t top = -1;  // the last picture of a state that counts its pictures up
  if (Is(state, "Wait") || Is(state, "Decide") || Is(state, "TurnPause") || Is(state, "LookAround") ||
      Is(state, "Dizzy") || Is(state, "Stand")) {
    // A finished cast leaves its last picture up until the ghost next moves;
    // a bump leaves the picture it found until the spin's first turn.
    fits = standing || (ghost && f == 39) || (Is(state, "Dizzy") && a->Step < 2);
  } else if (Is(state, "Walk")) {
    fits = plain >= 0 && plain < 16 && plain / 4 == a->Facing;
  } else if (Is(state, "Rush")) {
    fits = within(16, 31) && (f - 16) / 4 == a->Facing;
  } else if (Is(state, "CastFire")) {
    fits = within(32, 38), top = 38;
  } else if (Is(state, "GuardRaise")) {
    fits = within(16, 22), top = 22;
  } else if (Is(state, "GuardHold")) {
    fits = within(22, 28), top = 28;
  } else if (Is(state, "RushWindUp")) {
    fits = within(32, 35), top = 35;
  }
  // Carried is not looked at: a catch keeps the picture it found until the
  // first move ahead of the pusher.
  if (fits) return "";
  // The classic knock-back against a wall: the state goes on from the
  // standing picture.
  if (top >= 0 && f >= 0 && f <= top && !StageMap->Passable(a->CellBehind())) return "";
  std::ostringstream s;
  s << "picture " << f << " does not belong to its state";
  return s.str();
}

}  // namespace

std::vector<std::string> CheckWorldInvariants() {
  std::vector<std::string> problems;
  const std::vector<Actor*> all = AllActors();
  const std::set<const Actor*> known(all.begin(), all.end());
  auto complain = [&](const Actor* a, const std::string& what) { problems.push_back(Describe(a) + ": " + what); };

  for (Actor* a : all) {
    if (a->Front && !known.count(a->Front)) complain(a, "Front is not an actor of the list");
    if (a->Rear && !known.count(a->Rear)) complain(a, "Rear is not an actor of the list");
    if (a->Front && a->Front->Rear != a) complain(a, "its Front's Rear is not itself");
    if (a->Rear && a->Rear->Front != a) complain(a, "its Rear's Front is not itself");
    if (!OnGrid(a->Column, a->Row)) complain(a, "cell off the grid");
  }

  std::set<const Actor*> placed;
  for (int c = 0; c < GridSize; ++c) {
    for (int r = 0; r < GridSize; ++r) {
      Actor* o = ActorMap->Occupants[c][r];
      if (!o) continue;
      std::ostringstream where;
      where << "place (" << c << "," << r << ")";
      if (!known.count(o)) {
        problems.push_back(where.str() + " holds an actor that is not in the list");
        continue;
      }
      if (o == ActorList->Player.get()) complain(o, where.str() + " holds the player");
      if (o->Column != c || o->Row != r) complain(o, where.str() + " holds it, but it stands elsewhere");
      if (!placed.insert(o).second) complain(o, "holds two places");
      if (!o->Free) complain(o, "is held in a chain but holds a place");
    }
  }

  for (Actor* a : all) {
    if (a == ActorList->Player.get()) continue;
    if (a->Free && ActorMap->At(a->Column, a->Row) != a) complain(a, "is lost: the map does not name it at its cell");
    if (IsMoving(a) && ActorMap->At(a->Column, a->Row) != a)
      complain(a, "moves into a cell whose place it does not hold");
    const std::string picture = PictureAgainstState(a);
    if (!picture.empty()) complain(a, picture);
    if (std::abs(a->PixelX - a->Column * CellWidth) > CellWidth ||
        std::abs(a->PixelY - a->Row * CellHeight) > CellHeight) {
      std::ostringstream s;
      s << "pixels (" << a->PixelX << "," << a->PixelY << ") more than a cell away";
      complain(a, s.str());
    }
  }

  for (Actor* a : all) {
    const std::string pixels = PixelsAgainstCell(a);
    if (!pixels.empty()) complain(a, pixels);
  }
  if (OfficeLady* p = ActorList->Player.get()) {
    if (p->Life <= 0 && !p->InState(&OfficeLady::DeathSpin) && !p->InState(&OfficeLady::Collapse))
      complain(p, "has no hearts left but is neither spinning nor collapsing");
  }

  // The moving chain: from the Dasher forward, each member held (not Free).
  std::set<const Actor*> chain;
  if (Actor* d = ActorList->Dasher) {
    if (!known.count(d)) {
      problems.push_back("the Dasher is not an actor of the list");
    } else {
      if (d->Rear) complain(d, "is the Dasher but something pushes it");
      if (d == ActorList->Player.get() && ActorList->Player->Life > 0 && std::strcmp(d->StateName(), "Dash") != 0)
        complain(d, "is the Dasher but does not dash");
      if (d != ActorList->Player.get() && d->Free) complain(d, "is the Dasher but is not carried");
      for (const Actor* m = d; m && chain.insert(m).second; m = m->Front)
        if (m != d && m->Free) complain(m, "is in the moving chain but Free");
    }
  }
  for (Actor* a : all) {
    const bool carried = !a->Free || std::strcmp(a->StateName(), "Carried") == 0;
    if (carried && !chain.count(a)) complain(a, "is carried, but by no chain that a Dasher drives");
  }
  return problems;
}

std::vector<std::string> WorldWatch::Check() {
  std::vector<std::string> problems = CheckWorldInvariants();
  if (ActorList->Player && ActorList->Player->Life <= 0 && ActorList->Outcome == OutcomePlaying) {
    if (++dying_ > DyingTicks)
      problems.push_back(Describe(ActorList->Player.get()) + ": her last heart went " + std::to_string(dying_) +
                         " ticks ago, and the stage is still not lost");
  } else {
    dying_ = 0;
  }
  // While she dies the world stands still around her, chains and all, until
  // the stage ends: that is not time spent sharing a cell.
  if (ActorList->Player && ActorList->Player->Life <= 0) return problems;
  std::vector<Actor*> enemies;
  for (int i = 0; i < ActorList->Count; ++i)
    if (ActorList->Others[i]) enemies.push_back(ActorList->Others[i].get());
  std::map<std::pair<const Actor*, const Actor*>, int> now;
  for (size_t i = 0; i < enemies.size(); ++i) {
    for (size_t j = i + 1; j < enemies.size(); ++j) {
      if (enemies[i]->Cell() != enemies[j]->Cell()) continue;
      const auto key = std::make_pair(enemies[i], enemies[j]);
      const int ticks = (sharing_.count(key) ? sharing_[key] : 0) + 1;
      now[key] = ticks;
      if (ticks > LongestMoveTicks)
        problems.push_back(Describe(enemies[i]) + " and " + Describe(enemies[j]) + " share a cell for " +
                           std::to_string(ticks) + " ticks");
    }
  }
  sharing_.swap(now);
  return problems;
}

std::vector<std::string> ActorsNotRun() {
  std::vector<std::string> problems;
  for (const Actor* a : AllActors())
    if (!a->Updated) problems.push_back(Describe(a) + ": was not run, nor drawn, in this tick");
  return problems;
}

}  // namespace yztest
