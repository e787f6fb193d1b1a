// The editor as a newcomer meets it: a drag draws every cell of its line
// however fast it went, the strip names every broken rule (those of no one
// cell too) and drops what no longer holds, the palette speaks the player's
// names, walls and partitions join as the shipped stages are drawn, the
// outer ring stays whole, and F1 shows the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/MzStatusBar.h"
#include "shell/EditorScreen.h"
#include "shell/KeyRules.h"
#include "stage/StageSource.h"
#include "support/ShellFixture.h"
#include "support/ShippedFiles.h"

using namespace yztest;
using stagetool::Record;

namespace {

constexpr int kStep = 40;
int CellX(int column) { return column * CellWidth + CellWidth / 2; }
int CellY(int row) { return row * CellHeight + CellHeight / 2; }

int ToolNamed(const std::string& name) {
  for (size_t i = 0; i < EditorTools().size(); ++i)
    if (EditorTools()[i].Name == name) return int(i);
  ADD_FAILURE() << "no tool " << name;
  return 0;
}

const Record kFloor{0, KindCode::Floor};
Record Obstacle(int picture) { return {uint8_t(picture), KindCode::Obstacle}; }

class EditorNewcomer : public ::testing::Test {
 protected:
  void SetUp() override {
    f_.Start();
    std::string error;
    ASSERT_TRUE(f_.Form->ShowEditor(f_.Folder + "/new.txt", error)) << error;
    f_.Advance(kStep);
  }
  EditorScreen& Screen() { return *f_.Form->Editor(); }
  const stagetool::Stage& Stage() { return Screen().Model.Stage(); }
  void Tap(int vk) {
    f_.Press(vk);
    f_.Advance(kStep);
    f_.Release(vk);
    f_.Advance(kStep);
  }
  // One motion: pressed at a, moved straight to b and let go, each event in
  // a step of its own or all within one step.
  void Drag(plat::MouseButton b, int c0, int r0, int c1, int r1, bool oneStep) {
    f_.Backend.SetMouseButton(b, true, CellX(c0), CellY(r0));
    if (!oneStep) f_.Advance(kStep);
    f_.Backend.MoveMouse(CellX(c1), CellY(r1));
    if (!oneStep) f_.Advance(kStep);
    f_.Backend.SetMouseButton(b, false, CellX(c1), CellY(r1));
    f_.Advance(kStep);
  }
  bool StripSays(int line, plat::Colour colour, const std::string& text) {
    return ShellFixture::TextAt(f_.Backend.Main().Image2.Picture, 4, EditorStripLineTop(line),
                                plat::FontSpec{"ＭＳ ゴシック", EditorStripFont, colour}, StripColour, text);
  }

