// Everything a stage file must keep to be played: the rules the game's reader
// enforces, the ones the rest of the game takes for granted, and whether a
// person can actually clear the stage from where the player starts.
#pragma once
#include <string>
#include <vector>

#include "stage/StageSource.h"

namespace stagetool {

struct Finding {
  enum Level { Error, Warning } level = Error;
  bool AtCell = false;  // false when the finding is about no one cell
  int Column = 0;
  int Row = 0;
  std::string Message;
};

std::vector<Finding> CheckStage(const Stage& stage);

// "error: column 3, row 7: ..." in the order found.
std::string FormatFinding(const Finding& f);
bool HasErrors(const std::vector<Finding>& findings);

}  // namespace stagetool
