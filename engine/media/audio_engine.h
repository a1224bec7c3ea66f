#pragma once
// Sound: one background-music channel and a pool of effects, each with a
// volume in [0, 1]. Silent (every call a no-op that still answers) when no
// audio device is open, as in headless runs. Files are found through the
// search path; a missing one is reported as a missing resource.
#include <string>

namespace engine {

class AudioEngine {
public:
    static AudioEngine& getInstance();

    // Opens the audio device; false (and silence) when there is none.
    bool open(bool silent);
    // Closes the device and forgets every loaded sound; the volumes stay.
    void end();
    // No device is open: calls keep their bookkeeping but make no sound.
    bool isSilent() const;

    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // False while paused and after a music played once has ended.
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const;

    void preloadEffect(const std::string& file);
    bool isEffectPreloaded(const std::string& file) const;
    // Stops the file's effects and frees its data.
    void unloadEffect(const std::string& file);
    // Returns an id for stopEffect, 0 when nothing plays (a missing file or
    // every effect channel busy). Silent runs still hand out ids.
    unsigned playEffect(const std::string& file, bool loop = false);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;

private:
    AudioEngine() = default;
    struct State;
    State& state();
    State* _state = nullptr;
    float _musicVolume = 1, _effectsVolume = 1;
    bool _musicPlaying = false;
};

}  // namespace engine
