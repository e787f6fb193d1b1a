// Help for a first-time player that the classic picture does not have: every
// paper shows its order number and the next one to take glows, and the stage
// intro says which floor this is. All of it is drawing only; nothing here
// changes what happens in play. The classic picture turns it all off.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/MzImageList.h"
#include "platform/Input.h"
#include "shell/Bindings.h"
#include "stage/World.h"

// The name of stage n (1 to 8), "" for any other number.
const char* StageName(int32_t stage);

// "STAGE n" and the stage's name on a band across the middle of the play
// field. Nothing when the classic picture is asked for.
void DrawStageTitle(TBitmap& frame, int32_t stage);

// Where DrawStageTitle puts its band (for tests and for redrawing).
constexpr int StageTitleTop = 150;
constexpr int StageTitleBottom = 234;

// The lines the title writes over its picture, in the strip's font (20):
// whose pack is in play and the stage a practice starts at. They stand
// between the office floor's edge and the picture's "PUSH Z KEY", one above
// the other, centred; a line too long for the window ends in "...".
struct TitleLine {
  std::string Text;
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
std::vector<TitleLine> TitleLines(const std::string& packLine, int practiceStage);
// Where the title picture has "PUSH Z KEY", and where the title's strip begins.
constexpr int TitlePushTop = 370, TitlePushBottom = 392;
constexpr int TitleStripTop = 407;
// With an assist in use the title's strip names it on the left (16 high, up
// to "Assist: speed 70 %, no flashing") and the high score moves right.
constexpr int TitleAssistScoreLeft = 300;

// The controls bound to an input as the options screen names them, the way
// a player says them ("Up, X (position), D-pad up, Left stick up").
std::string BindingSpokenText(const std::vector<plat::Control>& controls);
// A value of the options screen in the room beside its label: one line at
// the row's size where it fits, else smaller, else two lines broken after a
// comma. Top is below the row's top.
struct OptionsValueLine {
  std::string Text;
  int Height = 20;
  int Top = 0;
};
constexpr int OptionsValueWidth = 496 - 236;
// The options screen's line (from 0 at the top) of an entry of the settings
// file ("music_volume", "bind_up"), or "back" for "Save and back"; -1 for
// none.
int OptionsScreenLine(const std::string& entry);
std::vector<OptionsValueLine> OptionsValueLines(const std::string& value);

// The window scale the options screen offers after Left (-1) or Right (+1):
// auto (0) or 1 to the largest that fits the display.
int OfferedScale(int scale, int by, int largest);

// The keys of an action now (shell/Actions.h) as the pictures name keys: in capitals,
// the first `most` keyboard keys joined by " OR " ("UP OR X"); a pad's
// control where no key is bound; "NONE" for nothing at all.
std::string BoundKeysText(int action, size_t most);
// The first key bound to an input as a player says it ("Z", "Escape"); a
// pad's control where no key is bound; "none" for nothing at all.
std::string BoundKeyWord(int action);
// Whether an input is bound as the pictures were drawn (the defaults).
bool BoundAsDrawn(BoundInput input);
// The how-to page and the title name keys in their pictures; where a key
// named there is bound otherwise now, the line is written again with the
// key bound now. With the defaults the pictures stay exactly as drawn.
void RelabelHowTo(TBitmap& page);
// On a touch screen (a page's) the how-to page names the page's buttons
// (its arrows, Z, Esc and menu) where the picture names keys.
void RelabelHowToForTouch(TBitmap& page);
void RelabelTitle(TBitmap& title);
