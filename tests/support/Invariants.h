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
// - an enemy carried in a chain (one with a Rear) holds no place;
// - an enemy in a walking or rushing state holds the place of its own cell,
//   so no other enemy has walked in on it;
// - every actor's cell is on the grid, and every enemy's pixels lie within
//   one cell of it.
std::vector<std::string> CheckWorldInvariants();

// Enemies of the list that hold no ActorMap place and that no chain
// carries: left behind when two actors were pushed onto one cell.
std::vector<Actor*> StrandedEnemies();

}  // namespace yztest
