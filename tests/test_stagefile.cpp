// Reading whole stage files: the three sections, and the files the game
// refuses because play would otherwise look outside its grid.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "characters/OfficeLady.h"
#include "graphics/Kinds.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "stage/MzStageMap.h"
#include "stage/StageLoad.h"
#include "support/TestWorld.h"

using yztest::ActorSpec;
using yztest::ItemSpec;
using yztest::TestWorld;

namespace {

const std::vector<ItemSpec> kSpecials = {{KindCode::Tyaki, 0, 10, 10},
                                         {KindCode::Tyaki, 1, 11, 10},
                                         {KindCode::Tyaki, 2, 12, 10},
                                         {KindCode::Yunomi, 0, 13, 10}};

std::vector<uint8_t> Good(std::vector<ActorSpec> actors = {{KindCode::OfficeLady, 2, 2, 0},
                                                           {KindCode::DummyDoll, 5, 5, 1}},
                          std::vector<ItemSpec> items = kSpecials,
                          std::vector<std::string> cells = yztest::OpenFloor()) {
  return yztest::BuildStageBytes(cells, items, actors);
}

bool Read(const std::vector<uint8_t>& bytes, std::string* why = nullptr) {
  plat::MemoryStream s(bytes);
  return ReadStageStream(s, why);
}

}  // namespace

// A good file loads its player and one doll, and the three Tyaki and the Yunomi leave the item
// grid: the cell at column 10, row 10 is empty while Tyaki slot 0 is filled.
TEST(StageFile, GoodFileReadsAndHidesTheSpecials) {
  TestWorld w;
  std::string why;
  ASSERT_TRUE(Read(Good(), &why)) << why;
  ASSERT_NE(Player, nullptr);
  EXPECT_EQ(Player->Cell(), (GridPoint{2, 2}));
  EXPECT_EQ(ActorList->Count, 1);
  EXPECT_EQ(ActorMap->At(5, 5), ActorList->Others[0].get());
  EXPECT_EQ(ItemMap->At(10, 10), nullptr);
  EXPECT_NE(ItemMap->TyakiSlots[0], nullptr);
}

// Cell records are two bytes each, index byte then kind byte, sixteen to a row; byte 104 starts
// record 52, and 52 = 3 × 16 + 4, which is column 4, row 3.
TEST(StageFile, SectionDetails) {
  TestWorld w;
  auto bytes = Good({{KindCode::OfficeLady, 7, 7, 0}},
                    {{KindCode::ScoreItem, 9, 3, 3}, kSpecials[0], kSpecials[1], kSpecials[2], kSpecials[3]});
  bytes[104] = 0x05;  // record 52: column 4, row 3
  bytes[105] = KindCode::Floor;
  ASSERT_TRUE(Read(bytes));
  RootObject* cell = StageMap->At(4, 3);
  EXPECT_EQ(cell->Chip.Kind, KindCode::Floor);
  EXPECT_EQ(cell->Chip.Index, 5);
  EXPECT_EQ(ItemMap->At(3, 3)->Chip.Index, 3);
  EXPECT_EQ(Player->Cell(), (GridPoint{7, 7}));
  EXPECT_EQ(Player->Facing, 0);
  EXPECT_STREQ(Player->StateName(), "Idle");
}

// An empty actor section leaves exactly 1024 bytes, the cell and item sections. The section
// readers take it, but the full read applies the rules and names the missing player.
TEST(StageFile, SectionReadersAcceptAnEmptyActorSectionButTheLoadRefusesIt) {
  TestWorld w;
  auto bytes = Good({});
  ASSERT_EQ(bytes.size(), 1024u);
  EXPECT_TRUE(w.Load(bytes));  // the readers alone
  EXPECT_EQ(ActorList->Player, nullptr);
  std::string why;
  EXPECT_FALSE(Read(bytes, &why));
  EXPECT_EQ(why, "no player");
}

