/*
 * Plays music and effects through the engine's audio engine and writes volume and switch changes
 * through to the profile. The singleton reads its settings when getInstance first builds it, so
 * the profile must be usable by then. From then on playEffect goes by the copy kept here, while
 * starting music asks the profile again.
 */
#include "shell/audio.h"

#include <string>

#include "engine/media/audio_engine.h"
#include "engine/core/files.h"
#include "profile/user_data.h"

namespace {

engine::AudioEngine& engineAudio() { return engine::AudioEngine::getInstance(); }
UserData& profile() { return *UserData::getInstance(); }

Audio* s_instance = nullptr;

}  // namespace

Audio* Audio::getInstance() {
    if (!s_instance) {
        s_instance = new Audio();
        s_instance->initAudio();
    }
    return s_instance;
}

// After a purge the next getInstance builds a new object that reads the profile afresh, so callers
// must not hold on to the old pointer.
void Audio::purge() {
    if (!s_instance) return;
    s_instance->release();
    s_instance = nullptr;
}

void Audio::initAudio() {
    _effectOn = profile().getEffectOnOff();
    _musicOn = profile().getMusicOnOff();
    _musicVolume = profile().getBGMusicValue();
    _effectVolume = profile().getEffectValue();
    // The setters hand the loaded volumes to the engine; they also store the same values back in
    // the profile, which changes nothing there.
    setBGMusicValue(_musicVolume);
    setEffectValue(_effectVolume);
}

void Audio::setBGMusicValue(float volume) {
    engineAudio().setBackgroundMusicVolume(volume);
    profile().setBGMuseicValue(volume);
    _musicVolume = volume;
}

void Audio::setEffectValue(float volume) {
    engineAudio().setEffectsVolume(volume);
    profile().setEffectValue(volume);
    _effectVolume = volume;
}

void Audio::setAudioValue(float volume) {
    setBGMusicValue(volume);
    setEffectValue(volume);
}

void Audio::playBgMusic() {
    // The profile, not the copy, decides: the switch may have been stored by
    // the pause popup's settings since this object read it.
    if (!profile().getMusicOnOff()) return;
    engineAudio().stopBackgroundMusic();
    engineAudio().playBackgroundMusic(MUSIC_FILE, true);
}

void Audio::stopBgMusic() { engineAudio().stopBackgroundMusic(); }

void Audio::playMainBgMuseic() {
    // With the switch off, the flag keeps whatever value it had.
    if (!profile().getMusicOnOff()) return;
    engineAudio().stopBackgroundMusic();
    _mainMusicPlaying = true;
}

void Audio::stopMainBgMusic() {
    engineAudio().stopBackgroundMusic();
    _mainMusicPlaying = false;
}

void Audio::pauseBgMusic() { engineAudio().pauseBackgroundMusic(); }

void Audio::resumeBgMusic() { engineAudio().resumeBackgroundMusic(); }

// Every effect number is accepted; numbers without a sound of their own play
// nothing rather than being reported as missing.
void Audio::playEffect(MEffect effect) {
    if (!_effectOn) return;
    // Effect 22 gives "audio/effect_22.ogg".
    std::string file = "audio/effect_" + std::to_string(int(effect)) + ".ogg";
    if (!engine::FileUtils::getInstance().isFileExist(file)) return;
    engineAudio().playEffect(file);
}

void Audio::stopAllEffect() { engineAudio().stopAllEffects(); }

void Audio::setEffectOnOff(bool on) {
    if (!on) stopAllEffect();
    _effectOn = on;
    profile().setEffectOnOff(on);
}

void Audio::setMusicOnOff(bool on) {
    _musicOn = on;
    // Must be stored before playBgMusic runs: that method reads the switch from the profile and
    // would return at once on the old value.
    profile().setMusicOnOff(on);
    if (on)
        playBgMusic();
    else
        stopBgMusic();
}
