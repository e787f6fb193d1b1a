// A stage shared as a link, played as a pack of one stage held in memory:
// opened from --play-link (an address, or a .yzs file that holds one), made
// from the stage the editor shows, and kept among the player's own stages
// when the player asks.
#pragma once
#include <string>

#include "shell/StagePack.h"

// The name of the one-stage pack and of its stage on the intro.
extern const char* const SharedStageName;

// Opens what --play-link names: a link (an address with "#stage=", or the
// fragment alone), or a file holding one (a .yzs file), or a stage's text.
// The stage is read and checked as a pack's stage is; `pack` gets it. False
// with why (the link's damage, or the rule its stage breaks).
bool OpenSharedStage(const std::string& linkOrFile, StagePack& pack, std::string& why);

// The link of the stage the editor shows ("#stage=..."), or "!" and why there
// is none (no editor open, a rule broken, too large for a link).
std::string EditorStageLink();

// Writes the shared stage of `pack` as the first free NN.txt of the player's
// own stages (where the editor puts a new stage). "!" and why when it cannot
// be kept, else the words that say where it went.
std::string KeepSharedStage(const StagePack& pack);
