#include "shell/Overlays.h"

#include <cctype>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/MzStatusBar.h"
#include "platform/Page.h"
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

namespace {

std::string CapsText(const std::vector<plat::Control>& controls, size_t most) {
  std::vector<std::string> names;
  std::string pad;
  for (const plat::Control& c : controls) {
    std::string name;
    if (c.What == plat::Control::KeyLabel || c.What == plat::Control::KeyPlace) name = plat::KeyName(c.Code);
    else if (pad.empty()) pad = plat::SpokenControlName(c);
    if (name.empty()) continue;
    bool seen = false;
    for (const std::string& n : names) seen |= n == name;
    if (!seen && names.size() < most) names.push_back(name);
  }
  if (names.empty() && !pad.empty()) names.push_back(pad);
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : " OR ") + n;
  if (text.empty()) text = "NONE";
  for (char& ch : text) {
    if (ch == '_') ch = ' ';
    ch = char(std::toupper(static_cast<unsigned char>(ch)));
  }
  return text;
}

std::string HintKey(const ActionRow& row) { return CapsText(ActionKeys(row), 1); }

}  // namespace

std::string BoundKeysText(int action, size_t most) { return CapsText(ActionKeys(action), most); }

std::string BoundKeyWord(int action) {
  const std::vector<plat::Control>& controls = ActionKeys(action);
  for (const plat::Control& c : controls)
    if (c.What == plat::Control::KeyLabel || c.What == plat::Control::KeyPlace)
      if (std::string name = plat::SpokenControlName(c); !name.empty()) return name;
  return controls.empty() ? "none" : plat::SpokenControlName(controls.front());
}

bool BoundAsDrawn(BoundInput input) {
  static const BindingTable drawn = BindingTable::Defaults();
  return Bindings.Of[input] == drawn.Of[input];
}

namespace {

const plat::Colour kHowToPanel = plat::RGBColour(0x1e, 0x36, 0x60);
const plat::Colour kHowToKey = plat::RGBColour(0xff, 0xe0, 0x70);
const char* const kPictureFont = "ＭＳ ゴシック";

// Text on the flat ground it stands on. Returns where the text ends.
int DrawLetters(TBitmap& b, int x, int y, const std::string& text, int height, plat::Colour colour,
                plat::Colour ground) {
  const plat::Bitmap& shape = plat::RenderText(plat::FontSpec{kPictureFont, height, colour}, ground, text);
  b.Draw(x, y, shape);
  return x + shape.Width();
}

// A line of the how-to page written again as the picture lays it out: each
// part a key in the key colour, then its words.
struct HowToPart {
  std::string Key, Words;
};
void HowToLine(TBitmap& page, int y, const std::vector<HowToPart>& parts) {
  page.FillRect(plat::Rect{140, y, 504, y + 16}, kHowToPanel);
  int x = 140;
  for (const HowToPart& p : parts) {
    if (!p.Key.empty()) x = DrawLetters(page, x, y + 1, p.Key, 16, kHowToKey, kHowToPanel) + 12;
    x = DrawLetters(page, x, y + 1, p.Words, 16, plat::clWhite, kHowToPanel) + 24;
  }
}

// The key caps at the left of the how-to page's last rows.
void HowToCaps(TBitmap& page, int y, const std::vector<std::string>& labels) {
  page.FillRect(plat::Rect{12, y, 138, y + 14}, kHowToPanel);
  const plat::Colour face = plat::RGBColour(0xd8, 0xdc, 0xe8), ink = plat::RGBColour(0x20, 0x28, 0x38);
  int x = 14;
  for (const std::string& label : labels) {
    const int w = plat::RenderText(plat::FontSpec{kPictureFont, 10, ink}, face, label).Width() + 8;
    page.FillRect(plat::Rect{x, y, x + w, y + 13}, plat::RGBColour(0x50, 0x58, 0x70));
    page.FillRect(plat::Rect{x + 1, y + 1, x + w - 1, y + 11}, face);
    DrawLetters(page, x + 4, y + 1, label, 10, ink, face);
    x += w + 5;
  }
}

std::string CapName(int action) { return BoundKeysText(action, 1); }

// A line of the title picture written again on a dark band over the drawn
// one, centred, as the title's own lines are.
void TitleLineOver(TBitmap& title, const plat::Rect& drawn, const std::string& text, int height) {
  title.FillRect(drawn, plat::clBlack);
  const plat::Bitmap& shape =
      plat::RenderText(plat::FontSpec{kPictureFont, height, plat::clWhite}, plat::clBlack, text);
  title.Draw((512 - shape.Width()) / 2, (drawn.Top + drawn.Bottom - shape.Height()) / 2, shape);
}

}  // namespace

