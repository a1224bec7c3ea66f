/*
 * Plays one piece of music and a pool of short effects through SDL_mixer, which is loaded at run
 * time and reached through a table of function pointers. A heap-allocated state holds the loaded
 * sounds and which effect id sits on which channel; it is created on first use and thrown away by
 * end(), while the two volumes live in the engine itself and outlast it. Playing looks the file up
 * on the search path, has it checked by refuseSoundFile before the mixer sees it, then starts it.
 * Without an open device the same paths run up to the mixer calls, so the bookkeeping still
 * answers. Calls made before open() behave as a silent run.
 */
#include "engine/media/audio_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <type_traits>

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

// The comparison is written so that NaN fails it and gives 0, as a negative volume does.
float clampVolume(float v) { return v >= 0 ? std::min(v, 1.f) : 0.f; }
// Maps [0, 1] onto the mixer's 0 to 128, rounding to the nearest step: 0.7 gives 89.6 + 0.5, cut
// to 90, where plain truncation would give 89.
int mixerVolume(float v) { return int(clampVolume(v) * MIX_MAX_VOLUME + 0.5f); }

// SDL_mixer, opened with the audio device: a silent run (headless, or no
// device) never loads it nor the thirteen libraries it alone brings
// (FluidSynth, JACK, libinstpatch, GObject, readline...), a part of the
// game's start before its window. Its functions are called only while the
// device is open, or on the sounds loaded since.
constexpr const char* MIXER_LIBRARY = "libSDL2_mixer-2.0.so.0";

struct Mixer {
    // Taking each type from the SDL_mixer header keeps the pointers in step with the real
    // signatures; decltype does not evaluate its operand, so naming the functions here does not
    // link the program to the library.
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&::Mix_GetChunk) GetChunk = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&::Mix_Init) Init = nullptr;
    decltype(&::Mix_LoadMUS) LoadMUS = nullptr;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_Pause) Pause = nullptr;
    decltype(&::Mix_PauseMusic) PauseMusic = nullptr;
    decltype(&::Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&::Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&::Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&::Mix_Quit) Quit = nullptr;
    decltype(&::Mix_Resume) Resume = nullptr;
    decltype(&::Mix_ResumeMusic) ResumeMusic = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_VolumeMusic) VolumeMusic = nullptr;
    std::string error;  // why it could not be opened
};

// Loads the library on the first call and keeps the outcome for the rest of the process: a failed
// load is not tried again by a later open(). The table is all or nothing, so testing one pointer,
// as open() does with Init, tells whether every function is there.
const Mixer& mixer() {
    static const Mixer library = [] {
        Mixer m;
        // RTLD_NOW resolves the library's own symbols here, so an incomplete installation shows up
        // as a failed load instead of at some later call.
        void* handle = dlopen(MIXER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        bool complete = handle != nullptr;
        auto load = [&](auto& function, const char* name) {
            // `function` is a reference to one of the table's pointers, so its reference must be
            // stripped to get the pointer type to cast to. Without a handle the lookup is skipped
            // and the pointer stays null.
            function = handle ? reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name)) : nullptr;
            complete = complete && function;
        };
        load(m.AllocateChannels, "Mix_AllocateChannels");
        load(m.CloseAudio, "Mix_CloseAudio");
        load(m.FreeChunk, "Mix_FreeChunk");
        load(m.FreeMusic, "Mix_FreeMusic");
        load(m.GetChunk, "Mix_GetChunk");
        load(m.HaltChannel, "Mix_HaltChannel");
        load(m.HaltMusic, "Mix_HaltMusic");
        load(m.Init, "Mix_Init");
        load(m.LoadMUS, "Mix_LoadMUS");
        load(m.LoadWAV_RW, "Mix_LoadWAV_RW");
        load(m.OpenAudio, "Mix_OpenAudio");
        load(m.Pause, "Mix_Pause");
        load(m.PauseMusic, "Mix_PauseMusic");
        load(m.PlayChannel, "Mix_PlayChannel");
        load(m.PlayMusic, "Mix_PlayMusic");
        load(m.PlayingMusic, "Mix_PlayingMusic");
        load(m.Quit, "Mix_Quit");
        load(m.Resume, "Mix_Resume");
        load(m.ResumeMusic, "Mix_ResumeMusic");
        load(m.Volume, "Mix_Volume");
        load(m.VolumeMusic, "Mix_VolumeMusic");
        if (!complete) {
            // Read before anything else can replace the loader's message; it may be null, which
            // the text below allows for.
            const char* why = dlerror();
            // Drops the pointers that were found, so that a library lacking one function counts as
            // not loaded at all.
            m = Mixer();
            m.error = std::string("cannot open ") + MIXER_LIBRARY + (why ? std::string(": ") + why : "");
        }
        return m;
    }();
    return library;
}
}  // namespace

