// What a sound effect may cost before the mixer gets it: an effect is held
// whole in memory, so a long one is cut (Ogg Vorbis) or refused (WAVE), and
// a file that says less than it holds is never believed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/limits.h"
#include "engine/media/sound_file.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SoundFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tidepool-sound-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // Silence of `seconds` in `name` (its extension gives the kind), made by sox.
    std::string silence(const std::string& name, double seconds, int rate = 8000) {
        std::string path = (folder / name).string();
        std::string command = "sox -n -r " + std::to_string(rate) + " -c 1 -b 16 '" + path + "' trim 0 " +
                              std::to_string(seconds) + " 2> /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }
    fs::path folder;
};

// The data bytes of a 16-bit WAVE file in memory.
size_t dataBytes(const std::vector<uint8_t>& wave) {
    return wave.size() < 44 ? 0 : size_t(wave[40]) | size_t(wave[41]) << 8 | size_t(wave[42]) << 16 |
                                      size_t(wave[43]) << 24;
}

TEST_F(SoundFileTest, LongOggEffectsAreCutAtTheBound) {
    struct Case {
        const char* name;
        double seconds;
        bool cut;
    };
    const Case cases[] = {{"short.ogg", 1, false}, {"two_minutes.ogg", 120, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string refusal;
        std::optional<EffectSound> sound = readEffectSound(silence(c.name, c.seconds), &refusal);
        ASSERT_TRUE(sound) << refusal;
        EXPECT_EQ(sound->cut, c.cut);
        double decoded = std::min(c.seconds, MAX_EFFECT_SECONDS);
        EXPECT_NEAR(double(dataBytes(sound->wave)) / (8000 * 2), decoded, 0.05);
    }
}

TEST_F(SoundFileTest, LongWaveEffectsAreRefusedAndHeadersNotBelieved) {
    std::string refusal;
    std::optional<EffectSound> shortOne = readEffectSound(silence("short.wav", 1), &refusal);
    ASSERT_TRUE(shortOne) << refusal;
    EXPECT_EQ(dataBytes(shortOne->wave), 8000u * 2);
    EXPECT_FALSE(shortOne->cut);
    EXPECT_FALSE(readEffectSound(silence("long.wav", 60), &refusal));
    EXPECT_EQ(refusal, "it lasts 60 s, more than the 5 s an effect may");
    // A data chunk that claims a gigabyte in a file of one second.
    std::string liar = silence("liar.wav", 1);
    {
        std::fstream f(liar, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(40);
        f.write("\xff\xff\xff\x3f", 4);
    }
    std::optional<EffectSound> believed = readEffectSound(liar, &refusal);
    ASSERT_TRUE(believed) << refusal;
    EXPECT_EQ(dataBytes(believed->wave), 8000u * 2) << "only the data the file holds";
    // Neither kind: refused before any decoder sees it.
    std::ofstream(folder / "noise.ogg") << std::string(100, 'x');
    EXPECT_FALSE(readEffectSound((folder / "noise.ogg").string(), &refusal));
    EXPECT_EQ(refusal, "not an Ogg Vorbis or WAVE file");
}

}  // namespace