// Each case is refused by the section readers alone (w.Load) as well as by the full read. Each is
// caught while its bytes are read, before any rule check.
TEST(StageFile, ReaderRefusals) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  auto shortFile = Good({{KindCode::OfficeLady, 2, 2, 0}});
  // 1028 bytes keeps only the start of the one actor record, so the reader runs out partway
  // through that record.
  shortFile.resize(1028);  // the record is cut after its kind byte
  cases.push_back({"short actor record", shortFile});
  auto shortCells = Good();
  shortCells.resize(300);
  cases.push_back({"short cell section", shortCells});
  auto badCell = Good();
  // Byte 1 is the kind byte of the first cell record.
  badCell[1] = 0x91;
  cases.push_back({"cell kind 0x91", badCell});
  auto badItem = Good();
  // The item section starts at byte 512; this is the kind byte of item record 20.
  badItem[512 + 2 * 20 + 1] = 0xB0;
  cases.push_back({"item kind 0xB0", badItem});
  // A character code no row of the table of kinds uses.
  constexpr uint8_t unknown = FirstFreeCode(KindCode::GhostMan);
  cases.push_back({"unknown actor kind", Good({{KindCode::OfficeLady, 2, 2, 0}, {unknown, 5, 5, 0}})});
  cases.push_back({"second player", Good({{KindCode::OfficeLady, 2, 2, 0}, {KindCode::OfficeLady, 3, 3, 0}})});
  cases.push_back({"facing 4", Good({{KindCode::OfficeLady, 2, 2, 4}})});
  // A facing of -1 is written as the byte 0xFF.
  cases.push_back({"facing 0xFF", Good({{KindCode::OfficeLady, 2, 2, -1}})});
  cases.push_back(
      {"Tyaki number 3", Good({{KindCode::OfficeLady, 2, 2, 0}},
                              {{KindCode::Tyaki, 3, 9, 9}, kSpecials[0], kSpecials[1], kSpecials[2], kSpecials[3]})});
  cases.push_back({"Tyaki number twice",
                   Good({{KindCode::OfficeLady, 2, 2, 0}},
                        {{KindCode::Tyaki, 0, 9, 9}, kSpecials[0], kSpecials[1], kSpecials[2], kSpecials[3]})});
  cases.push_back({"second Shortcake", Good({{KindCode::OfficeLady, 2, 2, 0}}, {{KindCode::Shortcake, 0, 9, 9},
                                                                                {KindCode::Shortcake, 1, 8, 9},
                                                                                kSpecials[0],
                                                                                kSpecials[1],
                                                                                kSpecials[2],
                                                                                kSpecials[3]})});
  cases.push_back(
      {"second Yunomi", Good({{KindCode::OfficeLady, 2, 2, 0}},
                             {{KindCode::Yunomi, 0, 9, 9}, kSpecials[0], kSpecials[1], kSpecials[2], kSpecials[3]})});
  // The dolls fill columns 1 to 14 of row 3, then row 4: doll 16 (i = 16) lands at column 3, row
  // 4.
  std::vector<ActorSpec> seventeen = {{KindCode::OfficeLady, 1, 1, 0}};
  for (int i = 0; i < 17; ++i) seventeen.push_back({KindCode::DummyDoll, 1 + i % 14, 3 + i / 14, 0});
  cases.push_back({"17th enemy", Good(seventeen)});
  // The same seventeen dolls with the player last. The enemy limit holds whether or not the player
  // has been read first.
  std::vector<ActorSpec> seventeenThenPlayer(seventeen.begin() + 1, seventeen.end());
  seventeenThenPlayer.push_back({KindCode::OfficeLady, 1, 1, 0});
  cases.push_back({"17th enemy before the player", Good(seventeenThenPlayer)});
  for (const Case& c : cases) {
    TestWorld w;
    EXPECT_FALSE(w.Load(c.bytes)) << c.what;
    EXPECT_FALSE(Read(c.bytes)) << c.what;
  }
}

// Sixteen enemies is the most: the player read after them is not counted, and ActorList->Count is
// 16.
TEST(StageFile, SixteenEnemiesAndThenThePlayerRead) {
  TestWorld w;
  std::vector<ActorSpec> actors;
  for (int i = 0; i < 16; ++i) actors.push_back({KindCode::DummyDoll, 1 + i % 14, 3 + i / 14, 0});
  actors.push_back({KindCode::OfficeLady, 1, 1, 0});
  std::string why;
  EXPECT_TRUE(Read(Good(actors), &why)) << why;
  EXPECT_EQ(ActorList->Count, 16);
}

