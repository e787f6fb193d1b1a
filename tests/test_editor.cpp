// The stage editor: the model (new stages, what a click does to a cell, undo
// and redo, the checker's marks, saving and drafts), and the screen on the
// headless back-end: a stage drawn by scripted clicks and keys, its
// test-play against yuzumaru-sim, and a pack of two drawn stages played and
// recorded as a demo that yuzumaru-sim replays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "WorldJson.h"
#include "characters/OfficeLady.h"
#include "graphics/MzStatusBar.h"
#include "platform/Files.h"
#include "shell/Actions.h"
#include "shell/Demo.h"
#include "shell/EditorScreen.h"
#include "shell/KeyRules.h"
#include "shell/KeyScript.h"
#include "shell/StagePack.h"
#include "stage/MzActorList.h"
#include "stage/MzItemMap.h"
#include "support/Environment.h"
#include "support/ShellFixture.h"
#include "support/ShippedFiles.h"
#include "support/SimRun.h"
#include "support/TestWorld.h"

using namespace yztest;
namespace fs = std::filesystem;
using stagetool::Stage;

namespace {

int ToolNamed(const std::string& name) {
  for (size_t i = 0; i < EditorTools().size(); ++i)
    if (EditorTools()[i].Name == name) return int(i);
  ADD_FAILURE() << "no tool " << name;
  return 0;
}

// Stages compare by the bytes the game reads.
std::vector<uint8_t> Bytes(const Stage& s) { return stagetool::Encode(s); }

Stage Parsed(const std::string& text) {
  Stage s;
  std::vector<std::string> errors;
  EXPECT_TRUE(stagetool::ParseText(text, s, errors)) << (errors.empty() ? "" : errors.front());
  return s;
}

std::string Sections(const std::string& cells, const std::string& items, const std::string& actors) {
  return "[cells]\n" + cells + "[items]\n" + items + "[actors]\n" + actors;
}

const char* const kRing =
    "6AAAAAAAAAAAAAAC\n"
    "5..............5\n";
std::string EmptyRows(int from, int to) {
  std::string s;
  for (int r = from; r <= to; ++r) s += "5..............5\n";
  return s;
}
std::string NoItems(int rows) {
  std::string s;
  for (int r = 0; r < rows; ++r) s += "................................\n";
  return s;
}

// The stage the scripted clicks draw, as a stage text: a desk and a green
// carpet tile on the floor, the four papers in a row ahead of the player,
// the hidden specials, a doll and a worker.
const std::string kDrawn = Sections(
    std::string(kRing) + EmptyRows(2, 6) +
        "5......a.......5\n"
        "5.......;......5\n" +
        EmptyRows(9, 14) + "3AAAAAAAAAAAAAA9\n",
    NoItems(1) + "....P0P1P2P3....................\n" + NoItems(8) + "....................T0T1T2Y0....\n" + NoItems(5),
    "OfficeLady 1 1 right\nDummyDoll 10 5 left\nOfficeWorker 12 12 up\n");

// ------------------------------------------------------------------ model ----

TEST(EditorModel, ANewStageIsAnEmptyFloorInAJoinedWallRing) {
  StageEditor m;
  EXPECT_EQ(Bytes(m.Stage()),
            Bytes(Parsed(Sections(std::string(kRing) + EmptyRows(2, 14) + "3AAAAAAAAAAAAAA9\n", NoItems(16), ""))));
  EXPECT_TRUE(m.Stage().Actors.empty());
  // Nothing on it breaks a rule of a cell; what it lacks is said of the stage.
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) EXPECT_EQ(m.ErrorAt(c, r), nullptr) << c << "," << r;
  ASSERT_NE(m.StageError(), nullptr);
  EXPECT_FALSE(m.Changed());
  EXPECT_FALSE(m.CanUndo());
}

