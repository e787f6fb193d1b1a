// The table of kinds: one row for every kind of thing a stage holds. Its
// code in the stage file, its name (the stage tool's text, traces, the
// picture sources), where its pictures lie on the chip sheets, and for a
// character what it is worth in a crushed chain, and for an enemy what it
// does and the numbers it does it with. The stage reader, the actor list,
// the image manager, the stage tool, the asset generator and the tests all
// read these rows: a new kind starts with a row here.
#pragma once
#include <cstddef>
#include <cstdint>

namespace KindCode {
constexpr uint8_t None = 0x00;  // an empty record
constexpr uint8_t OfficeLady = 0x01;
constexpr uint8_t GhostMan = 0x10;
constexpr uint8_t Boss = 0x11;
constexpr uint8_t MachoMan = 0x12;
constexpr uint8_t Otubone = 0x13;
constexpr uint8_t OfficeWorker = 0x14;
constexpr uint8_t LassBoss = 0x15;
constexpr uint8_t DummyDoll = 0x7F;
constexpr uint8_t Floor = 0x80;
constexpr uint8_t Obstacle = 0x90;
constexpr uint8_t FireBall = 0xA0;
constexpr uint8_t Shortcake = 0xC0;
constexpr uint8_t Tyaki = 0xC1;
constexpr uint8_t Yunomi = 0xC2;
constexpr uint8_t Paper = 0xD0;
constexpr uint8_t ScoreItem = 0xE0;
}  // namespace KindCode

enum class KindGroup : uint8_t {
  Player,  // the one the keys move
  Enemy,   // the other characters of the actor section
  Cell,    // the stage map: floors and obstacles
  Item,    // the item section
  Cast,    // made during play, never read from a stage file
};

// Enemies a stage holds besides the player: the actor list has room for so
// many, the reader refuses a stage with more, and the checker and the editor
// say so.
constexpr int MaxEnemies = 16;

// What a kind of enemy does: one class of the enemies' layer each, which
// makes every kind whose row names it (RegisterEnemyMakers).
enum class Behaviour : uint8_t {
  None,  // not an enemy
  OfficeWorker,
  GhostMan,
  Boss,
  MachoMan,
  Otubone,
  DummyDoll,
};
constexpr int BehaviourCount = int(Behaviour::DummyDoll) + 1;

// One tick of a cell move in pixels: (Across, 0) east, (0, Down) south,
// and the opposite west and north.
struct WalkStep {
  int8_t Across;
  int8_t Down;
};

// The numbers in which kinds of the same behaviour differ.
struct EnemyNumbers {
  int32_t DizzyTicks = 0;  // a multiple of eight: the spin ends facing as it began
  // The ticks of a cell move, one step each (none for a kind that never walks).
  const WalkStep* Walk = nullptr;
  int32_t WalkTicks = 0;
  // A patroller heads home once this many cells (grid distance) from it.
  int32_t StrayFrom = 0;
  // A chaser draws a chase run when r mod 10 is at least ChaseFrom, and a
  // wander run of WanderBase + r mod 4 decisions otherwise.
  int32_t ChaseFrom = 0;
  int32_t WanderBase = 0;
};

// The walks: (3, 2), with (3, 3) at ticks 3 and 7 and (2, 2) at the last.
inline constexpr WalkStep PatrolWalk[11] = {{3, 2}, {3, 2}, {3, 2}, {3, 3}, {3, 2}, {3, 2},
                                            {3, 2}, {3, 3}, {3, 2}, {3, 2}, {2, 2}};
// 4 and 3 across in turn; 2 down at ticks 1, 4 and 7, else 3.
inline constexpr WalkStep BossWalk[9] = {{4, 3}, {3, 2}, {4, 3}, {3, 3}, {4, 2}, {3, 3}, {4, 3}, {3, 2}, {4, 3}};
// 2 and 3 across in turn; 1 down at ticks 4 and 9, else 2.
inline constexpr WalkStep MachoWalk[13] = {{2, 2}, {3, 2}, {2, 2}, {3, 2}, {2, 1}, {3, 2}, {2, 2},
                                           {3, 2}, {2, 2}, {3, 1}, {2, 2}, {3, 2}, {2, 2}};
// The player's own pace: 4 across and 3 down on every tick.
inline constexpr WalkStep StrideWalk[8] = {{4, 3}, {4, 3}, {4, 3}, {4, 3}, {4, 3}, {4, 3}, {4, 3}, {4, 3}};

template <size_t N>
constexpr EnemyNumbers Walks(const WalkStep (&walk)[N], int32_t dizzyTicks) {
  EnemyNumbers n;
  n.DizzyTicks = dizzyTicks;
  n.Walk = walk;
  n.WalkTicks = int32_t(N);
  return n;
}
constexpr EnemyNumbers Patrols(EnemyNumbers n, int32_t strayFrom) {
  n.StrayFrom = strayFrom;
  return n;
}
constexpr EnemyNumbers Chases(EnemyNumbers n, int32_t chaseFrom, int32_t wanderBase) {
  n.ChaseFrom = chaseFrom;
  n.WanderBase = wanderBase;
  return n;
}
constexpr EnemyNumbers Stands(int32_t dizzyTicks) {
  EnemyNumbers n;
  n.DizzyTicks = dizzyTicks;
  return n;
}

