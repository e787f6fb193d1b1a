// Checks of the world's bookkeeping that must hold between any two ticks,
// for tests that drive the game for a long time.
#pragma once
#include <string>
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
//   one cell of it.
std::vector<std::string> CheckWorldInvariants();

// After a tick in which the whole world ran (not a dying tick): the actors
// of the list that did not run, and so were not drawn, in that tick.
std::vector<std::string> ActorsNotRun();

}  // namespace yztest