TEST(EditorModel, PlaceAndClearDoWhatTheCellHolds) {
  StageEditor m;
  m.Tool = ToolNamed("OfficeLady");
  ASSERT_TRUE(m.Place(3, 3));
  ASSERT_TRUE(m.Place(5, 5));  // one player: she moves
  ASSERT_EQ(m.Stage().Actors.size(), 1u);
  EXPECT_EQ(m.Stage().Actors[0].Column, 5);
  EXPECT_FALSE(m.Place(5, 5)) << "the same again changes nothing";
  m.Tool = ToolNamed("Paper 2");
  ASSERT_TRUE(m.Place(5, 5));
  m.Tool = ToolNamed("Obstacle 32");
  ASSERT_TRUE(m.Place(5, 5));
  EXPECT_FALSE(m.Place(16, 5)) << "off the grid";
  // Clear takes the character, then the item, then the cell back to floor.
  ASSERT_TRUE(m.Clear(5, 5));
  EXPECT_TRUE(m.Stage().Actors.empty());
  EXPECT_EQ(m.Stage().Items[5][5], (stagetool::Record{2, KindCode::Paper}));
  ASSERT_TRUE(m.Clear(5, 5));
  EXPECT_EQ(m.Stage().Items[5][5], stagetool::Record{});
  EXPECT_EQ(m.Stage().Cells[5][5], (stagetool::Record{32, KindCode::Obstacle}));
  ASSERT_TRUE(m.Clear(5, 5));
  EXPECT_EQ(m.Stage().Cells[5][5], (stagetool::Record{0, KindCode::Floor}));
  EXPECT_FALSE(m.Clear(5, 5));
}

TEST(EditorModel, TheSeventeenthEnemyIsRefusedButOneMayBeReplaced) {
  StageEditor m;
  m.Tool = ToolNamed("GhostMan");
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(m.Place(1 + i % 14, 1 + i / 14));
  EXPECT_FALSE(m.Place(7, 7));
  EXPECT_NE(m.Said.find("at most 16 enemies"), std::string::npos);
  m.Tool = ToolNamed("Boss");
  EXPECT_TRUE(m.Place(1, 1)) << "a GhostMan replaced by a Boss";
  EXPECT_EQ(m.Stage().Actors.size(), 16u);
}

TEST(EditorModel, UndoAndRedoStepThroughChangesAndADragIsOneStep) {
  StageEditor m;
  const Stage empty = m.Stage();
  m.Tool = ToolNamed("Obstacle 36");
  m.Place(2, 2);
  const Stage one = m.Stage();
  m.BeginStroke();
  for (int c = 3; c <= 6; ++c) m.Place(c, 2);
  m.EndStroke();
  const Stage dragged = m.Stage();
  ASSERT_TRUE(m.Undo());
  EXPECT_EQ(Bytes(m.Stage()), Bytes(one)) << "the whole drag goes back at once";
  ASSERT_TRUE(m.Undo());
  EXPECT_EQ(Bytes(m.Stage()), Bytes(empty));
  EXPECT_FALSE(m.Undo());
  ASSERT_TRUE(m.Redo());
  ASSERT_TRUE(m.Redo());
  EXPECT_EQ(Bytes(m.Stage()), Bytes(dragged));
  EXPECT_NE(Bytes(dragged), Bytes(one));
  EXPECT_FALSE(m.Redo());
  // A new change after an undo drops what could have been redone.
  m.Undo();
  m.Clear(2, 2);
  EXPECT_FALSE(m.CanRedo());
}

TEST(EditorModel, ACellThatBreaksARuleIsMarkedWithTheRuleUntilItIsMended) {
  StageEditor m;
  m.Tool = ToolNamed("Floor 0");
  ASSERT_TRUE(m.Place(0, 4));  // a gap in the wall ring
  const stagetool::Finding* f = m.ErrorAt(0, 4);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Message, "the wall ring must be all Obstacle, found a Floor");
  m.Tool = ToolNamed("Tyaki 1");
  ASSERT_TRUE(m.Place(4, 4));
  ASSERT_TRUE(m.Place(5, 4));
  ASSERT_NE(m.ErrorAt(5, 4), nullptr);
  EXPECT_NE(m.ErrorAt(5, 4)->Message.find("Tyaki number 1 appears twice"), std::string::npos);
  EXPECT_EQ(m.ErrorAt(4, 4), nullptr) << "the first one is not the one at fault";
  m.Undo();
  m.Undo();
  EXPECT_EQ(m.ErrorAt(5, 4), nullptr);
  m.Undo();
  EXPECT_EQ(m.ErrorAt(0, 4), nullptr);
}

class EditorFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTemporaryFolder("yz-editor-"); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(EditorFiles, AGoodStageIsSavedAsTextAndCompiledAndOpensAgain) {
  StageEditor m;
  std::string error;
  ASSERT_TRUE(m.Open((dir_ / "one.txt").string(), error)) << error;
  // Draw kDrawn's content through the model.
  const Stage want = Parsed(kDrawn);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      const stagetool::Record& cell = want.Cells[r][c];
      m.Tool =
          ToolNamed(std::string(cell.Kind == KindCode::Floor ? "Floor " : "Obstacle ") + std::to_string(cell.Index));
      m.Place(c, r);
    }
  for (const auto& [name, c, r] : std::vector<std::tuple<std::string, int, int>>{{"Paper 0", 2, 1},
                                                                                 {"Paper 1", 3, 1},
                                                                                 {"Paper 2", 4, 1},
                                                                                 {"Paper 3", 5, 1},
                                                                                 {"Tyaki 0", 10, 10},
                                                                                 {"Tyaki 1", 11, 10},
                                                                                 {"Tyaki 2", 12, 10},
                                                                                 {"Yunomi", 13, 10}}) {
    m.Tool = ToolNamed(name);
    m.Place(c, r);
  }
  for (const stagetool::ActorRecord& a : want.Actors) {
    m.Tool = ToolNamed(stagetool::KindName(a.Kind));
    m.Facing = a.Facing;
    m.Place(a.Column, a.Row);
  }
  ASSERT_FALSE(m.HasErrors());
  EXPECT_TRUE(m.Changed());
  ASSERT_TRUE(m.Save(error)) << error;
  EXPECT_FALSE(m.Changed());
  EXPECT_EQ(Bytes(Parsed(ReadText((dir_ / "one.txt").string()))), Bytes(want));
  const std::string dat = ReadText((dir_ / "one.dat").string());
  EXPECT_EQ(std::vector<uint8_t>(dat.begin(), dat.end()), stagetool::Encode(want));
  // Opened from either form, it is the same stage.
  for (const char* name : {"one.txt", "one.dat"}) {
    StageEditor back;
    ASSERT_TRUE(back.Open((dir_ / name).string(), error)) << error;
    EXPECT_EQ(Bytes(back.Stage()), Bytes(want)) << name;
    EXPECT_EQ(back.Path, (dir_ / "one.txt").string());
  }
}

TEST_F(EditorFiles, AStageThatBreaksARuleIsSavedAsADraftWithoutACompiledFile) {
  StageEditor m;
  std::string error;
  ASSERT_TRUE(m.Open((dir_ / "draft.dat").string(), error)) << error;
  m.Tool = ToolNamed("OfficeLady");
  m.Place(3, 3);
  ASSERT_TRUE(m.HasErrors());
  ASSERT_TRUE(m.Save(error)) << error;
  EXPECT_NE(m.Said.find("draft"), std::string::npos) << m.Said;
  const std::string text = ReadText((dir_ / "draft.txt").string());
  EXPECT_EQ(text.rfind("Draft, not compiled: error: ", 0), 0u) << text;
  EXPECT_FALSE(fs::exists(dir_ / "draft.dat"));
  StageEditor back;
  ASSERT_TRUE(back.Open((dir_ / "draft.txt").string(), error)) << error;
  EXPECT_EQ(Bytes(back.Stage()), Bytes(m.Stage()));
}

TEST_F(EditorFiles, AFileThatIsNoStageIsRefusedAndTheStageKept) {
  std::ofstream(dir_ / "bad.txt") << "[cells]\nnot a row\n";
  StageEditor m;
  m.Tool = ToolNamed("OfficeLady");
  m.Place(3, 3);
  const Stage before = m.Stage();
  std::string error;
  EXPECT_FALSE(m.Open((dir_ / "bad.txt").string(), error));
  EXPECT_NE(error.find("bad.txt: line 2"), std::string::npos) << error;
  EXPECT_EQ(Bytes(m.Stage()), Bytes(before));
}

// ----------------------------------------------------------------- screen ----

constexpr int kStep = 40;

int CellX(int column) { return column * CellWidth + CellWidth / 2; }
int CellY(int row) { return row * CellHeight + CellHeight / 2; }

