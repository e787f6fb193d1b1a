// The stage editor as a screen of the main window (Screen.h): what it keeps
// between ticks, its steps and drawing. The model is StageEditor; the
// test-play is the game's own stage play, asked of the ScreenHost.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "shell/Screen.h"
#include "shell/StageEditor.h"

// The screen's layout, in game pixels: the field shows the stage as it will
// look, cells of 32 x 24; the strip below says what the editor has to say;
// the palette, when open, lies over the field in rows of 16 chips of 32 x 48.
constexpr int EditorStripTop = 388;
constexpr int EditorPaletteTop = 60;
// The strip's three lines, in a font of 13 (seven pixels a character, so 72
// to a line): the tool and the cell, then two of what there is to say.
constexpr int EditorStripFont = 13;
constexpr int EditorStripLineTop(int line) { return EditorStripTop + 15 + 14 * line; }
constexpr int EditorPaletteColumns = 16;

// The cell under a point of the field, or false.
bool EditorCellAt(int x, int y, int& column, int& row);
// The palette's chips, as tools in order: every tool once, but one "Wall"
// chip for the 16 pictures of the wall and one "Partition" chip for the 16
// of the partition, as they join by themselves.
const std::vector<int>& EditorPaletteTools();
// The chip that stands for a tool (any picture of the wall: the Wall chip).
int EditorPaletteChip(int tool);
// The tool a pick of a chip gives: the chip's own; with Shift (`asPicked`)
// on the Wall or Partition chip, the next of its 16 pictures after the one
// in use, so that a chosen picture can still be placed with Shift.
int EditorPickedTool(int chip, int toolNow, bool asPicked);
// The palette chip under a point of the open palette, or -1.
int EditorToolAt(int x, int y);

// What the palette calls a tool, as the game names it to the player
// ("Paper 1", "Teapot 1", "Tea cup", "Desk"), and how the stage text writes
// it ("P0", "T0", "Y0", "a"; "0-F" for the walls, which join by themselves).
std::string EditorToolLabel(const EditorTool& tool);
std::string EditorToolCode(const EditorTool& tool);

// Walls and partitions join as the shipped stages are drawn: a wall joins
// the walls beside it and a window set in a wall; a partition joins
// partitions, walls and windows. The picture the cell at column, row takes
// by those rules; any other cell keeps its own.
uint8_t JoinedPicture(const stagetool::Stage& stage, int column, int row);
// The outer ring, which drags and clears leave alone.
bool EditorOnRing(int column, int row);

// The broken rules as the strip shows them, one entry a rule ("2/6 Tyaki 1
// is missing"), each wrapped to lines of at most `width` characters.
std::vector<std::vector<std::string>> EditorRuleLines(const StageEditor& model, size_t width);
// Lines of at most `width` characters, broken at blanks where there are any.
std::vector<std::string> EditorWrap(const std::string& text, size_t width);
// The editor's keys, as its help (F1) lists them.
const std::vector<std::string>& EditorHelpLines();

class EditorScreen final : public Screen {
 public:
  // Opens `file` (a stage text or a compiled stage; a new stage when it does
  // not exist, or when "" a new one saved among the player's own stages).
  // Null, with why, when the file is not a stage.
  static std::unique_ptr<EditorScreen> Open(const std::string& file, std::string& error);

  int8_t Mode() const override { return ModeEditor; }
  int StepMs() const override;
  bool Enter(ScreenHost& game) override;
  void Step(ScreenHost& game, KeyState& keys) override;
  void PlayEnded(ScreenHost& game, const std::string& how) override;
  // With changes not saved, asks once (in the strip) before the window goes.
  bool CloseQuery(ScreenHost& game) override;
  // Changes not saved are kept beside the stage for the next opening.
  void WindowClosing(ScreenHost& game) override;

  StageEditor Model;
  int CursorColumn = 7, CursorRow = 7;  // the keyboard's and the pad's cell
  bool PaletteOpen = false;
  int PaletteSelection = 0;  // the keyboard's chip in the open palette
  bool TestPlaying = false;
  bool LeaveAsked = false;  // Escape once with changes not saved
  bool HelpOpen = false;    // F1: the keys over the field
  bool Dragging[2] = {false, false};
  int DragColumn[2] = {0, 0}, DragRow[2] = {0, 0};  // the last cell a drag drew
  int RulePage = 0;                                 // the page of broken rules the strip shows
  int RulePageSteps = 0;                            // steps the page has stood; it turns by itself
  std::string SaidShown;                            // the model's last word, shown for a while
  int SaidSteps = 0;
  int LastMouseX = -1, LastMouseY = -1;
  int HeldSteps[4] = {0, 0, 0, 0};  // how long each direction is held, for the repeat
  bool Dirty = true;                // the picture must be drawn again
  unsigned PromptInputs = 0;        // what the strip's prompts named (shell/Prompts.h)

 private:
  void TakeMouse();
  // False when the editor has gone back to the title.
  bool TakeKeys(ScreenHost& game);
  void Draw(ScreenHost& game);
  void StartTestPlay(ScreenHost& game);
  bool answered_ = false;  // the close box asked and was answered: nothing is kept
};
