#include "shell/BackGroundUnit.h"

#include <algorithm>
#include <string>

#include "platform/Text.h"
#include "shell/Overlays.h"

TBackGroundForm* BackGroundForm = nullptr;

TBackGroundForm::TBackGroundForm(plat::BackdropWindow& window) : Window(window) {
  DrawHint();
  Window.Show();
}

void TBackGroundForm::DrawHint() {
  const plat::FontSpec font{"ＭＳ Ｐゴシック", 12, plat::clWhite};
  // The key that closes it is the one bound now ("F9" by default).
  const std::string BackdropHint = BoundKeysText(BindBackdrop, 1) + " BACK GROUND CLOSE";
  // The label is 140 x 12; the stand-in font runs a little wider, and the
  // hint must still be read whole.
  const plat::Bitmap& text = plat::RenderText(font, plat::clBlack, BackdropHint);
  Label1.SetSize(std::max(140, text.Width()), std::max(12, text.Height()), plat::clBlack);
  Label1.BrushColor = plat::clBlack;
  Label1.Font = font;
  Label1.TextOut(0, 0, BackdropHint);
  Window.SetLabel(Label1);
}

void TBackGroundForm::Toggle() {
  if (Window.Visible()) {
    Window.Hide();
  } else {
    Window.Show();
    plat::Platform().Main().Focus();
  }
}

void RedrawBackdropHint() {
  if (BackGroundForm) BackGroundForm->DrawHint();
}

void ToggleBackdrop() {
  if (BackGroundForm) BackGroundForm->Toggle();
}
