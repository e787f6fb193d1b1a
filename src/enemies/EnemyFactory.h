// Makes the enemy of a kind code (0x10-0x15, 0x7F), or none.
#pragma once
#include <cstdint>

class Actor;
class TMzImageList;

Actor* MakeEnemy(uint8_t kind, TMzImageList* images);
