#include "shell/Overlays.h"

#include <iterator>
#include <string>

#include "graphics/MzStatusBar.h"
#include "platform/Text.h"
#include "shell/StagePack.h"

namespace {

const char* const kStageNames[] = {"Monday morning", "The stockroom", "Cubicle farm",      "The Boss's office",
                                   "Meeting rooms",  "Warehouse",     "The long corridor", "Board meeting"};

// Text centred on the play field, in the game's own font on the band's ground.
void Centred(TBitmap& frame, int y, const std::string& text, int height, plat::Colour colour) {
  plat::FontSpec font{"ＭＳ ゴシック", height, colour};
  const plat::Bitmap& shape = plat::RenderText(font, StripColour, text);
  frame.Draw((frame.Width() - shape.Width()) / 2, y, shape);
}

}  // namespace

const char* StageName(int32_t stage) {
  return stage >= 1 && stage <= int32_t(std::size(kStageNames)) ? kStageNames[stage - 1] : "";
}

void DrawStageTitle(TBitmap& frame, int32_t stage) {
  if (ClassicPicture) return;
  // The band wears the status strip's colours, so it reads as the game's own.
  frame.FillRect(plat::Rect{0, StageTitleTop, frame.Width(), StageTitleBottom}, StripColour);
  frame.PenColor = plat::clSilver;
  frame.Line(0, StageTitleTop, frame.Width(), StageTitleTop);
  frame.Line(0, StageTitleBottom - 1, frame.Width(), StageTitleBottom - 1);
  Centred(frame, StageTitleTop + 12, "STAGE " + std::to_string(stage), 32, plat::clWhite);
  const bool packTitle = ActivePack && stage >= 1 && size_t(stage) <= ActivePack->Titles.size();
  Centred(frame, StageTitleTop + 52, packTitle ? ActivePack->Titles[size_t(stage) - 1] : StageName(stage), 20,
          plat::clYellow);
}
