/*
 * Checks the shell's Audio object from three sides: what it writes to the stored profile, what
 * state the engine ends up in, and how many mixer channels are sounding. The first two tests run
 * on the silent engine opened by the fixture; the last two reopen it with a device, so that
 * SDL_mixer can be asked directly.
 */
#include <SDL_mixer.h>

#include "engine/media/audio_engine.h"
#include "shell_fixture.h"

namespace {

class AudioTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Plain text will do as music, because the silent engine does not need to decode it; the
        // file only has to exist.
        writeData(Audio::MUSIC_FILE, "music");
        engine().open(true);
    }
    void TearDown() override {
        engine().end();
        ShellTest::TearDown();
    }
    static engine::AudioEngine& engine() { return engine::AudioEngine::getInstance(); }
};

TEST_F(AudioTest, MusicSwitchedOffStaysOffWhenTheNextLevelStarts) {
    Audio* audio = Audio::getInstance();
    audio->playBgMusic();
    EXPECT_TRUE(engine().isBackgroundMusicPlaying());
    audio->setMusicOnOff(false);
    EXPECT_FALSE(engine().isBackgroundMusicPlaying());
    // The fallback is true, so false can only come from a value that was stored.
    EXPECT_FALSE(store().getBool("music_on_off", true));
    audio->playBgMusic();
    EXPECT_FALSE(engine().isBackgroundMusicPlaying());
    audio->playMainBgMuseic();
    EXPECT_FALSE(audio->isMainMusicPlaying());
    // No play call follows: switching music on has to start it by itself.
    audio->setMusicOnOff(true);
    EXPECT_TRUE(engine().isBackgroundMusicPlaying());
}

TEST_F(AudioTest, OneValueSetsBothVolumesInTheEngineAndTheProfile) {
    Audio::getInstance()->setAudioValue(0.2f);
    EXPECT_FLOAT_EQ(store().getFloat("audio_bg_value", 0), 0.2f);
    EXPECT_FLOAT_EQ(store().getFloat("audio_effect_value", 0), 0.2f);
    EXPECT_FLOAT_EQ(engine().getBackgroundMusicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(engine().getEffectsVolume(), 0.2f);
    // A new run starts from the stored settings.
    Audio::purge();
    // Changed between the purge and the next getInstance(), so the new Audio can know it only from
    // the profile.
    profile().setEffectOnOff(false);
    EXPECT_FLOAT_EQ(Audio::getInstance()->getEffectValue(), 0.2f);
    EXPECT_FALSE(Audio::getInstance()->isEffectOn());
}

// These play on SDL's dummy audio driver (see test_environment.cpp) and are
// skipped without a device.
TEST_F(AudioTest, SwitchingEffectsOffStopsThoseAlreadyPlaying) {
    engine::FileUtils::getInstance().addSearchPathFront(TIDEPOOL_TEST_DATA_DIR);
    if (!engine().open(false)) GTEST_SKIP() << "no audio device";
    ASSERT_NE(engine().playEffect("audio/click.wav", true), 0u);
    EXPECT_GT(Mix_Playing(-1), 0);
    Audio::getInstance()->setEffectOnOff(false);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_FALSE(store().getBool("effect_on_off", true));
}

TEST_F(AudioTest, EffectNumbersPlayTheirSoundOnlyWhileEffectsAreOn) {
    engine::FileUtils::getInstance().addSearchPathFront(engine::FileUtils::findShippedDataFolder());
    if (!engine().open(false)) GTEST_SKIP() << "no audio device";
    Audio* audio = Audio::getInstance();
    audio->playEffect(Audio::EFFECT_BUTTON);
    EXPECT_GT(Mix_Playing(-1), 0);
    audio->setEffectOnOff(false);
    audio->playEffect(Audio::EFFECT_BUTTON);
    // -1 asks about all channels, so 0 covers both the sound cut off by the switch and the second
    // request, which must not start.
    EXPECT_EQ(Mix_Playing(-1), 0);
    // A number without a sound of its own is accepted and plays nothing.
    audio->setEffectOnOff(true);
    audio->playEffect(999);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

}  // namespace