struct KindRow {
  uint8_t Code;
  const char* Name;
  KindGroup Group;
  // Pictures: cut from chip sheet Sheet (1 or 2), Pictures of them from band
  // Band on, column by column, running on into the next band.
  uint8_t Sheet;
  uint8_t Band;
  uint8_t Pictures;
  // Spawn points a crushed chain gains for each of this kind in it.
  uint8_t Crush;
  // Enemies only: what it does, and with which numbers.
  Behaviour Does = Behaviour::None;
  EnemyNumbers Numbers = {};
};

// clang-format off
inline constexpr KindRow Kinds[] = {
  // code                    name            group              sheet band pictures crush
  //   behaviour               numbers
  {KindCode::OfficeLady,   "OfficeLady",   KindGroup::Player, 1,  0, 64, 0},
  {KindCode::GhostMan,     "GhostMan",     KindGroup::Enemy,  1,  5, 40, 2,
     Behaviour::GhostMan,     Patrols(Walks(PatrolWalk, 64), 10)},
  {KindCode::Boss,         "Boss",         KindGroup::Enemy,  1,  4, 16, 3,
     Behaviour::Boss,         Chases(Walks(BossWalk, 80), 3, 8)},
  {KindCode::MachoMan,     "MachoMan",     KindGroup::Enemy,  1,  8, 29, 4,
     Behaviour::MachoMan,     Walks(MachoWalk, 56)},
  {KindCode::Otubone,      "Otubone",      KindGroup::Enemy,  1, 10, 36, 4,
     Behaviour::Otubone,      Walks(StrideWalk, 64)},
  {KindCode::OfficeWorker, "OfficeWorker", KindGroup::Enemy,  1, 14, 16, 2,
     Behaviour::OfficeWorker, Patrols(Walks(PatrolWalk, 80), 8)},
  {KindCode::LassBoss,     "LassBoss",     KindGroup::Enemy,  1, 15, 16, 3,
     Behaviour::Boss,         Chases(Walks(BossWalk, 72), 4, 6)},
  {KindCode::DummyDoll,    "DummyDoll",    KindGroup::Enemy,  1, 13, 16, 2,
     Behaviour::DummyDoll,    Stands(32)},
  {KindCode::Floor,        "Floor",        KindGroup::Cell,   2,  0,  8, 0},
  {KindCode::Obstacle,     "Obstacle",     KindGroup::Cell,   2,  1, 48, 0},
  {KindCode::FireBall,     "FireBall",     KindGroup::Cast,   2,  7,  4, 0},
  {KindCode::Shortcake,    "Shortcake",    KindGroup::Item,   2,  8, 16, 0},
  {KindCode::Tyaki,        "Tyaki",        KindGroup::Item,   2,  4, 12, 0},
  {KindCode::Yunomi,       "Yunomi",       KindGroup::Item,   2,  5,  4, 0},
  {KindCode::Paper,        "Paper",        KindGroup::Item,   2, 13,  4, 0},
  {KindCode::ScoreItem,    "ScoreItem",    KindGroup::Item,   2,  6, 16, 0},
};
// clang-format on

constexpr int KindCount = int(sizeof Kinds / sizeof Kinds[0]);

// The row of a code, or none.
constexpr const KindRow* FindKind(uint8_t code) {
  for (const KindRow& k : Kinds)
    if (k.Code == code) return &k;
  return nullptr;
}
// The first code from `from` on that no row uses (0 if none is left): the
// next code free for a new kind, or a kind no stage may name.
constexpr bool CodeUsed(uint8_t code) {
  for (const KindRow& k : Kinds)
    if (k.Code == code) return true;
  return false;
}
constexpr uint8_t FirstFreeCode(uint8_t from) {
  for (int c = from; c < 0x100; ++c)
    if (!CodeUsed(uint8_t(c))) return uint8_t(c);
  return 0;
}
// The row of a code the table holds; a compile-time error otherwise.
consteval const KindRow& KindOf(uint8_t code) { return *FindKind(code); }
// Its place in the table (the image manager's list for it), or -1.
constexpr int KindIndex(uint8_t code) {
  const KindRow* k = FindKind(code);
  return k ? int(k - Kinds) : -1;
}

// A cell move of every walking kind ends exactly on the next cell, and every
// spin ends facing the way it began.
constexpr bool NumbersHold(const KindRow& k) {
  if (k.Group != KindGroup::Enemy) return k.Does == Behaviour::None;
  if (k.Does == Behaviour::None || k.Numbers.DizzyTicks <= 0 || k.Numbers.DizzyTicks % 8 != 0) return false;
  if (k.Numbers.WalkTicks == 0) return true;  // it never walks
  int across = 0, down = 0;
  for (int i = 0; i < k.Numbers.WalkTicks; ++i) {
    across += k.Numbers.Walk[i].Across;
    down += k.Numbers.Walk[i].Down;
  }
  return across == 32 && down == 24;
}
constexpr bool AllNumbersHold() {
  for (const KindRow& k : Kinds)
    if (!NumbersHold(k)) return false;
  return true;
}
static_assert(AllNumbersHold(), "a kind's walk or spin does not come out even");
