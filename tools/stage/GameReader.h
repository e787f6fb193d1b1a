// The game's own stage reader, run on a headless world, so that `check`
// reports exactly what the game would refuse.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace stagetool {

// True when the game reads the bytes as a playable stage; otherwise the
// reader's reason is in `why`.
bool GameReaderAccepts(const std::vector<uint8_t>& bytes, std::string& why);

}  // namespace stagetool
