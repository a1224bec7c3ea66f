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
    void end();

    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const;

    void preloadEffect(const std::string& file);
    // Returns an id for stopEffect, 0 when nothing plays.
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
    State* _state = nullptr;
    float _musicVolume = 1, _effectsVolume = 1;
    bool _musicPlaying = false;
};

}  // namespace engine
