#include "shell/BackGroundUnit.h"

TBackGroundForm* BackGroundForm = nullptr;

static const char* const BackdropHint = "F9 BACK GROUND CLOSE";

TBackGroundForm::TBackGroundForm(plat::BackdropWindow& window) : Window(window), Label1(140, 12, plat::clBlack) {
  Label1.BrushColor = plat::clBlack;
  Label1.Font = plat::FontSpec{"ＭＳ Ｐゴシック", 12, plat::clWhite};
  Label1.TextOut(0, 0, BackdropHint);
  Window.SetLabel(Label1);
  Window.Show();
}

void TBackGroundForm::Toggle() {
  if (Window.Visible()) {
    Window.Hide();
  } else {
    Window.Show();
    plat::Platform().Main().Focus();
  }
}

void ToggleBackdrop() {
  if (BackGroundForm) BackGroundForm->Toggle();
}
