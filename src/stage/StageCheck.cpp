/*
 * Checks a parsed stage against the rules a playable stage must keep, returning errors and
 * warnings in the order they were found. CheckStage builds a Checker, and its Run walks the cells,
 * then the items, then the characters, then whether the stage can be cleared. Items and Actors
 * record where the papers, the Shortcake, the Tyaki, the Yunomi and the player are, and Playable
 * reads those positions, so that order must stay. Findings tied to one place carry its column and
 * row, and FormatFinding and HasErrors read the list afterwards.
 */
#include "stage/StageCheck.h"

#include <cstdio>
#include <deque>
#include <map>

namespace stagetool {

namespace {

// Steps right, down, left and up in column and row; Playable adds one to walk ahead and subtracts
// it to look behind.
constexpr int StepX[4] = {1, 0, -1, 0};
constexpr int StepY[4] = {0, 1, 0, -1};

bool OnGrid(int c, int r) { return c >= 0 && r >= 0 && c < Grid && r < Grid; }
bool OnRing(int c, int r) { return c == 0 || r == 0 || c == Grid - 1 || r == Grid - 1; }

// A kind's name when the table has one, else its byte in hex, so 42 reads as "0x2A"; eight bytes
// hold "0xFF" and the terminator.
std::string KindText(uint8_t k) {
  if (const char* n = KindName(k)) return n;
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", k);
  return buf;
}

bool IsEnemyKind(uint8_t k) {
  const KindRow* row = FindKind(k);
  return row && row->Group == KindGroup::Enemy;
}

class Checker {
 public:
  explicit Checker(const Stage& s) : s_(s) {}

  std::vector<Finding> Run() {
    // The leftover bytes of an actor record that did not come out whole are reported with their
    // count, so a record with 3 of its 5 bytes says so.
    if (!s_.Tail.empty())
      Error("the last actor record is cut short (" + std::to_string(s_.Tail.size()) +
            " of 5 bytes): the game refuses the file");
    Cells();
    Items();
    Actors();
    Playable();
    return std::move(out_);
  }

 private:
  void Error(int c, int r, std::string m) { Add(Finding::Error, c, r, std::move(m)); }
  void Warning(int c, int r, std::string m) { Add(Finding::Warning, c, r, std::move(m)); }
  void Error(std::string m) { out_.push_back({Finding::Error, false, 0, 0, std::move(m)}); }
  void Warning(std::string m) { out_.push_back({Finding::Warning, false, 0, 0, std::move(m)}); }
  void Add(Finding::Level level, int c, int r, std::string m) { out_.push_back({level, true, c, r, std::move(m)}); }

  // The stage arrays are indexed [row][column], the reverse of the argument order; both tests are
  // false off the grid, so the neighbours of edge cells can be probed without a bounds check.
  bool IsFloor(int c, int r) const { return OnGrid(c, r) && s_.Cells[r][c].Kind == kind::Floor; }
  bool IsObstacle(int c, int r) const { return OnGrid(c, r) && s_.Cells[r][c].Kind == kind::Obstacle; }

  void Cells() {
    for (int r = 0; r < Grid; ++r) {
      for (int c = 0; c < Grid; ++c) {
        const Record& cell = s_.Cells[r][c];
        switch (cell.Kind) {
          case kind::None: Error(c, r, "no cell here: every place must hold a Floor or an Obstacle"); break;
          case kind::Floor:
            if (cell.Index >= FloorPictures)
              Error(c, r, "Floor picture " + std::to_string(cell.Index) + " is out of range (0 to 7)");
            break;
          case kind::Obstacle:
            if (cell.Index >= ObstaclePictures)
              Error(c, r, "Obstacle picture " + std::to_string(cell.Index) + " is out of range (0 to 47)");
            break;
          default:
            Error(c, r,
                  "cell kind " + KindText(cell.Kind) + " is not a Floor or an Obstacle: the game refuses the file");
            // An unknown kind skips the ring test below, so the cell gets one error and not two.
            continue;
        }
        // An empty place on the ring is reported here as well as by the case for an empty place
        // above, so it gets two errors.
        if (OnRing(c, r) && cell.Kind != kind::Obstacle)
          Error(c, r,
                "the wall ring must be all Obstacle, found " +
                    std::string(cell.Kind == kind::Floor ? "a Floor" : "no cell"));
      }
    }
  }