  ShellFixture f_;
};

// ------------------------------------------------------------------ drags ----

TEST_F(EditorNewcomer, ADragToAFarCellInOneMotionDrawsEveryCellOfTheLine) {
  Screen().Model.Tool = ToolNamed("Obstacle 37");
  for (const bool oneStep : {false, true}) {
    const int row = oneStep ? 10 : 8;
    Drag(plat::MouseLeft, 1, row, 14, row, oneStep);
    for (int c = 1; c <= 14; ++c) EXPECT_EQ(Stage().Cells[row][c], Obstacle(37)) << "column " << c << " row " << row;
    EXPECT_FALSE(Screen().Dragging[plat::MouseLeft]);
  }
  // A slanting line has no gaps: each column of it has one cell drawn.
  Drag(plat::MouseLeft, 2, 1, 13, 6, false);
  for (int c = 2; c <= 13; ++c) {
    int drawn = 0;
    for (int r = 1; r <= 6; ++r) drawn += Stage().Cells[r][c] == Obstacle(37);
    EXPECT_EQ(drawn, 1) << "column " << c;
  }
  EXPECT_EQ(Stage().Cells[1][2], Obstacle(37));
  EXPECT_EQ(Stage().Cells[6][13], Obstacle(37));
  // The right button clears a line the same way, and the whole drag is one
  // step to undo.
  Drag(plat::MouseRight, 14, 8, 1, 8, true);
  for (int c = 1; c <= 14; ++c) EXPECT_EQ(Stage().Cells[8][c], kFloor) << c;
  Tap('U');
  for (int c = 1; c <= 14; ++c) EXPECT_EQ(Stage().Cells[8][c], Obstacle(37)) << c;
}

TEST_F(EditorNewcomer, APressAndReleaseInOneStepStillDraws) {
  Screen().Model.Tool = ToolNamed("Paper 2");
  f_.Backend.Click(plat::MouseLeft, CellX(5), CellY(5));
  f_.Advance(kStep);
  EXPECT_EQ(Stage().Items[5][5], (Record{2, KindCode::Paper}));
}

// -------------------------------------------------------------- the ring ----

TEST_F(EditorNewcomer, TheOuterRingStaysWholeUnderDragsAndClears) {
  const stagetool::Stage before = Stage();
  Screen().Model.Tool = ToolNamed("Obstacle 21");  // a partition
  // Overshooting past the top and the right edge.
  Drag(plat::MouseLeft, 5, 3, 5, 0, false);
  Drag(plat::MouseLeft, 12, 4, 15, 4, true);
  Drag(plat::MouseRight, 3, 0, 9, 0, false);
  Drag(plat::MouseRight, 0, 9, 0, 9, false);
  f_.Backend.MoveMouse(CellX(15), CellY(12));
  f_.Advance(kStep);
  Tap('X');
  for (int i = 0; i < GridSize; ++i)
    for (const auto& [c, r] : {std::pair{i, 0}, std::pair{i, 15}, std::pair{0, i}, std::pair{15, i}})
      EXPECT_TRUE(Stage().Cells[r][c].Kind == KindCode::Obstacle && Stage().Cells[r][c].Index < 16)
          << "ring cell " << c << "," << r;
  EXPECT_EQ(Stage().Cells[3][5].Kind, KindCode::Obstacle) << "inside the ring the drag drew";
  for (const stagetool::Finding& f : Screen().Model.Findings())
    EXPECT_EQ(f.Message.find("wall ring"), std::string::npos) << f.Message;
  (void)before;
  // One click sets a window in the wall, as the shipped stages have them.
  Screen().Model.Tool = ToolNamed("Obstacle 42");
  f_.Backend.Click(plat::MouseLeft, CellX(7), CellY(0));
  f_.Advance(kStep);
  EXPECT_EQ(Stage().Cells[0][7], Obstacle(42));
}

// ----------------------------------------------------------------- walls ----

// Every wall and partition of the eight shipped stages has the picture the
// editor would give it.
TEST(EditorWalls, JoinAsTheShippedStagesAreDrawn) {
  for (int n = 1; n <= 8; ++n) {
    stagetool::Stage s;
    ASSERT_TRUE(stagetool::Decode(BuiltStage(n), s));
    int pieces = 0;
    for (int r = 0; r < GridSize; ++r)
      for (int c = 0; c < GridSize; ++c) {
        const Record& cell = s.Cells[r][c];
        if (cell.Kind != KindCode::Obstacle || cell.Index >= 32) continue;
        ++pieces;
        EXPECT_EQ(int(JoinedPicture(s, c, r)), int(cell.Index)) << "stage " << n << " column " << c << " row " << r;
      }
    EXPECT_GE(pieces, 40) << "stage " << n;
  }
}

TEST_F(EditorNewcomer, AWallDrawnOrClearedJoinsItsNeighboursAndShiftKeepsTheChip) {
  // Any wall chip will do: the pieces pick their own pictures.
  Screen().Model.Tool = ToolNamed("Obstacle 0");
  Drag(plat::MouseLeft, 0, 7, 6, 7, false);  // from the ring: the press may not change it
  EXPECT_EQ(Stage().Cells[7][0], Obstacle(1 | 2 | 4)) << "the ring piece joins the new wall";
  EXPECT_EQ(Stage().Cells[7][1], Obstacle(2 | 8));
  EXPECT_EQ(Stage().Cells[7][6], Obstacle(8));
  // A partition standing on the wall joins it; the wall does not join back.
  Screen().Model.Tool = ToolNamed("Obstacle 16");
  Drag(plat::MouseLeft, 3, 8, 3, 10, false);
  EXPECT_EQ(Stage().Cells[8][3], Obstacle(16 + (1 | 4)));
  EXPECT_EQ(Stage().Cells[10][3], Obstacle(16 + 1));
  EXPECT_EQ(Stage().Cells[7][3], Obstacle(2 | 8));
  // A wall cleared: its neighbours end where it was.
  Drag(plat::MouseRight, 6, 7, 6, 7, false);
  EXPECT_EQ(Stage().Cells[7][5], Obstacle(8));
  // Shift keeps the very chip picked, and leaves the neighbours as they are.
  Screen().Model.Tool = ToolNamed("Obstacle 5");
  f_.Press(plat::VK_SHIFT);
  Drag(plat::MouseLeft, 9, 3, 9, 3, false);
  f_.Release(plat::VK_SHIFT);
  EXPECT_EQ(Stage().Cells[3][9], Obstacle(5));
}

TEST(EditorPalette, OneWallChipAndOnePartitionChipStandForTheirSixteenPictures) {
  const std::vector<int>& chips = EditorPaletteTools();
  EXPECT_EQ(chips.size(), EditorTools().size() - 30);
  for (size_t t = 0; t < EditorTools().size(); ++t) {
    const EditorTool& tool = EditorTools()[t];
    SCOPED_TRACE(tool.Name);
    const bool joins = tool.Kind == KindCode::Obstacle && tool.Index < 32;
    const int chip = EditorPaletteChip(int(t));
    // A wall's or partition's picture is shown by its group's first one.
    EXPECT_EQ(chips[size_t(chip)], joins ? int(t) - tool.Index % 16 : int(t));
    EXPECT_EQ(EditorToolLabel(EditorTools()[size_t(chips[size_t(chip)])]), EditorToolLabel(tool));
  }
  int walls = 0, partitions = 0;
  for (int t : chips) {
    const std::string label = EditorToolLabel(EditorTools()[size_t(t)]);
    walls += label == "Wall";
    partitions += label == "Partition";
  }
  EXPECT_EQ(walls, 1);
  EXPECT_EQ(partitions, 1);
  // Shift on the group's chip goes round its 16 pictures; a plain pick, or
  // any other chip, gives the chip's own tool.
  const int wall = EditorPaletteChip(ToolNamed("Obstacle 0")), desk = EditorPaletteChip(ToolNamed("Obstacle 32"));
  const struct {
    int chip;
    const char *now, *shifted, *plain;
  } cases[] = {
      {wall, "Floor 0", "Obstacle 0", "Obstacle 0"},      {wall, "Obstacle 0", "Obstacle 1", "Obstacle 0"},
      {wall, "Obstacle 14", "Obstacle 15", "Obstacle 0"}, {wall, "Obstacle 15", "Obstacle 0", "Obstacle 0"},
      {wall, "Obstacle 20", "Obstacle 0", "Obstacle 0"},  {desk, "Obstacle 32", "Obstacle 32", "Obstacle 32"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    EXPECT_EQ(EditorPickedTool(c.chip, ToolNamed(c.now), true), ToolNamed(c.shifted));
    EXPECT_EQ(EditorPickedTool(c.chip, ToolNamed(c.now), false), ToolNamed(c.plain));
  }
}

TEST_F(EditorNewcomer, ShiftOnTheWallChipChoosesAPictureThatShiftThenPlacesAsChosen) {
  const int chip = EditorPaletteChip(ToolNamed("Obstacle 0"));
  const int x = (chip % EditorPaletteColumns) * 32 + 16, y = EditorPaletteTop + (chip / EditorPaletteColumns) * 48 + 24;
  Tap(plat::VK_TAB);
  ASSERT_TRUE(Screen().PaletteOpen);
  f_.Backend.Click(plat::MouseLeft, x, y);
  f_.Advance(kStep);
  EXPECT_EQ(Screen().Model.Tool, ToolNamed("Obstacle 0"));
  EXPECT_FALSE(Screen().PaletteOpen) << "a plain pick closes the palette";
  Tap(plat::VK_TAB);
  f_.Press(plat::VK_SHIFT);
  for (int n = 1; n <= 5; ++n) {
    f_.Backend.Click(plat::MouseLeft, x, y);
    f_.Advance(kStep);
    EXPECT_EQ(Screen().Model.Tool, ToolNamed("Obstacle " + std::to_string(n)));
    EXPECT_TRUE(Screen().PaletteOpen) << "open, to show the picture chosen";
  }
  // Z with Shift goes on from there, as the keyboard's pick.
  EXPECT_EQ(Screen().PaletteSelection, chip);
  Tap(plat::VK_Z);
  EXPECT_EQ(Screen().Model.Tool, ToolNamed("Obstacle 6"));
  f_.Release(plat::VK_SHIFT);
  Tap(plat::VK_TAB);
  EXPECT_FALSE(Screen().PaletteOpen);
  f_.Press(plat::VK_SHIFT);
  Drag(plat::MouseLeft, 9, 3, 9, 3, false);
  f_.Release(plat::VK_SHIFT);
  EXPECT_EQ(Stage().Cells[3][9], Obstacle(6)) << "Shift places the very picture chosen";
  Drag(plat::MouseLeft, 9, 5, 9, 5, false);
  EXPECT_EQ(Stage().Cells[5][9], Obstacle(0)) << "without Shift it joins by itself";
  // W and Q go chip by chip: past the Wall chip, not through its pictures.
  Tap('W');
  EXPECT_EQ(Screen().Model.Tool, ToolNamed("Obstacle 16"));
  Tap('Q');
  EXPECT_EQ(Screen().Model.Tool, ToolNamed("Obstacle 0"));
}

// ----------------------------------------------------------------- strip ----

TEST_F(EditorNewcomer, TheStripNamesEveryBrokenRuleThoseOfNoCellToo) {
  const StageEditor& m = Screen().Model;
  // A new stage breaks rules of no one cell only: no Tyaki, no player...
  const std::vector<std::vector<std::string>> rules = EditorRuleLines(m, 72);
  ASSERT_GE(rules.size(), 3u);
  int ofNoCell = 0;
  for (const stagetool::Finding& f : m.Findings()) ofNoCell += f.level == stagetool::Finding::Error && !f.AtCell;
  EXPECT_EQ(int(rules.size()), ofNoCell);
  // Once the word on opening has stood its while, the strip turns to them,
  // a page at a time, PgDn to the next.
  f_.Backend.MoveMouse(CellX(7), CellY(7));
  f_.Advance(5000);
  EXPECT_TRUE(m.Said.empty());
  const plat::Colour rule = plat::RGBColour(255, 120, 120);
  std::vector<bool> seen(rules.size(), false);
  for (size_t page = 0; page < rules.size(); ++page) {
    for (size_t i = 0; i < rules.size(); ++i)
      if (StripSays(0, rule, rules[i][0]) || StripSays(1, rule, rules[i][0])) seen[i] = true;
    Tap(plat::VK_NEXT);
  }
  for (size_t i = 0; i < rules.size(); ++i) EXPECT_TRUE(seen[i]) << rules[i][0];
  // A rule mended leaves the list; a word said about the stage goes with it.
  Tap('T');
  EXPECT_NE(m.Said.find("cannot test-play"), std::string::npos);
  const size_t before = EditorRuleLines(m, 72).size();
  Screen().Model.Tool = ToolNamed("OfficeLady");
  f_.Backend.Click(plat::MouseLeft, CellX(4), CellY(4));
  f_.Advance(kStep);
  EXPECT_EQ(EditorRuleLines(m, 72).size(), before - 1);
  EXPECT_TRUE(m.Said.empty()) << m.Said;
}

TEST(EditorStrip, LongTextsWrapAtBlanksWithinTheWidth) {
  const std::string text =
      "column 3, row 7: the paper numbered 2 cannot be reached by walking from the player's start, "
      "nor by any way round";
  const std::vector<std::string> lines = EditorWrap(text, 72);
  ASSERT_EQ(lines.size(), 2u);
  std::string joined;
  for (const std::string& l : lines) {
    EXPECT_LE(l.size(), 72u);
    joined += (joined.empty() ? "" : " ") + l;
  }
  EXPECT_EQ(joined, text);
  EXPECT_EQ(EditorWrap(std::string(100, 'x'), 72),
            (std::vector<std::string>{std::string(72, 'x'), std::string(28, 'x')}));
  EXPECT_EQ(EditorWrap("", 72), std::vector<std::string>{""});
}

// --------------------------------------------------------------- palette ----

TEST(EditorPalette, ShowsThePlayersNamesWithTheStageTextsCodes) {
  const struct {
    const char* tool;
    const char* label;
    const char* code;
  } cases[] = {
      {"Paper 0", "Paper 1", "P0"},
      {"Paper 3", "Paper 4", "P3"},
      {"Tyaki 0", "Teapot 1", "T0"},
      {"Yunomi", "Tea cup", "Y0"},
      {"Obstacle 32", "Desk with computer", "a"},
      {"Obstacle 38", "Copier", "g"},
      {"Obstacle 5", "Wall", "5"},
      {"Obstacle 21", "Partition", "L"},
      {"Floor 0", "Floor 1", "."},
      {"OfficeLady", "Heroine", "OfficeLady"},
  };
  for (const auto& c : cases) {
    const EditorTool& t = EditorTools()[size_t(ToolNamed(c.tool))];
    EXPECT_EQ(EditorToolLabel(t), c.label) << c.tool;
    EXPECT_EQ(EditorToolCode(t), c.code) << c.tool;
  }
}

// ------------------------------------------------------------------ help ----

TEST_F(EditorNewcomer, F1ShowsTheKeysAndF1OrEscapeTakesThemDown) {
  const plat::Bitmap before = f_.Backend.Main().Image2.Picture;
  Tap(plat::VK_F1);
  ASSERT_TRUE(Screen().HelpOpen);
  EXPECT_NE(f_.Backend.Main().Image2.Picture.Pixel(30, 100), before.Pixel(30, 100));
  Tap(plat::VK_ESCAPE);
  EXPECT_FALSE(Screen().HelpOpen);
  EXPECT_EQ(f_.Form->Mode, ModeEditor) << "the Escape that closes the help does not leave";
  Tap(plat::VK_F1);
  Tap(plat::VK_F1);
  EXPECT_FALSE(Screen().HelpOpen);
  // Every key the help names is one the editor answers to.
  std::string all;
  for (const std::string& l : EditorHelpLines()) all += l + "\n";
  for (const char* key : {"Tab", "Z,", "X,", "R ", "U or Ctrl+Z", "Shift", "PgDn", "S:", "T ", "Escape"})
    EXPECT_NE(all.find(key), std::string::npos) << key;
}

}  // namespace
