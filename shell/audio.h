#pragma once
// The single place that plays music and sound effects and keeps the player's
// sound settings in the profile.
#include "engine/core/ref.h"

// The number of a sound effect; the numbers in use are listed where they are
// asked for (every button press asks for 22).
using MEffect = int;

class Audio : public engine::Ref {
public:
    static constexpr const char* MUSIC_FILE = "audio/bg_music.ogg";
    static constexpr MEffect EFFECT_BUTTON = 22;

    // Creates the object and reads the settings from the profile on first use.
    static Audio* getInstance();
    static void purge();

    // Takes the switches and volumes from the profile and applies the volumes.
    void initAudio();
    void initBgMusic() {}
    void initEffect() {}

    // Each sets the engine's volume, stores it in the profile and keeps it.
    void setBGMusicValue(float volume);
    void setEffectValue(float volume);
    void setAudioValue(float volume);

    // The level's music, looped from the start, when the profile's music
    // switch is on.
    void playBgMusic();
    void stopBgMusic();
    // The map's music: no file of its own, so it only stops the level's
    // music and remembers that the map's is meant to play.
    void playMainBgMuseic();
    void stopMainBgMusic();
    // Going to the background and coming back.
    void pauseBgMusic();
    void resumeBgMusic();

    // Every effect number is accepted; none has a sound yet.
    void playEffect(MEffect effect);
    void stopAllEffect();

    // Switching effects off stops those already playing.
    void setEffectOnOff(bool on);
    void setMusicOnOff(bool on);

    bool isEffectOn() const { return _effectOn; }
    bool isMusicOn() const { return _musicOn; }
    float getBGMusicValue() const { return _musicVolume; }
    float getEffectValue() const { return _effectVolume; }
    bool isMainMusicPlaying() const { return _mainMusicPlaying; }

private:
    Audio() = default;

    bool _effectOn = true;
    bool _musicOn = false;
    float _musicVolume = 0.5f;
    float _effectVolume = 0.5f;
    bool _mainMusicPlaying = false;
};