// Silent and open runs keep the same bookkeeping so that callers see the same
// answers whether or not a device exists; only the mixer calls differ.
struct AudioEngine::State {
    bool deviceOpen = false;
    // Kept apart from deviceOpen because SDL's audio subsystem is counted: each successful start
    // has to be matched by exactly one SDL_QuitSubSystem.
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

    // The music pointer is non-null only after a load with the device open, so a silent run gets
    // through here without touching the mixer. Clearing the name makes the next play load its file
    // afresh.
    void freeMusic() {
        if (music) mixer().FreeMusic(music);
        music = nullptr;
        musicName.clear();
    }
    void freeEffects() {
        for (auto& [name, e] : effects)
            if (e.chunk) mixer().FreeChunk(e.chunk);
        effects.clear();
        // The ids refer to channels whose chunks have just been freed, so they go together.
        channelIds.clear();
    }
};

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine audio;
    return audio;
}

// Creates the state on demand; functions that only query or stop things test _state themselves and
// leave it uncreated.
AudioEngine::State& AudioEngine::state() {
    if (!_state) _state = new State();
    return *_state;
}

bool AudioEngine::open(bool silent) {
    // Reopening starts from nothing: sounds loaded under the earlier device, or entries made in a
    // silent run without a chunk, must not carry over.
    end();
    State& s = state();
    if (silent) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio device (%s); running silent", SDL_GetError());
        return false;
    }
    if (!mixer().Init) {
        log("audio: %s; running silent", mixer().error.c_str());
        // From here on each failure undoes just the steps that succeeded before it, leaving a
        // state that works as a silent one.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s.subsystemStarted = true;
    mixer().Init(MIX_INIT_OGG);
    if (mixer().OpenAudio(MIX_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_CHANNELS_OUT, MIX_CHUNK_BYTES) != 0) {
        log("audio: no audio device (%s); running silent", SDL_GetError());
        mixer().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.subsystemStarted = false;
        return false;
    }
    s.deviceOpen = true;
    mixer().AllocateChannels(EFFECT_CHANNELS);
    // Volumes may have been set while no device was open, when they were only stored; they reach
    // the mixer here. Channel -1 stands for all channels, so this follows the allocation.
    mixer().VolumeMusic(mixerVolume(_musicVolume));
    mixer().Volume(-1, mixerVolume(_effectsVolume));
    return true;
}

// The order matters: playback halts before the sounds are freed, and they are freed before the
// mixer that owns their format closes. Calling it again, or before any use, does nothing.
void AudioEngine::end() {
    if (!_state) return;
    State& s = *_state;
    if (s.deviceOpen) {
        mixer().HaltChannel(-1);
        mixer().HaltMusic();
    }
    s.freeMusic();
    s.freeEffects();
    if (s.deviceOpen) {
        mixer().CloseAudio();
        mixer().Quit();
    }
    if (s.subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    delete _state;
    _state = nullptr;
    // A true _musicPlaying implies that _state exists, and the pause, resume and query functions
    // dereference it on that basis, so the flag must fall with the state.
    _musicPlaying = false;
}

bool AudioEngine::isSilent() const { return !_state || !_state->deviceOpen; }

// --- music -------------------------------------------------------------------

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    State& s = state();
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        reportMissingResource(file);
        // A missing file still ends the music that was playing, so a failed change of music gives
        // silence and not the old tune.
        stopBackgroundMusic();
        return;
    }
    if (s.deviceOpen) {
        mixer().HaltMusic();
        // The same file again keeps its decoder: stopping keeps the data loaded.
        if (s.musicName != file || !s.music) {
            // Also clears the name, so a load that fails below leaves no name claiming to be
            // loaded, and the next request tries the file again.
            s.freeMusic();
            if (auto refused = refuseSoundFile(path)) {
                log("audio: cannot play %s (%s)", file.c_str(), refused->c_str());
                _musicPlaying = false;
                return;
            }
            s.music = mixer().LoadMUS(path.c_str());
            if (!s.music) {
                log("audio: cannot play %s (%s)", file.c_str(), SDL_GetError());
                _musicPlaying = false;
                return;
            }
        }
        mixer().VolumeMusic(mixerVolume(_musicVolume));
        // For music the count is the number of times to play, so 1 means once; for effects in
        // playEffect it is the number of repeats, so once is 0. In both, -1 loops without end.
        if (mixer().PlayMusic(s.music, loop ? -1 : 1) != 0) {
            log("audio: cannot play %s (%s)", file.c_str(), SDL_GetError());
            _musicPlaying = false;
            return;
        }
    }
    s.musicName = file;
    s.musicPaused = false;
    _musicPlaying = true;
}