// These files pass the section readers and break a rule of play. Only the full read is checked,
// and it must give a reason.
TEST(StageFile, RuleRefusals) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  auto cells = yztest::OpenFloor();
  // Cells are indexed [row][column]; a space is an empty cell inside the floor.
  cells[7][7] = ' ';
  cases.push_back({"empty cell", Good({{KindCode::OfficeLady, 2, 2, 0}}, kSpecials, cells)});
  cells = yztest::OpenFloor();
  // Row 0 is the top wall of the ring.
  cells[0][5] = '.';
  cases.push_back({"floor in the top wall", Good({{KindCode::OfficeLady, 2, 2, 0}}, kSpecials, cells)});
  cells = yztest::OpenFloor();
  // Column 15 is the right wall.
  cells[9][15] = ' ';
  cases.push_back({"gap in the right wall", Good({{KindCode::OfficeLady, 2, 2, 0}}, kSpecials, cells)});
  // Column 0 lies on the ring, so the player may not start there.
  cases.push_back({"player on the ring", Good({{KindCode::OfficeLady, 0, 2, 0}})});
  cases.push_back({"player off the grid", Good({{KindCode::OfficeLady, -1, 2, 0}})});
  cases.push_back({"player far off the grid", Good({{KindCode::OfficeLady, 100, 100, 0}})});
  cases.push_back({"enemy on the ring", Good({{KindCode::OfficeLady, 2, 2, 0}, {KindCode::DummyDoll, 5, 15, 0}})});
  cases.push_back({"enemy off the grid", Good({{KindCode::OfficeLady, 2, 2, 0}, {KindCode::DummyDoll, 5, -3, 0}})});
  cases.push_back(
      {"two enemies on one cell",
       Good({{KindCode::OfficeLady, 2, 2, 0}, {KindCode::DummyDoll, 5, 5, 0}, {KindCode::DummyDoll, 5, 5, 1}})});
  cases.push_back({"item on the ring",
                   Good({{KindCode::OfficeLady, 2, 2, 0}},
                        {{KindCode::Paper, 0, 15, 4}, kSpecials[0], kSpecials[1], kSpecials[2], kSpecials[3]})});
  // kSpecials[0] is left out, so the Tyaki on the ring is the only number 0. The refusal can then
  // come only from where it lies, not from a duplicate.
  cases.push_back(
      {"hidden Tyaki on the ring", Good({{KindCode::OfficeLady, 2, 2, 0}},
                                        {{KindCode::Tyaki, 0, 0, 4}, kSpecials[1], kSpecials[2], kSpecials[3]})});
  // Only Tyaki 1 is missing; Tyaki 0, Tyaki 2 and the Yunomi are present.
  cases.push_back(
      {"Tyaki missing", Good({{KindCode::OfficeLady, 2, 2, 0}}, {kSpecials[0], kSpecials[2], kSpecials[3]})});
  cases.push_back(
      {"Yunomi missing", Good({{KindCode::OfficeLady, 2, 2, 0}}, {kSpecials[0], kSpecials[1], kSpecials[2]})});
  cases.push_back({"no player", Good({{KindCode::DummyDoll, 5, 5, 0}})});
  for (const Case& c : cases) {
    TestWorld w;
    std::string why;
    EXPECT_FALSE(Read(c.bytes, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

// ReadStageFile takes the game's relative paths with backslashes. The files are written under a
// folder named after the process id, and the working directory moves there for the reads.
TEST(StageFile, FilesByTheGamesName) {
  TestWorld w;
  auto dir = std::filesystem::temp_directory_path() / ("yz-stagefile-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "dat");
  auto bytes = Good();
  std::ofstream(dir / "dat" / "MzMap01.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  auto bad = bytes;
  // Cut to 1000 bytes, the file ends inside the item section, so the read fails after the file has
  // opened.
  bad.resize(1000);
  std::ofstream(dir / "dat" / "MzMap02.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(bad.data()), bad.size());
  auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  EXPECT_EQ(ReadStageFile(".\\dat\\MzMap01.dat"), StageReadResult::Ok);
  EXPECT_EQ(ReadStageFile(".\\dat\\MzMap02.dat"), StageReadResult::ReadFailed);
  // A stale occupant is planted before a read of a file that does not exist. The next check shows
  // the actor map is emptied even when opening fails.
  ActorMap->Occupants[3][3] = ActorList->Others[0].get();
  EXPECT_EQ(ReadStageFile(".\\dat\\MzMap09.dat"), StageReadResult::OpenFailed);
  EXPECT_EQ(ActorMap->At(3, 3), nullptr);  // cleared even so
  // The old working directory is restored before the folder is removed, so the process is not left
  // inside a deleted directory.
  std::filesystem::current_path(cwd);
  std::filesystem::remove_all(dir);
}