class EditorScreenTest : public ::testing::Test {
 protected:
  void Click(plat::MouseButton b, int x, int y) {
    f_.Backend.Click(b, x, y);
    f_.Advance(kStep);
  }
  void ClickCell(int column, int row, plat::MouseButton b = plat::MouseLeft) { Click(b, CellX(column), CellY(row)); }
  void Tap(int vk) {
    f_.Press(vk);
    f_.Advance(kStep);
    f_.Release(vk);
    f_.Advance(kStep);
  }
  // The palette opened with Tab and the tool picked by a click on its chip.
  void Pick(const std::string& name) {
    Tap(plat::VK_TAB);
    ASSERT_TRUE(f_.Form->Editor()->PaletteOpen);
    const int i = ToolNamed(name), chip = EditorPaletteChip(i);
    Click(plat::MouseLeft, (chip % EditorPaletteColumns) * 32 + 16,
          EditorPaletteTop + (chip / EditorPaletteColumns) * 48 + 24);
    ASSERT_FALSE(f_.Form->Editor()->PaletteOpen);
    ASSERT_EQ(f_.Form->Editor()->Model.Tool, i) << name;
  }
  void TurnTo(uint8_t facing) {
    while (f_.Form->Editor()->Model.Facing != facing) Tap('R');
  }
  // kDrawn, by clicks and keys only, onto a new stage saved at `path`.
  void DrawTheStage(const std::string& path) {
    std::string error;
    ASSERT_TRUE(f_.Form->ShowEditor(path, error)) << error;
    f_.Advance(kStep);
    Pick("Obstacle 32");
    ClickCell(7, 7);
    Pick("Floor 3");
    ClickCell(8, 8);
    // A slip, taken back by the right button.
    ClickCell(9, 8);
    ClickCell(9, 8, plat::MouseRight);
    Pick("Paper 0");
    ClickCell(2, 1);
    // The other papers by the keyboard: W picks the next tool, arrows move
    // the cursor, Z places.
    for (int n = 1; n <= 3; ++n) {
      Tap('W');
      Tap(plat::VK_RIGHT);
      Tap(plat::VK_Z);
    }
    const int specials[4][2] = {{10, 10}, {11, 10}, {12, 10}, {13, 10}};
    Pick("Tyaki 0");
    for (int i = 0; i < 4; ++i) {
      if (i > 0) Tap('W');
      ClickCell(specials[i][0], specials[i][1]);
    }
    Pick("OfficeLady");
    TurnTo(0);
    ClickCell(1, 1);
    Pick("DummyDoll");
    TurnTo(2);
    ClickCell(10, 5);
    Pick("OfficeWorker");
    TurnTo(3);
    ClickCell(12, 12);
    Tap('S');
  }
  // Play ticks with the keys of the runs, one run step a sample, until play
  // stops; the ticks played.
  int64_t Play(const std::vector<KeyRun>& runs, int64_t most = 2000) {
    KeyPlayer keys(runs);
    int64_t ticks = 0;
    for (; ticks < most && f_.Form->Timer1.Enabled(); ++ticks) {
      if (Player->Life > 0) {
        f_.Backend.ReleaseAllKeys();
        for (int vk : keys.Next()) f_.Press(vk);
      }
      f_.Advance(f_.Form->Timer1.NextDue() - f_.Backend.Now());
    }
    f_.Backend.ReleaseAllKeys();
    return ticks;
  }
  // Through the intro with nothing held.
  void ThroughIntro() {
    f_.Backend.ReleaseAllKeys();
    ASSERT_TRUE(f_.Backend.AdvanceUntil([&] { return f_.Form->Timer1.Enabled(); }, 10000));
  }

  ShellFixture f_;
};

TEST_F(EditorScreenTest, AStageDrawnByClicksAndKeysIsTheKnownStage) {
  f_.Start();
  const std::string path = f_.Folder + "/drawn.txt";
  DrawTheStage(path);
  EXPECT_EQ(Bytes(Parsed(ReadText(path))), Bytes(Parsed(kDrawn)));
  EXPECT_TRUE(fs::exists(f_.Folder + "/drawn.dat"));
  EXPECT_EQ(f_.Form->Editor()->Model.Said, "saved " + path + " and drawn.dat");
  EXPECT_TRUE(f_.Backend.Boxes.empty());
}

