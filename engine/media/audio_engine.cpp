#include "engine/media/audio_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "engine/core/files.h"
#include "engine/core/limits.h"
#include "engine/core/log.h"
#include "engine/media/sound_file.h"

namespace engine {

namespace {
constexpr int MIX_FREQUENCY = 44100;
constexpr int MIX_CHANNELS_OUT = 2;
constexpr int MIX_CHUNK_BYTES = 1024;
// Effects heard at once; a request beyond them is dropped (id 0) rather than
// cutting a sound already playing.
constexpr int EFFECT_CHANNELS = 16;

float clampVolume(float v) { return v >= 0 ? std::min(v, 1.f) : 0.f; }
int mixerVolume(float v) { return int(clampVolume(v) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

// Silent and open runs keep the same bookkeeping so that callers see the same
// answers whether or not a device exists; only the mixer calls differ.
struct AudioEngine::State {
    bool deviceOpen = false;
    bool subsystemStarted = false;

    std::string musicName;
    Mix_Music* music = nullptr;
    bool musicPaused = false;

    struct Effect {
        Mix_Chunk* chunk = nullptr;  // null while silent or when it would not decode
        bool decodeFailed = false;
    };
    // By the name the game used. Only files that exist get an entry.
    std::map<std::string, Effect> effects;
    // Which id plays on which mixer channel; ids are never reused, so a
    // stale id cannot stop the sound that took its channel over.
    std::map<int, unsigned> channelIds;
    unsigned nextEffectId = 1;

    // The cached effect of a file, loading it on first use; null when the
    // file is missing (reported once) or does not decode.
    Effect* findEffect(const std::string& file);

    void freeMusic() {
        if (music) Mix_FreeMusic(music);
        music = nullptr;
        musicName.clear();
    }
    void freeEffects() {
        for (auto& [name, e] : effects)
            if (e.chunk) Mix_FreeChunk(e.chunk);
        effects.clear();
        channelIds.clear();
    }
};

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine audio;
    return audio;
}

AudioEngine::State& AudioEngine::state() {
    if (!_state) _state = new State();
    return *_state;
}

bool AudioEngine::open(bool silent) {
    end();
    State& s = state();
    if (silent) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio device (%s); running silent", SDL_GetError());
        return false;
    }
    s.subsystemStarted = true;
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_CHANNELS_OUT, MIX_CHUNK_BYTES) != 0) {
        log("audio: no audio device (%s); running silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.subsystemStarted = false;
        return false;
    }
    s.deviceOpen = true;
    Mix_AllocateChannels(EFFECT_CHANNELS);
    Mix_VolumeMusic(mixerVolume(_musicVolume));
    Mix_Volume(-1, mixerVolume(_effectsVolume));
    return true;
}

void AudioEngine::end() {
    if (!_state) return;
    State& s = *_state;
    if (s.deviceOpen) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    s.freeMusic();
    s.freeEffects();
    if (s.deviceOpen) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (s.subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    delete _state;
    _state = nullptr;
    _musicPlaying = false;
}

bool AudioEngine::isSilent() const { return !_state || !_state->deviceOpen; }

// --- music -------------------------------------------------------------------

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    State& s = state();
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        reportMissingResource(file);
        stopBackgroundMusic();
        return;
    }
    if (s.deviceOpen) {
        Mix_HaltMusic();
        // The same file again keeps its decoder: stopping keeps the data loaded.
        if (s.musicName != file || !s.music) {
            s.freeMusic();
            if (auto refused = refuseSoundFile(path)) {
                log("audio: cannot play %s (%s)", file.c_str(), refused->c_str());
                _musicPlaying = false;
                return;
            }
            s.music = Mix_LoadMUS(path.c_str());
            if (!s.music) {
                log("audio: cannot play %s (%s)", file.c_str(), Mix_GetError());
                _musicPlaying = false;
                return;
            }
        }
        Mix_VolumeMusic(mixerVolume(_musicVolume));
        if (Mix_PlayMusic(s.music, loop ? -1 : 1) != 0) {
            log("audio: cannot play %s (%s)", file.c_str(), Mix_GetError());
            _musicPlaying = false;
            return;
        }
    }
    s.musicName = file;
    s.musicPaused = false;
    _musicPlaying = true;
}

void AudioEngine::stopBackgroundMusic() {
    if (_state && _state->deviceOpen) Mix_HaltMusic();
    if (_state) _state->musicPaused = false;
    _musicPlaying = false;
}

