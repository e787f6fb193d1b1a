// Reading a whole stage file into the world, with the refusals the game
// makes beyond what the three section readers enforce.
#pragma once
#include <string>

#include "platform/Files.h"

enum class StageReadResult { Ok, OpenFailed, ReadFailed };

// Clears ActorMap, reads cells, items and actors from the open stream, checks
// StageRulesHold, then hides the special items. False on any failure (the
// world then holds a partly read stage that must not be played).
bool ReadStageStream(plat::Stream& stream, std::string* why = nullptr);

// Opens the file by the game's name (".\dat\MzMap01.dat"), reads it with
// ReadStageStream and closes it. ActorMap is cleared even when it cannot be
// opened.
StageReadResult ReadStageFile(const std::string& gamePath, std::string* why = nullptr);

// After a good read: every cell present, the wall ring all Obstacle, every
// character and item inside the ring, one player, no two enemies on one cell,
// the three Tyaki (0 to 2) and the Yunomi present.
bool StageRulesHold(std::string* why = nullptr);
