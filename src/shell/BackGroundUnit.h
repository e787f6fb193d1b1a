// The black window behind the game that covers the screen, with the F9 hint
// in its top-left corner. It takes no input; the main window toggles it.
#pragma once
#include "platform/Platform.h"

class TBackGroundForm {
 public:
  // Draws the hint label and shows the window at once.
  explicit TBackGroundForm(plat::BackdropWindow& window);
  // Hides a visible backdrop; shows a hidden one and gives the keyboard
  // focus back to the main window.
  void Toggle();
  // Writes the hint with the key bound now (again after a rebind).
  void DrawHint();

  plat::BackdropWindow& Window;
  plat::Bitmap Label1;  // 140 x 12, "F9 BACK GROUND CLOSE"
};

extern TBackGroundForm* BackGroundForm;

// Toggles BackGroundForm, if there is one.
void ToggleBackdrop();
// Its hint again, with the key bound now.
void RedrawBackdropHint();