void AudioEngine::pauseBackgroundMusic() {
    if (!_musicPlaying) return;
    if (_state->deviceOpen) Mix_PauseMusic();
    _state->musicPaused = true;
}

void AudioEngine::resumeBackgroundMusic() {
    if (!_musicPlaying || !_state->musicPaused) return;
    if (_state->deviceOpen) Mix_ResumeMusic();
    _state->musicPaused = false;
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    if (!_musicPlaying || _state->musicPaused) return false;
    // Music played once ends by itself on a real device.
    return !_state->deviceOpen || Mix_PlayingMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampVolume(volume);
    if (_state && _state->deviceOpen) Mix_VolumeMusic(mixerVolume(_musicVolume));
}

float AudioEngine::getBackgroundMusicVolume() const { return _musicVolume; }

// --- effects -----------------------------------------------------------------

AudioEngine::State::Effect* AudioEngine::State::findEffect(const std::string& file) {
    auto it = effects.find(file);
    if (it == effects.end()) {
        std::string path = FileUtils::getInstance().fullPathForFilename(file);
        if (path.empty()) {
            reportMissingResource(file);
            return nullptr;
        }
        Effect e;
        std::string refusal;
        std::optional<EffectSound> sound;
        // Silent runs decode nothing; they only tell a file that is no sound.
        if (auto refused = refuseSoundFile(path)) refusal = *refused;
        else if (deviceOpen) sound = readEffectSound(path, &refusal);
        if (!refusal.empty()) {
            log("audio: cannot decode %s (%s)", file.c_str(), refusal.c_str());
            e.decodeFailed = true;
        } else if (sound) {
            if (sound->cut)
                log("audio: %s lasts more than %.0f s; only its first %.0f s are played", file.c_str(),
                    MAX_EFFECT_SECONDS, MAX_EFFECT_SECONDS);
            e.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(sound->wave.data(), int(sound->wave.size())), 1);
            if (!e.chunk) {
                log("audio: cannot decode %s (%s)", file.c_str(), Mix_GetError());
                e.decodeFailed = true;
            }
        }
        it = effects.emplace(file, e).first;
    }
    return it->second.decodeFailed ? nullptr : &it->second;
}

void AudioEngine::preloadEffect(const std::string& file) { state().findEffect(file); }

bool AudioEngine::isEffectPreloaded(const std::string& file) const {
    if (!_state) return false;
    auto it = _state->effects.find(file);
    return it != _state->effects.end() && !it->second.decodeFailed;
}

void AudioEngine::unloadEffect(const std::string& file) {
    if (!_state) return;
    auto it = _state->effects.find(file);
    if (it == _state->effects.end()) return;
    if (it->second.chunk) {
        // A chunk must not be freed while a channel plays it.
        for (auto c = _state->channelIds.begin(); c != _state->channelIds.end();) {
            if (Mix_GetChunk(c->first) == it->second.chunk) {
                Mix_HaltChannel(c->first);
                c = _state->channelIds.erase(c);
            } else {
                ++c;
            }
        }
        Mix_FreeChunk(it->second.chunk);
    }
    _state->effects.erase(it);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    State& s = state();
    State::Effect* e = s.findEffect(file);
    if (!e) return 0;
    unsigned id = s.nextEffectId++;
    if (!s.deviceOpen) return id;
    int channel = Mix_PlayChannel(-1, e->chunk, loop ? -1 : 0);
    if (channel < 0) return 0;
    Mix_Volume(channel, mixerVolume(_effectsVolume));
    s.channelIds[channel] = id;
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    if (!_state || id == 0) return;
    for (auto it = _state->channelIds.begin(); it != _state->channelIds.end(); ++it) {
        if (it->second != id) continue;
        if (_state->deviceOpen) Mix_HaltChannel(it->first);
        _state->channelIds.erase(it);
        return;
    }
}

void AudioEngine::stopAllEffects() {
    if (!_state) return;
    if (_state->deviceOpen) Mix_HaltChannel(-1);
    _state->channelIds.clear();
}

void AudioEngine::pauseAllEffects() {
    if (!_state) return;
    if (_state->deviceOpen) Mix_Pause(-1);
}

void AudioEngine::resumeAllEffects() {
    if (!_state) return;
    if (_state->deviceOpen) Mix_Resume(-1);
}

void AudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
    if (_state && _state->deviceOpen) Mix_Volume(-1, mixerVolume(_effectsVolume));
}

float AudioEngine::getEffectsVolume() const { return _effectsVolume; }

}  // namespace engine
