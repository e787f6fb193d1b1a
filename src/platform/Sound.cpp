#include "platform/Sound.h"

#include "platform/Platform.h"

void PlayWave(const std::string& fileName) { plat::Platform().Sound().PlayEffect(fileName); }

void StopWaves() { plat::Platform().Sound().StopEffects(); }
