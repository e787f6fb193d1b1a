/*
 * Looks up each Effect's file by its position in one table and passes it to whatever back-end
 * Platform() holds.
 */
#include "platform/Sound.h"

#include "platform/Platform.h"

namespace {
// In the order of Effect.
constexpr const char* EffectFiles[EffectCount] = {
    ".\\wav\\Chime.wav",   ".\\wav\\DECIDE.WAV",  ".\\wav\\SELECT.WAV", ".\\wav\\ItemGet.wav",   ".\\wav\\ItemGet2.wav",
    ".\\wav\\ItemSet.wav", ".\\wav\\crush.wav",   ".\\wav\\crush2.wav", ".\\wav\\OL_scream.wav", ".\\wav\\gameover.wav",
    ".\\wav\\stClear.wav", ".\\wav\\scoreUP.wav", ".\\wav\\ending.wav",
};
}  // namespace

// The table must follow Effect's order and hold EffectCount names.
const char* EffectFile(Effect effect) { return EffectFiles[int(effect)]; }

void PlayWave(Effect effect) { plat::Platform().Sound().PlayEffect(EffectFile(effect)); }

void StopWaves() { plat::Platform().Sound().StopEffects(); }