TEST_F(EditorScreenTest, ADragDrawsEveryCellItCrossesAndUndoesAtOnce) {
  f_.Start();
  std::string error;
  ASSERT_TRUE(f_.Form->ShowEditor(f_.Folder + "/drag.txt", error)) << error;
  Pick("Obstacle 37");
  f_.Backend.SetMouseButton(plat::MouseLeft, true, CellX(2), CellY(4));
  f_.Advance(kStep);
  for (int c = 3; c <= 6; ++c) {
    f_.Backend.MoveMouse(CellX(c), CellY(4));
    f_.Advance(kStep);
  }
  f_.Backend.SetMouseButton(plat::MouseLeft, false, CellX(6), CellY(4));
  f_.Advance(kStep);
  const StageEditor& m = f_.Form->Editor()->Model;
  for (int c = 2; c <= 6; ++c) EXPECT_EQ(m.Stage().Cells[4][c], (stagetool::Record{37, KindCode::Obstacle})) << c;
  EXPECT_EQ(m.Stage().Cells[4][7], (stagetool::Record{0, KindCode::Floor}));
  f_.Press(plat::VK_CONTROL);
  Tap(plat::VK_Z);
  f_.Release(plat::VK_CONTROL);
  for (int c = 2; c <= 6; ++c) EXPECT_EQ(m.Stage().Cells[4][c], (stagetool::Record{0, KindCode::Floor})) << c;
  EXPECT_FALSE(m.CanUndo()) << "Control+Z took back the drag, and Z placed nothing";
}

// The mark is drawn over the cell and the rule is in the strip while the
// cursor is on it.
TEST_F(EditorScreenTest, ABrokenRuleIsMarkedOnTheCellAndSaidInTheStrip) {
  f_.Start();
  std::string error;
  ASSERT_TRUE(f_.Form->ShowEditor(f_.Folder + "/marked.txt", error)) << error;
  f_.Advance(kStep);
  const plat::Bitmap before = f_.Backend.Main().Image2.Picture;
  // A worker put on a desk (the ring, the other cell rule, takes no floor).
  Pick("Obstacle 32");
  ClickCell(3, 5);
  Pick("GhostMan");
  ClickCell(3, 5);
  f_.Backend.MoveMouse(CellX(3), CellY(5));
  f_.Advance(kStep);
  const plat::Bitmap& after = f_.Backend.Main().Image2.Picture;
  // The red frame along the cell's left edge, away from the cursor's.
  // (Its second column: the cursor's one-pixel frame lies over the first.)
  EXPECT_NE(after.Pixel(3 * 32 + 1, 5 * 24 + 12), before.Pixel(3 * 32 + 1, 5 * 24 + 12));
  EXPECT_EQ(after.Pixel(3 * 32 + 1, 5 * 24 + 12), plat::RGBColour(255, 40, 40));
  EXPECT_EQ(after.Pixel(16, 7 * 24), before.Pixel(16, 7 * 24)) << "a good cell is not marked";
  const stagetool::Finding* rule = f_.Form->Editor()->Model.ErrorAt(3, 5);
  ASSERT_NE(rule, nullptr);
  EXPECT_NE(rule->Message.find("stands on a cell that is not Floor"), std::string::npos) << rule->Message;
  EXPECT_TRUE(ShellFixture::TextAt(after, 4, EditorStripLineTop(0),
                                   plat::FontSpec{"ＭＳ ゴシック", EditorStripFont, plat::RGBColour(255, 120, 120)},
                                   StripColour, EditorWrap(rule->Message, 72).at(0)));
  // T refuses a stage that breaks a rule, and says which.
  Tap('T');
  EXPECT_EQ(f_.Form->Mode, ModeEditor);
  EXPECT_NE(f_.Form->Editor()->Model.Said.find("cannot test-play"), std::string::npos);
}

