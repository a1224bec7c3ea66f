#pragma once
// What an effect's file may cost before the mixer decodes it. An effect is
// decoded whole into memory, so its decoded length is bounded
// (MAX_EFFECT_SECONDS): an Ogg Vorbis effect longer than that is decoded up
// to the bound and cut there, a WAVE effect longer than that is refused.
// Music is never decoded whole: the mixer streams it as it plays.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct EffectSound {
    // A WAVE file in memory for the mixer to load: the decoded Vorbis, or a
    // WAVE file's own format and the data it really holds.
    std::vector<uint8_t> wave;
    // Whether the effect was longer than the bound and was cut.
    bool cut = false;
};

// Why the file at `path` is no sound file of ours (told from its first bytes
// and its size, before any decoder sees it: the mixer's own error paths for
// such files leak), or nullopt.
std::optional<std::string> refuseSoundFile(const std::string& path);

// The effect in the file at `path`, or nullopt with the reason in `refusal`.
std::optional<EffectSound> readEffectSound(const std::string& path, std::string* refusal);

}  // namespace engine
