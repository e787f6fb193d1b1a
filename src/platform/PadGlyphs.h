// A pad's buttons as the prompts show them: small pictures drawn here, in
// the marks of the player's pad, so that a prompt shows the button the thumb
// finds. The face buttons by family: coloured letters A, B, X, Y (Xbox); a
// cross, a circle, a square and a triangle (PlayStation); B, A, Y, X by
// place (Nintendo); for any other pad a ring of four dots with the button's
// own lit. The D-pad is a cross with the arms meant lit, a stick a disc
// pushed the way meant, the other buttons a tab with the name the family
// prints on them (LB, L1, L, ...).
#pragma once
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Input.h"

namespace plat {

// The glyph of the controls, `height` pixels high on `ground`: D-pad
// directions together as one cross, other controls side by side. A key
// among them is a key cap with its name.
Bitmap PadGlyph(const std::vector<Control>& controls, PadFamily family, int height, Colour ground);

// The name the family prints on a button that is not a face button or the
// D-pad ("LB", "L1", "ZL", "OPTIONS", "+"); "" for those.
std::string PadButtonMark(const Control& c, PadFamily family);

// A line of prompts: each part its controls' glyph, then its words.
struct PadPrompt {
  std::vector<Control> Controls;
  std::string Words;
};
// The parts side by side in `font` on `ground`, the glyphs as high as the
// font: a picture to draw where the keyboard's line would stand.
Bitmap PadPromptLine(const std::vector<PadPrompt>& parts, PadFamily family, const FontSpec& font, Colour ground);

}  // namespace plat
