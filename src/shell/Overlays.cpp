#include "shell/Overlays.h"

#include <iterator>
#include <string>
#include <vector>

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

// The widest a title line may be: the window less a margin each side.
constexpr int kTitleLineWidth = 512 - 16;

int TitleTextWidth(const std::string& text) {
  return plat::RenderText(plat::FontSpec{"ＭＳ ゴシック", 20, plat::clWhite}, plat::clBlack, text).Width();
}

// The text cut at a character (never inside one of UTF-8's) with "..." so
// that it fits.
std::string FittedTitleText(const std::string& text) {
  if (TitleTextWidth(text) <= kTitleLineWidth) return text;
  // The places between characters (never inside one of UTF-8's), and the
  // longest start that fits with "...": found by halves, as the width grows
  // with every character.
  std::vector<size_t> ends;
  for (size_t i = 1; i <= text.size(); ++i)
    if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
  size_t low = 0, high = ends.size();  // ends[low - 1] fits; ends[high] does not
  while (low < high) {
    const size_t mid = (low + high + 1) / 2;
    if (TitleTextWidth(text.substr(0, ends[mid - 1]) + "...") <= kTitleLineWidth) low = mid;
    else high = mid - 1;
  }
  if (low > 0) return text.substr(0, ends[low - 1]) + "...";
  return "...";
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

std::vector<TitleLine> TitleLines(const std::string& packLine, int practiceStage) {
  std::vector<std::string> texts;
  if (!packLine.empty()) texts.push_back(FittedTitleText(packLine));
  if (practiceStage > 0) texts.push_back("Practice: stage " + std::to_string(practiceStage));
  // From the bottom up, each line above the one below it with a gap of two
  // pixels, the lowest just above "PUSH Z KEY".
  std::vector<TitleLine> lines(texts.size());
  int bottom = TitlePushTop - 4;
  for (size_t i = texts.size(); i-- > 0;) {
    const plat::Bitmap& shape =
        plat::RenderText(plat::FontSpec{"ＭＳ ゴシック", 20, plat::clWhite}, plat::clBlack, texts[i]);
    TitleLine& l = lines[i];
    l.Text = texts[i];
    l.Left = (512 - shape.Width()) / 2;
    l.Right = l.Left + shape.Width();
    l.Bottom = bottom;
    l.Top = bottom - shape.Height();
    bottom = l.Top - 2;
  }
  return lines;
}