// The editor draws a stage as the game's readers take it, asking them: what
// they refuse (a second Shortcake, a Tyaki number twice, an enemy past the
// limit) is left out of the picture and everything else is in it, also what
// lies after a refused record.
TEST_F(EditorScreenTest, ThePictureHoldsWhatTheGamesReadersTake) {
  f_.Start();
  std::vector<ItemSpec> items = {{KindCode::Shortcake, 0, 2, 2}, {KindCode::Shortcake, 1, 3, 2},
                                 {KindCode::Tyaki, 0, 4, 2},     {KindCode::Tyaki, 0, 5, 2},
                                 {KindCode::Tyaki, 1, 6, 2},     {KindCode::Tyaki, 2, 7, 2},
                                 {KindCode::Yunomi, 0, 8, 2},    {KindCode::Paper, 6, 9, 2}};
  std::vector<ActorSpec> actors = {{KindCode::OfficeLady, 1, 1, 0}};
  for (int i = 0; i <= MaxEnemies; ++i) actors.push_back({KindCode::DummyDoll, 1 + i % 14, 5 + i / 14, 0});
  actors.push_back({KindCode::OfficeLady, 14, 14, 0});
  f_.WriteFile("crowd.dat", BuildStageBytes(OpenFloor(), items, actors));
  std::string error;
  ASSERT_TRUE(f_.Form->ShowEditor(f_.Folder + "/crowd.dat", error)) << error;
  f_.Advance(kStep);
  for (int c = 2; c <= 9; ++c) {
    SCOPED_TRACE(c);
    const bool refused = c == 3 || c == 5;
    EXPECT_EQ(ItemMap->At(c, 2) == nullptr, refused);
  }
  EXPECT_EQ(ItemMap->ShortcakeSlot, ItemMap->At(2, 2));
  EXPECT_EQ(ItemMap->TyakiSlots[1], ItemMap->At(6, 2));
  ASSERT_NE(ItemMap->At(9, 2), nullptr);
  EXPECT_EQ(ItemMap->At(9, 2)->Chip.Index, 6) << "a paper no one can take is still a paper";
  EXPECT_EQ(ActorList->Count, MaxEnemies);
  ASSERT_NE(ActorList->Player, nullptr);
  EXPECT_EQ(ActorList->Player->Cell(), (GridPoint{1, 1}));
  // The checker says what was left out.
  EXPECT_NE(f_.Form->Editor()->Model.ErrorAt(3, 2), nullptr);
  EXPECT_NE(f_.Form->Editor()->Model.ErrorAt(5, 2), nullptr);
}

TEST_F(EditorScreenTest, TestPlayPlaysAsTheSimulatorAndEscapeComesBackWhereItWas) {
  f_.Start();
  const std::string path = f_.Folder + "/play.txt";
  DrawTheStage(path);
  EditorScreen* e = f_.Form->Editor();
  const int tool = e->Model.Tool;
  const int column = e->CursorColumn, row = e->CursorRow;

  // Escape during play: back in the editor as it was left.
  Tap('T');
  ASSERT_EQ(f_.Form->Mode, ModeIntro);
  ThroughIntro();
  Play({{10, {}}, {2, {plat::VK_ESCAPE}}});
  ASSERT_EQ(f_.Form->Mode, ModeEditor);
  ASSERT_EQ(f_.Form->Editor(), e);
  EXPECT_EQ(e->Model.Tool, tool);
  EXPECT_EQ(e->CursorColumn, column);
  EXPECT_EQ(e->CursorRow, row);
  EXPECT_TRUE(e->Model.CanUndo());
  EXPECT_NE(e->Model.Said.find("test-play: stopped"), std::string::npos) << e->Model.Said;
  f_.Advance(5 * kStep);

  // Played to its clear, it ends as yuzumaru-sim plays the saved file.
  const std::vector<KeyRun> run{{3, {}}, {200, {plat::VK_UP}}};
  SeedRandom(11);
  Tap('T');
  ThroughIntro();
  const int64_t ticks = Play(run);
  ASSERT_EQ(f_.Form->Mode, ModeEditor);
  EXPECT_EQ(ActorList->Outcome, OutcomeCleared);
  const std::string game = WorldJson(ticks, "outcome");
  std::string script;
  for (const KeyRun& r : run) script += std::to_string(r.count) + " " + KeyNames(r.keys) + "\n";
  f_.WriteFile("run.keys", std::vector<uint8_t>(script.begin(), script.end()));
  int status = -1;
  const std::string sim = RunSim({"--stage", f_.Folder + "/play.dat", "--keys", f_.Folder + "/run.keys", "--ticks",
                                  "2000", "--seed", "11", "--data", f_.Folder},
                                 status);
  EXPECT_EQ(status, 0) << sim;
  EXPECT_EQ(sim, game);
  EXPECT_NE(e->Model.Said.find("test-play: cleared at tick " + std::to_string(ticks)), std::string::npos)
      << e->Model.Said;
}