  void Items() {
    // Counts run across the whole grid: a second Shortcake or Yunomi is reported at its own cell,
    // while missing ones are reported after the scan without a cell.
    int shortcakes = 0, yunomi = 0;
    int tyaki[3] = {0, 0, 0};
    std::map<int, int> papers;
    for (int r = 0; r < Grid; ++r) {
      for (int c = 0; c < Grid; ++c) {
        const Record& item = s_.Items[r][c];
        if (item.Kind == kind::None) continue;
        switch (item.Kind) {
          case kind::Shortcake:
            if (++shortcakes > 1) Error(c, r, "a second Shortcake: the game refuses the file");
            if (item.Index > 3)
              Error(c, r, "Shortcake look " + std::to_string(item.Index) + " is out of range (0 to 3)");
            // With more than one Shortcake the last in row order is kept, and Playable checks only
            // that one.
            shortcake_ = {c, r};
            break;
          case kind::Tyaki:
            // The index is tested before it picks a counter, so tyaki[] is never read outside its
            // three slots; an out-of-range Tyaki still goes into specials_ and is checked for
            // reach.
            if (item.Index > 2) {
              Error(c, r, "Tyaki number " + std::to_string(item.Index) + " is out of range (0 to 2)");
            } else if (++tyaki[item.Index] > 1) {
              Error(c, r, "Tyaki number " + std::to_string(item.Index) + " appears twice: the game refuses the file");
            }
            specials_.push_back({c, r});
            break;
          case kind::Yunomi:
            if (++yunomi > 1) Error(c, r, "a second Yunomi: the game refuses the file");
            if (item.Index != 0) Warning(c, r, "the Yunomi's number is ignored; write 0");
            specials_.push_back({c, r});
            break;
          // Papers 0 to 3 are counted by number and a duplicate is only a warning; every Paper,
          // numbered in range or not, is listed for the reach check.
          case kind::Paper:
            if (item.Index > 3)
              Error(c, r, "Paper number " + std::to_string(item.Index) + " can never be taken (0 to 3)");
            else if (++papers[item.Index] > 1)
              Warning(c, r,
                      "Paper number " + std::to_string(item.Index) + " appears twice; only one of them can be taken");
            papersAt_.push_back({c, r});
            break;
          case kind::ScoreItem:
            if (item.Index > 3) Warning(c, r, "ScoreItem class " + std::to_string(item.Index) + " is taken as 3");
            break;
          // Unknown item kinds skip the ring check, as unknown cell kinds do.
          default: Error(c, r, "item kind " + KindText(item.Kind) + " is unknown: the game refuses the file"); continue;
        }
        if (OnRing(c, r)) Error(c, r, "a " + KindText(item.Kind) + " on the wall ring: items must lie inside it");
      }
    }
    for (int n = 0; n < 3; ++n)
      if (tyaki[n] == 0) Error("Tyaki number " + std::to_string(n) + " is missing: the stage needs all three");
    if (yunomi == 0) Error("the Yunomi is missing: the stage needs one");
    // Papers clear the stage only when all four numbers 0 to 3 appear; each missing number is a
    // warning, and only the lack of both ways to clear is an error.
    bool papersWay = true;
    for (int n = 0; n < 4; ++n) {
      if (papers.count(n) == 0) {
        papersWay = false;
        Warning("Paper number " + std::to_string(n) + " is missing: the papers cannot clear this stage");
      }
    }
    if (shortcakes == 0) Warning("no Shortcake: the Tyaki and the Yunomi never show");
    if (!papersWay && shortcakes == 0) Error("neither the papers nor the Shortcake can clear this stage");
  }

