// The stage editor as a screen of the main window: what it keeps between
// ticks. The model is StageEditor; the screen's steps, drawing and the
// test-play are TMainForm's (EditorScreen.cpp).
#pragma once
#include <string>

#include "shell/StageEditor.h"

// The screen's layout, in game pixels: the field shows the stage as it will
// look, cells of 32 x 24; the strip below says what the editor has to say;
// the palette, when open, lies over the field in rows of 16 chips of 32 x 48.
constexpr int EditorStripTop = 388;
constexpr int EditorPaletteTop = 60;
constexpr int EditorPaletteColumns = 16;

// The cell under a point of the field, or false.
bool EditorCellAt(int x, int y, int& column, int& row);
// The palette entry under a point of the open palette, or -1.
int EditorToolAt(int x, int y);

struct EditorScreen {
  StageEditor Model;
  int CursorColumn = 7, CursorRow = 7;  // the keyboard's and the pad's cell
  bool PaletteOpen = false;
  int PaletteSelection = 0;  // the keyboard's entry in the open palette
  bool TestPlaying = false;
  bool LeaveAsked = false;  // Escape once with changes not saved
  bool Dragging[2] = {false, false};
  int LastMouseX = -1, LastMouseY = -1;
  int HeldSteps[4] = {0, 0, 0, 0};  // how long each direction is held, for the repeat
  bool Dirty = true;                // the picture must be drawn again
};