// E on the title opens a new stage among the player's own stages; Escape
// with changes not saved asks once more, then the title is back.
TEST_F(EditorScreenTest, ETheTitleOpensItAndEscapeAsksBeforeChangesAreLost) {
  const std::string data = f_.Folder + "/home-data";
  ScopedEnvironment home("XDG_DATA_HOME", data.c_str());
  ScopedEnvironment local("LOCALAPPDATA", data.c_str());  // where Windows keeps the player's data
  fs::create_directories(data + "/yuzumaru/stages");
  std::ofstream(data + "/yuzumaru/stages/01.txt") << "taken";
  f_.Start();
  f_.Advance(200);
  // Held through a title tick (80 ms).
  f_.Press('E');
  f_.Advance(100);
  f_.Release('E');
  f_.Advance(kStep);
  ASSERT_EQ(int(f_.Form->Mode), int(ModeEditor));
  EditorScreen* e = f_.Form->Editor();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(fs::path(e->Model.Path), fs::path(data) / "yuzumaru" / "stages" / "02.txt");
  Tap('W');  // Floor 1
  ClickCell(4, 4);
  Tap(plat::VK_ESCAPE);
  EXPECT_EQ(int(f_.Form->Mode), int(ModeEditor));
  EXPECT_NE(e->Model.Said.find("Escape again leaves"), std::string::npos) << e->Model.Said;
  Tap(plat::VK_ESCAPE);
  EXPECT_EQ(int(f_.Form->Mode), int(ModeTitle));
  EXPECT_EQ(f_.Form->Editor(), nullptr);
  EXPECT_FALSE(fs::exists(data + "/yuzumaru/stages/02.txt")) << "nothing is saved unasked";
}

// Every key and pad control the table of actions gives an editor action does
// that action in the editor: --help, README and the man page list the
// editor's keys from those rows, and the editor reads them there.
TEST_F(EditorScreenTest, EveryControlOfAnEditorRowDoesItsAction) {
  f_.Start();
  struct Before {
    std::vector<uint8_t> Bytes;
    uint8_t Facing;
    std::string Path;
  };
  using Did = std::function<bool(const EditorScreen&, const Before&)>;
  const Did moved = [](const EditorScreen& e, const Before&) { return e.CursorColumn != 7 || e.CursorRow != 7; };
  const Did drew = [](const EditorScreen& e, const Before& b) { return e.Model.Compiled() != b.Bytes; };
  const Did otherChip = [](const EditorScreen& e, const Before&) { return e.Model.Tool != 1; };
  const Did paged = [](const EditorScreen& e, const Before&) { return e.RulePage != 0; };
  struct Case {
    int Id;
    bool PlaceFirst;  // a cell drawn before, for the keys that take one back
    Did Done;
    bool UndoFirst = false;  // ...and taken back, for the keys that put it again
  };
  const Case cases[] = {
      {ActEditLeft, false, moved},
      {ActEditRight, false, moved},
      {ActEditUp, false, moved},
      {ActEditDown, false, moved},
      {ActEditPlace, false, drew},
      {ActEditClear, true, drew},
      {ActEditPalette, false, [](const EditorScreen& e, const Before&) { return e.PaletteOpen; }},
      {ActEditChipBefore, false, otherChip},
      {ActEditChipAfter, false, otherChip},
      {ActEditTurn, false, [](const EditorScreen& e, const Before& b) { return e.Model.Facing != b.Facing; }},
      {ActEditUndo, true, drew},
      {ActEditRedo, true, drew, true},
      {ActEditSave, false, [](const EditorScreen&, const Before& b) { return fs::exists(b.Path); }},
      // A new stage has no heroine: the test-play is refused, and says so.
      {ActEditTestPlay, false,
       [](const EditorScreen& e, const Before&) { return e.Model.Said.find("cannot test-play") == 0; }},
      {ActEditHelp, false, [](const EditorScreen& e, const Before&) { return e.HelpOpen; }},
      {ActEditRulesBack, false, paged},
      {ActEditRulesOn, false, paged},
      {ActEditLeave, false, [](const EditorScreen&, const Before&) { return false; }},
  };
  int rows = 0, n = 0;
  for (const ActionRow& row : ActionRows()) {
    if (!(row.Screens & OnEditor)) continue;
    ++rows;
    EXPECT_EQ(row.Screens, unsigned(OnEditor)) << row.Help << ": the editor's keys act nowhere else";
    if (row.Keys.empty()) continue;  // chords only
    const Case* c = nullptr;
    for (const Case& k : cases)
      if (k.Id == row.Id) c = &k;
    ASSERT_NE(c, nullptr) << "no case for " << row.Help;
    for (const plat::Control& key : row.Keys) {
      SCOPED_TRACE(std::string(row.Help) + ": " + plat::SpokenControlName(key));
      const std::string path = f_.Folder + "/keys" + std::to_string(++n) + ".txt";
      std::string error;
      ASSERT_TRUE(f_.Form->ShowEditor(path, error)) << error;
      f_.Advance(kStep);
      EditorScreen* e = f_.Form->Editor();
      e->Model.Tool = 1;  // Floor 1, which changes the plain floor
      if (c->PlaceFirst) {
        e->Model.BeginStroke();
        ASSERT_TRUE(e->Model.Place(7, 7));
        e->Model.EndStroke();
        if (c->UndoFirst) {
          ASSERT_TRUE(e->Model.Undo());
        }
      }
      const Before before{e->Model.Compiled(), e->Model.Facing, path};
      auto hold = [&](bool down) {
        if (key.IsKey()) f_.Backend.SetKey(key.Code, down);
        else f_.Backend.SetPad(key, down);
        f_.Advance(kStep);
      };
      hold(true);
      hold(false);
      if (row.Id == ActEditLeave) {
        EXPECT_EQ(f_.Form->Editor(), nullptr);
        EXPECT_EQ(int(f_.Form->Mode), int(ModeTitle));
        continue;
      }
      ASSERT_EQ(f_.Form->Editor(), e);
      EXPECT_TRUE(c->Done(*e, before));
    }
  }
  EXPECT_EQ(rows, int(ActionCount - ActEditLeft)) << "every editor action is a row of the editor";
}