void RelabelHowToForTouch(TBitmap& page) {
  HowToLine(page, 33, {{"LEFT RIGHT BUTTONS", "TURN ROUND"}});
  HowToLine(page, 51, {{"UP BUTTON", "WALK A STEP"}});
  HowToLine(page, 82, {{"Z BUTTON", "BACK TO A WALL, HOLD"}});
  const int keys = 26 + 6 * 49;
  HowToLine(page, keys + 3, {{"ESC BUTTON", "TITLE"}});
  HowToCaps(page, keys + 4, {"ESC"});
  HowToLine(page, keys + 21, {{"MENU", "HOW TO PLAY, OPTIONS, EDITOR"}});
  HowToCaps(page, keys + 21, {"MENU"});
}

void RelabelHowTo(TBitmap& page) {
  if (plat::page::TouchScreen()) {
    RelabelHowToForTouch(page);
    return;
  }
  // Where the picture has its lines (the asset builder's rows: 49 high from
  // 26 for the six pictures, 41 high for the two rows of window keys).
  if (!BoundAsDrawn(BindLeft) || !BoundAsDrawn(BindRight))
    HowToLine(page, 33, {{CapName(BindLeft) + " " + CapName(BindRight), "TURN ROUND"}});
  if (!BoundAsDrawn(BindUp)) HowToLine(page, 51, {{BoundKeysText(BindUp, 2), "WALK A STEP"}});
  if (!BoundAsDrawn(BindAction)) HowToLine(page, 82, {{CapName(BindAction), "BACK TO A WALL, HOLD"}});
  const int keys = 26 + 6 * 49;
  // A page has no backdrop: its key is not named there.
  if (!ActionOffered(ActionOf(BindBackdrop))) {
    HowToLine(page, keys + 3, {{CapName(BindEscape), "TITLE"}});
    HowToCaps(page, keys + 4, {CapName(BindEscape)});
  } else if (!BoundAsDrawn(BindEscape) || !BoundAsDrawn(BindBackdrop)) {
    HowToLine(page, keys + 3, {{CapName(BindEscape), "TITLE"}, {CapName(BindBackdrop), "BLACK BACKDROP"}});
    HowToCaps(page, keys + 4, {CapName(BindEscape), CapName(BindBackdrop)});
  }
  if (!BoundAsDrawn(BindMute)) {
    HowToLine(page, keys + 21, {{CapName(ActPause), "PAUSE"}, {CapName(BindMute), "SOUND OFF OR ON"}});
    HowToCaps(page, keys + 21, {CapName(ActPause), CapName(BindMute)});
  }
}

void RelabelTitle(TBitmap& title) {
  // On a touch screen the page's buttons are named: its Z button, and its
  // menu for what the title's keys open (over the editor's line too).
  if (plat::page::TouchScreen()) {
    TitleLineOver(title, plat::Rect{150, TitlePushTop, 362, TitlePushBottom}, "TAP Z", 20);
    TitleLineOver(title, plat::Rect{6, 8, 506, 38}, "MENU: HOW TO PLAY  OPTIONS  EDITOR", 16);
    return;
  }
  if (!BoundAsDrawn(BindAction))
    TitleLineOver(title, plat::Rect{150, TitlePushTop, 362, TitlePushBottom}, "PUSH " + CapName(BindAction) + " KEY",
                  20);
  // The picture's line of keys, as the table of actions has it now; a key
  // not offered here (the backdrop in a page) is not named.
  const std::string hint = TitleKeysHint(HintKey);
  if (hint != "F1: HOW TO PLAY  O: OPTIONS  F9: BACKDROP") TitleLineOver(title, plat::Rect{6, 10, 506, 29}, hint, 16);
}
