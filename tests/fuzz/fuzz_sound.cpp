// A sound effect's file, Ogg Vorbis or WAVE, read as the mixer gets it:
// decoded (and cut) or checked and rebuilt within its bounded length.
#include "engine/media/sound_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz::writeInput("audio/effect_fuzz.ogg", data, size);
    std::string refusal;
    (void)engine::readEffectSound(path, &refusal);
    return 0;
}