// Keeps the music and its name, so playing the same file again skips the load.
void AudioEngine::stopBackgroundMusic() {
    if (_state && _state->deviceOpen) mixer().HaltMusic();
    if (_state) _state->musicPaused = false;
    _musicPlaying = false;
}

void AudioEngine::pauseBackgroundMusic() {
    if (!_musicPlaying) return;
    if (_state->deviceOpen) mixer().PauseMusic();
    _state->musicPaused = true;
}

void AudioEngine::resumeBackgroundMusic() {
    if (!_musicPlaying || !_state->musicPaused) return;
    if (_state->deviceOpen) mixer().ResumeMusic();
    _state->musicPaused = false;
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    if (!_musicPlaying || _state->musicPaused) return false;
    // Music played once ends by itself on a real device.
    return !_state->deviceOpen || mixer().PlayingMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampVolume(volume);
    if (_state && _state->deviceOpen) mixer().VolumeMusic(mixerVolume(_musicVolume));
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
            // The mixer decodes into a buffer of its own, so the wave bytes may go when this
            // function returns. The final 1 makes it close the memory stream, on failure too.
            e.chunk = mixer().LoadWAV_RW(SDL_RWFromConstMem(sound->wave.data(), int(sound->wave.size())), 1);
            if (!e.chunk) {
                log("audio: cannot decode %s (%s)", file.c_str(), SDL_GetError());
                e.decodeFailed = true;
            }
        }
        // A file that failed is stored as well, so it is neither read nor logged again until
        // unloadEffect or end() removes it. Map entries do not move, so the returned pointer
        // survives later insertions.
        it = effects.emplace(file, e).first;
    }
    return it->second.decodeFailed ? nullptr : &it->second;
}

void AudioEngine::preloadEffect(const std::string& file) { state().findEffect(file); }

bool AudioEngine::isEffectPreloaded(const std::string& file) const {
    if (!_state) return false;
    auto it = _state->effects.find(file);
    // In a silent run this holds for an accepted file although its chunk is null.
    return it != _state->effects.end() && !it->second.decodeFailed;
}

void AudioEngine::unloadEffect(const std::string& file) {
    if (!_state) return;
    auto it = _state->effects.find(file);
    if (it == _state->effects.end()) return;
    if (it->second.chunk) {
        // A chunk must not be freed while a channel plays it.
        for (auto c = _state->channelIds.begin(); c != _state->channelIds.end();) {
            // Channels are matched by chunk because channelIds does not record the file. An entry
            // outlives its sound until the channel is reused, so this can also meet finished
            // effects; halting those is harmless.
            if (mixer().GetChunk(c->first) == it->second.chunk) {
                mixer().HaltChannel(c->first);
                c = _state->channelIds.erase(c);
            } else {
                ++c;
            }
        }
        mixer().FreeChunk(it->second.chunk);
    }
    _state->effects.erase(it);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    State& s = state();
    State::Effect* e = s.findEffect(file);
    if (!e) return 0;
    unsigned id = s.nextEffectId++;
    // The id is not recorded, as no channel holds it; a later stopEffect with it finds nothing and
    // returns.
    if (!s.deviceOpen) return id;
    // Channel -1 asks for the first free one; when all are busy the result is -1 and the id just
    // taken is skipped.
    int channel = mixer().PlayChannel(-1, e->chunk, loop ? -1 : 0);
    if (channel < 0) return 0;
    mixer().Volume(channel, mixerVolume(_effectsVolume));
    // Replaces the id of whatever ended on this channel. If effect 5 finished on channel 2 and
    // effect 9 now takes it, stopEffect(5) no longer matches and effect 9 plays on.
    s.channelIds[channel] = id;
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    if (!_state || id == 0) return;
    for (auto it = _state->channelIds.begin(); it != _state->channelIds.end(); ++it) {
        if (it->second != id) continue;
        if (_state->deviceOpen) mixer().HaltChannel(it->first);
        _state->channelIds.erase(it);
        return;
    }
}

void AudioEngine::stopAllEffects() {
    if (!_state) return;
    if (_state->deviceOpen) mixer().HaltChannel(-1);
    _state->channelIds.clear();
}

// Paused channels keep their ids and stay occupied, so stopEffect still works on them and new
// effects cannot take them.
void AudioEngine::pauseAllEffects() {
    if (!_state) return;
    if (_state->deviceOpen) mixer().Pause(-1);
}

void AudioEngine::resumeAllEffects() {
    if (!_state) return;
    if (_state->deviceOpen) mixer().Resume(-1);
}

void AudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
    // Applies to sounds already playing too; without a device the value waits for open().
    if (_state && _state->deviceOpen) mixer().Volume(-1, mixerVolume(_effectsVolume));
}

float AudioEngine::getEffectsVolume() const { return _effectsVolume; }

}  // namespace engine