// The whole way: two stages drawn in the editor and saved into a folder, the
// folder played as a pack and recorded, and yuzumaru-sim replaying the demo
// from the same pack to the same end.
TEST_F(EditorScreenTest, APackOfTwoDrawnStagesIsPlayedRecordedAndReplayed) {
  const fs::path pack = f_.Folder + "/pack";
  f_.Start();
  DrawTheStage((pack / "01.txt").string());
  // The second: the papers on row 3 ahead of the player, the specials on
  // row 12, nobody else.
  std::string error;
  ASSERT_TRUE(f_.Form->ShowEditor((pack / "02.txt").string(), error)) << error;
  f_.Advance(kStep);
  Pick("Paper 0");
  for (int c = 10; c <= 13; ++c) {
    ClickCell(c, 3);
    Tap('W');
  }
  Pick("Tyaki 0");
  for (int c = 2; c <= 5; ++c) {
    ClickCell(c, 12);
    Tap('W');
  }
  Pick("OfficeLady");
  TurnTo(0);
  ClickCell(9, 3);
  Tap('S');
  ASSERT_TRUE(fs::exists(pack / "02.dat")) << f_.Form->Editor()->Model.Said;
  Tap(plat::VK_ESCAPE);
  ASSERT_EQ(f_.Form->Mode, ModeTitle);

  StagePack opened;
  ASSERT_TRUE(OpenStagePack(pack.string(), opened, error)) << error;
  ActivePack = &opened;
  struct Restore {
    ~Restore() { ActivePack = nullptr; }
  } restore;
  const std::string demo = f_.Folder + "/pack.demo";
  f_.Form->RecordNextGame(demo, 21);
  f_.Press(plat::VK_Z);
  f_.Advance(80);
  f_.Release(plat::VK_Z);
  ThroughIntro();
  Play({{3, {}}, {200, {plat::VK_UP}}});
  ASSERT_EQ(f_.Form->Mode, ModeTally);
  ASSERT_TRUE(f_.Backend.AdvanceUntil([&] { return f_.Form->Mode == ModeIntro; }, 60000));
  EXPECT_EQ(f_.Form->StageNumber, 2);
  ThroughIntro();
  Play({{3, {}}, {200, {plat::VK_UP}}});
  ASSERT_EQ(f_.Form->Mode, ModeTally);
  const std::string game = WorldJson(StageTicks, "outcome", 2);
  ASSERT_TRUE(f_.Backend.AdvanceUntil([&] { return f_.Form->Mode == ModeEnding; }, 60000));
  ASSERT_TRUE(fs::exists(demo));

  int status = -1;
  const std::string sim = RunSim({"--demo", demo, "--stages", pack.string(), "--data", f_.Folder}, status);
  EXPECT_EQ(status, 0) << sim;
  EXPECT_EQ(sim, game);
  // On the shipped stages the same demo is refused.
  const std::string refused = RunSim({"--demo", demo, "--data", f_.Folder}, status);
  EXPECT_EQ(status, 65) << refused;
}

}  // namespace
