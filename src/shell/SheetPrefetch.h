// Reading and cutting the two chip sheets is the longest step of start-up
// after opening the display. The game starts it on a second thread as soon
// as the data folder is known, so both go on at once, and the form takes
// the finished image lists when it is created. Nothing else changes: a
// sheet that cannot be read still fails where it always did, when the
// form is created, with the same error.
#pragma once
#include <memory>

#include "graphics/MzImageList.h"

// Starts reading ".\bmp\MzChips1.bmp" and ".\bmp\MzChips2.bmp" from the
// current folder on another thread. A result never taken is dropped when the
// next one starts.
void PrefetchChipSheets();

// The image lists of the two sheets: the ones started ahead in this same
// folder (waiting for them if need be), else read now. Throws LoadError for a
// sheet that cannot be read, either way.
std::unique_ptr<TMzImageManager> TakeChipSheets();