  void Actors() {
    int players = 0, others = 0;
    std::map<std::pair<int, int>, size_t> taken;
    for (size_t i = 0; i < s_.Actors.size(); ++i) {
      const ActorRecord& a = s_.Actors[i];
      int c = a.Column, r = a.Row;
      std::string who = "character " + std::to_string(i + 1) + " (" + KindText(a.Kind) + ")";
      // Only the first OfficeLady is kept as the start for Playable; each enemy past MaxEnemies is
      // reported, and any other kind ends its checks at once.
      if (a.Kind == kind::OfficeLady) {
        if (++players > 1) Error(c, r, who + ": a second player: the game refuses the file");
        else player_ = {c, r};
      } else if (IsEnemyKind(a.Kind)) {
        if (++others > MaxEnemies)
          Error(c, r, who + ": more than " + std::to_string(MaxEnemies) + " enemies: the game refuses the file");
      } else {
        Error(c, r, who + ": not a character kind: the game refuses the file");
        continue;
      }
      if (a.Facing > 3)
        Error(c, r, who + ": facing " + std::to_string(a.Facing) + " is not 0 to 3: the game refuses the file");
      // An off-grid character stops here, so it gets this error alone and not the ring, floor or
      // shared-cell ones.
      if (!OnGrid(c, r)) {
        Error(c, r, who + ": outside the 16 x 16 grid");
        continue;
      }
      if (OnRing(c, r)) Error(c, r, who + ": on the wall ring: characters must stand inside it");
      else if (!IsFloor(c, r)) Error(c, r, who + ": stands on a cell that is not Floor");
      // The map remembers the first character at each cell; a later one at the same cell names
      // that first one, numbered from 1 as in the messages.
      auto [it, fresh] = taken.emplace(std::make_pair(c, r), i);
      if (!fresh)
        Error(c, r,
              who + ": shares the cell with character " + std::to_string(it->second + 1) + " (" +
                  KindText(s_.Actors[it->second].Kind) + ")");
    }
    // A second player was already reported above, so only the lack of one is left to check.
    if (players == 0) Error("no player: the stage needs exactly one OfficeLady");
  }

  void Playable() {
    // No reach is checked when there is no player or she stands off Floor, since those cases
    // already have their errors.
    if (player_.first < 0 || !IsFloor(player_.first, player_.second)) return;
    // Breadth-first flood over Floor cells in four directions from the player; seen is
    // [row][column] like the stage arrays.
    bool seen[Grid][Grid] = {};
    std::deque<std::pair<int, int>> queue{player_};
    seen[player_.second][player_.first] = true;
    bool pushOff = false;
    while (!queue.empty()) {
      auto [c, r] = queue.front();
      queue.pop_front();
      for (int d = 0; d < 4; ++d) {
        // A wall at her back and open floor ahead: she can dash from here.
        if (IsObstacle(c - StepX[d], r - StepY[d]) && IsFloor(c + StepX[d], r + StepY[d])) pushOff = true;
        int nc = c + StepX[d], nr = r + StepY[d];
        if (IsFloor(nc, nr) && !seen[nr][nc]) {
          seen[nr][nc] = true;
          queue.push_back({nc, nr});
        }
      }
    }
    // An item counts as reached only if its own cell was flooded, so an item lying on an Obstacle
    // is reported as out of reach.
    auto reach = [&](const std::pair<int, int>& at, const std::string& what) {
      if (!OnGrid(at.first, at.second) || !seen[at.second][at.first])
        Error(at.first, at.second, "the " + what + " cannot be reached by walking from the player's start");
    };
    for (const auto& p : papersAt_) reach(p, "Paper " + std::to_string(s_.Items[p.second][p.first].Index));
    if (shortcake_.first >= 0) reach(shortcake_, "Shortcake");
    for (const auto& p : specials_) reach(p, KindText(s_.Items[p.second][p.first].Kind));
    if (!pushOff)
      Error("the player can reach no cell with an Obstacle at her back and open floor ahead: she can never dash");
  }

  const Stage& s_;
  std::vector<Finding> out_;
  std::pair<int, int> player_{-1, -1};
  std::pair<int, int> shortcake_{-1, -1};
  std::vector<std::pair<int, int>> papersAt_;
  std::vector<std::pair<int, int>> specials_;
};

}  // namespace

// A fresh Checker for each call, so no positions or findings carry over from one stage to the
// next.
std::vector<Finding> CheckStage(const Stage& stage) { return Checker(stage).Run(); }

std::string FormatFinding(const Finding& f) {
  std::string s = f.level == Finding::Error ? "error: " : "warning: ";
  // The place appears only for findings tied to a cell, as "column 3, row 7: ".
  if (f.AtCell) s += "column " + std::to_string(f.Column) + ", row " + std::to_string(f.Row) + ": ";
  return s + f.Message;
}

// Warnings never make a stage fail; one error anywhere does.
bool HasErrors(const std::vector<Finding>& findings) {
  for (const Finding& f : findings)
    if (f.level == Finding::Error) return true;
  return false;
}

}  // namespace stagetool
