// What the game's stages are called and how a file is fingerprinted: the
// names demos and stage packs share (a demo names the stage files it was
// played on; a pack counts and keys its files), kept here so that neither
// needs the other.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The shipped game's stages.
constexpr int32_t StageCount = 8;

// ".\dat\MzMap03.dat" for stage 3.
std::string StageFileName(int32_t number);

uint32_t Crc32(const uint8_t* data, size_t size);
