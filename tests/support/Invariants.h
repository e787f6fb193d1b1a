// Checks of the world's bookkeeping that must hold between any two ticks,
// for tests that drive the game for a long time.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

class Actor;

namespace yztest {

// Every problem found, in words; empty when the world is sound:
// - Front and Rear come in pairs and link actors of the list only;
// - every ActorMap place holds an enemy of the list standing at that very
//   place, and no enemy holds two places;
// - an enemy held in a chain (Free false) holds no place, and every other
//   enemy is the one the map names at its own cell: none is lost, left out
//   of the map where nothing would run or draw it again;
// - an enemy in a walking or rushing state holds the place of its own cell,
//   so no other enemy has walked in on it;
// - every actor's cell is on the grid, and every enemy's pixels lie within
//   one cell of it;
// - a moving actor (walking, rushing, carried, dashing, gliding) has its
//   pixels between its cell and the cell behind it along its facing, on the
//   line between the two; an actor standing still has them exactly on its
//   cell (a dying player is drawn wherever her last hit found her);
// - an enemy's picture belongs to its state: a standing picture while it
//   stands, waits, turns or spins, a walking picture of its facing while it
//   walks, the cast, guard and rush pictures in those states. A knock-back
//   against a wall leaves an enemy in its state under its standing picture
//   (the classic rule), so an enemy with a wall behind it is let count its
//   pictures up from there;
// - a player at no hearts is spinning or collapsing: nothing stands her up;
// - there is one moving chain at most, led from behind by the Dasher (the
//   player, or the carried actor she handed it on to), and every actor held
//   in a chain or in a carried state is a member of it: a carried actor that
//   no Dasher drives would hang in the air for the rest of the stage.
std::vector<std::string> CheckWorldInvariants();

// The invariants above, and one that takes more than a tick to see: two
// enemies on one cell for longer than the slowest move between two cells
// (a chain passing through a dizzy enemy shares its cell for a moment),
// counted while the world runs (not while the player dies and all else
// stands still); and a stage whose player has lost her last heart is lost
// within DyingTicks (her spin and collapse), never left running on.
// Check() once after every tick.
class WorldWatch {
 public:
  static constexpr int LongestMoveTicks = 16;
  // The spin lasts at most 64 ticks and the collapse 97.
  static constexpr int DyingTicks = 200;
  std::vector<std::string> Check();
  // A new stage: the enemies of the last one are gone.
  void Forget() {
    sharing_.clear();
    dying_ = 0;
  }

 private:
  std::map<std::pair<const Actor*, const Actor*>, int> sharing_;
  int dying_ = 0;
};

// After a tick in which the whole world ran (not a dying tick): the actors
// of the list that did not run, and so were not drawn, in that tick.
std::vector<std::string> ActorsNotRun();

}  // namespace yztest
