// Help for a first-time player that the classic picture does not have: every
// paper shows its order number and the next one to take glows, and the stage
// intro says which floor this is. All of it is drawing only; nothing here
// changes what happens in play. The classic picture turns it all off.
#pragma once
#include <cstdint>

#include "graphics/MzImageList.h"
#include "stage/World.h"

// The name of stage n (1 to 8), "" for any other number.
const char* StageName(int32_t stage);

// "STAGE n" and the stage's name on a band across the middle of the play
// field. Nothing when the classic picture is asked for.
void DrawStageTitle(TBitmap& frame, int32_t stage);

// Where DrawStageTitle puts its band (for tests and for redrawing).
constexpr int StageTitleTop = 150;
constexpr int StageTitleBottom = 234;
