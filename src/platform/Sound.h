// Effects by file name, fire and forget, from anywhere in the game.
#pragma once
#include <string>

void PlayWave(const std::string& fileName);  // e.g. ".\\wav\\crush.wav"
void StopWaves();
