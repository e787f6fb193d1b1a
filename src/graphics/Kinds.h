// The table of kinds: one row for every kind of thing a stage holds. Its
// code in the stage file, its name (the stage tool's text, traces, the
// picture sources), where its pictures lie on the chip sheets, and for a
// character what it is worth in a crushed chain and how to make one. The
// stage reader, the image manager, the stage tool, the asset generator and
// the tests all read these rows: a new kind starts with a row here.
#pragma once
#include <cstdint>

class Actor;
class TMzImageList;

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

// Each enemy kind's maker, defined beside its class.
using MakeActor = Actor* (*)(TMzImageList* images);
Actor* MakeGhostMan(TMzImageList* images);
Actor* MakeBoss(TMzImageList* images);
Actor* MakeMachoMan(TMzImageList* images);
Actor* MakeOtubone(TMzImageList* images);
Actor* MakeOfficeWorker(TMzImageList* images);
Actor* MakeLassBoss(TMzImageList* images);
Actor* MakeDummyDoll(TMzImageList* images);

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
  MakeActor Make;  // enemies only
};

// clang-format off
inline constexpr KindRow Kinds[] = {
  // code                    name            group              sheet band pictures crush make
  {KindCode::OfficeLady,   "OfficeLady",   KindGroup::Player, 1,  0, 64, 0, nullptr},
  {KindCode::GhostMan,     "GhostMan",     KindGroup::Enemy,  1,  5, 40, 2, MakeGhostMan},
  {KindCode::Boss,         "Boss",         KindGroup::Enemy,  1,  4, 16, 3, MakeBoss},
  {KindCode::MachoMan,     "MachoMan",     KindGroup::Enemy,  1,  8, 29, 4, MakeMachoMan},
  {KindCode::Otubone,      "Otubone",      KindGroup::Enemy,  1, 10, 36, 4, MakeOtubone},
  {KindCode::OfficeWorker, "OfficeWorker", KindGroup::Enemy,  1, 14, 16, 2, MakeOfficeWorker},
  {KindCode::LassBoss,     "LassBoss",     KindGroup::Enemy,  1, 15, 16, 3, MakeLassBoss},
  {KindCode::DummyDoll,    "DummyDoll",    KindGroup::Enemy,  1, 13, 16, 2, MakeDummyDoll},
  {KindCode::Floor,        "Floor",        KindGroup::Cell,   2,  0,  8, 0, nullptr},
  {KindCode::Obstacle,     "Obstacle",     KindGroup::Cell,   2,  1, 48, 0, nullptr},
  {KindCode::FireBall,     "FireBall",     KindGroup::Cast,   2,  7,  4, 0, nullptr},
  {KindCode::Shortcake,    "Shortcake",    KindGroup::Item,   2,  8, 16, 0, nullptr},
  {KindCode::Tyaki,        "Tyaki",        KindGroup::Item,   2,  4, 12, 0, nullptr},
  {KindCode::Yunomi,       "Yunomi",       KindGroup::Item,   2,  5,  4, 0, nullptr},
  {KindCode::Paper,        "Paper",        KindGroup::Item,   2, 13,  4, 0, nullptr},
  {KindCode::ScoreItem,    "ScoreItem",    KindGroup::Item,   2,  6, 16, 0, nullptr},
};
// clang-format on

constexpr int KindCount = int(sizeof Kinds / sizeof Kinds[0]);

// The row of a code, or none.
constexpr const KindRow* FindKind(uint8_t code) {
  for (const KindRow& k : Kinds)
    if (k.Code == code) return &k;
  return nullptr;
}
// The row of a code the table holds; a compile-time error otherwise.
consteval const KindRow& KindOf(uint8_t code) { return *FindKind(code); }
// Its place in the table (the image manager's list for it), or -1.
constexpr int KindIndex(uint8_t code) {
  const KindRow* k = FindKind(code);
  return k ? int(k - Kinds) : -1;
}
