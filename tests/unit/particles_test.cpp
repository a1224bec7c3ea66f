/*
 * Checks particle effects from the file to the screen: reading and refusing configurations,
 * emission and lifetime, motion, and the quads handed to a renderer. The timing and motion tests
 * add an effect to the fixture's scene and step it in frames of a sixtieth of a second, so their
 * expected values follow from counting frames. Search paths, log sink, texture cache and
 * missing-resource count are shared by the whole process, so the fixture and the tests reset them.
 * Drawing is captured by a renderer that stores each quad call instead of painting it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core_fixture.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/particles.h"
#include "engine/core/plist.h"
#include "engine/core/renderer.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

// Six frames make 0.1 s, the emission interval of the steady effect.
constexpr double FRAME = 1.0 / 60.0;

struct DrawCall {
    Texture2D* texture;
    std::vector<Quad> quads;
    BlendMode blend;
};

// Keeps one entry for each drawQuads call, so the number of entries shows how well effects were
// batched. Solid rectangles are ignored.
class RecordingRenderer : public Renderer {
public:
    void beginFrame() override {}
    void endFrame() override {}
    void drawSolidRect(const AffineTransform&, const Size&, const Color4B&) override {}
    void drawQuads(Texture2D* texture, const Quad* quads, size_t count, ShaderState, BlendMode blend) override {
        // The quads are copied, so the record stays valid whatever the caller does with its buffer
        // after the call.
        calls.push_back({texture, std::vector<Quad>(quads, quads + count), blend});
    }
    std::vector<DrawCall> calls;
};

class ParticlesTest : public core_test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The old paths must be read before they are replaced, or TearDown would have nothing to
        // restore.
        _savedPaths = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({TIDEPOOL_TEST_DATA_DIR});
    }
    void TearDown() override {
        CoreTest::TearDown();
        // Some tests install a sink that captures a vector local to the test body, so it must not
        // stay installed for the next test.
        setLogSink(nullptr);
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance().setSearchPaths(_savedPaths);
    }
    // A steady effect with no spread, so that timing and motion are exact.
    static ParticleConfig steady() {
        // Ten particles a second, each living half a second, leave about five alive at once, so
        // the limit of 100 never interferes.
        ParticleConfig c;
        c.totalParticles = 100;
        c.duration = 1;
        c.emissionRate = 10;
        c.life = 0.5f;
        return c;
    }
    // Without a parent the effect goes straight into the scene. It has no texture, which is enough
    // for tests that count and locate particles without drawing them.
    ParticleSystem* add(const ParticleConfig& config, Node* parent = nullptr) {
        ParticleSystem* p = ParticleSystem::createWithConfig(config, nullptr);
        (parent ? parent : scene)->addChild(p);
        return p;
    }
    std::vector<std::string> _savedPaths;
};

TEST_F(ParticlesTest, ReadsAFileAndFindsThePictureBesideIt) {
    // This effect is never added to a scene, so the RefPtr is what holds it during the checks.
    RefPtr<ParticleSystem> p(ParticleSystem::create("particles/sparks.plist"));
    ASSERT_TRUE(p);
    const ParticleConfig& c = p->getConfig();
    EXPECT_EQ(c.totalParticles, 40);
    EXPECT_EQ(c.duration, 0.5f);
    EXPECT_EQ(c.life, 0.25f);
    EXPECT_EQ(c.angle, 0);
    EXPECT_EQ(c.gravity, Vec2(0, -100));
    EXPECT_EQ(c.endSize, ParticleConfig::SIZE_OF_START);
    EXPECT_EQ(c.startColor.g, 0);
    EXPECT_EQ(c.endColor.a, 0) << "defaults fill the keys the file leaves out";
    EXPECT_TRUE(c.additive);
    EXPECT_TRUE(c.relative);
    ASSERT_NE(p->getTexture(), nullptr);
    // The path includes the folder of the plist: the picture is looked for beside the file that
    // names it.
    EXPECT_EQ(p->getTexture()->getPath(), "particles/dot.png");
    EXPECT_TRUE(p->isActive());
}

namespace {

// Why a particle file whose dictionary holds `body` is refused; empty when
// it reads.
std::string refusal(const std::string& body) {
    std::string error;
    std::optional<PlistValue> root = parsePlist("<plist><dict>" + body + "</dict></plist>", &error);
    // A body that is not even a valid plist gets its own prefix, so a slip in a case's XML shows
    // in the failure message and cannot pass for an accepted file.
    if (!root) return "not a plist: " + error;
    ParticleConfig config;
    return parseParticleConfig(*root, config, &error) ? "" : error;
}

}  // namespace

TEST_F(ParticlesTest, BadKeysNameTheKey) {
    struct Case { const char* body; const char* key; };
    const Case cases[] = {
        {"<key>speed</key><string>fast</string>", "speed"},
        {"<key>totalParticles</key><integer>0</integer>", "totalParticles"},
        {"<key>totalParticles</key><real>2.5</real>", "totalParticles"},
        {"<key>totalParticles</key><integer>99999999</integer>", "totalParticles"},
        {"<key>life</key><real>-1</real>", "life"},
        {"<key>duration</key><real>-0.5</real>", "duration"},
        {"<key>endSize</key><real>-3</real>", "endSize"},
        {"<key>gravity</key><array><real>1</real></array>", "gravity"},
        {"<key>startColor</key><array><real>1</real><real>1</real><real>1</real><string>x</string></array>",
         "startColor"},
        {"<key>blend</key><string>glow</string>", "blend"},
        {"<key>texture</key><integer>3</integer>", "texture"},
    };
    for (const Case& c : cases) {
        std::string error = refusal(c.body);
        // The key is sought with its quotation marks, so the error has to name it as a key and not
        // merely contain the word.
        EXPECT_NE(error.find(std::string("\"") + c.key + "\""), std::string::npos) << c.key << ": " << error;
    }
    std::string error;
    // A well-formed plist whose root is an array is refused too, as a configuration has to be a
    // dictionary.
    std::optional<PlistValue> array = parsePlist("<plist><array/></plist>", &error);
    ParticleConfig config;
    EXPECT_FALSE(parseParticleConfig(*array, config, &error));
}

// What one frame of an effect can cost is bounded before anything is
// emitted: its particle count, their size and the area they may cover.
TEST_F(ParticlesTest, EffectsTooCostlyToDrawAreRefused) {
    struct Case { const char* body; const char* reason; };
    // The area is the count times the square of the largest size: 1000 * 40 * 40 = 1600000. A
    // variance counts by its magnitude, so an end size of 200 with a variance of -100 may reach
    // 300 points.
    const Case cases[] = {
        {"<key>totalParticles</key><integer>10000</integer><key>startSize</key><real>4</real>", "totalParticles"},
        {"<key>totalParticles</key><integer>1</integer><key>startSize</key><real>400</real>", "400 points, more than 256"},
        {"<key>totalParticles</key><integer>1</integer><key>startSize</key><real>8</real>"
         "<key>endSize</key><real>200</real><key>endSizeVariance</key><real>-100</real>", "300 points"},
        {"<key>totalParticles</key><integer>1000</integer><key>startSize</key><real>40</real>",
         "1000 particles of up to 40 points may cover 1600000 square points, more than 96000"},
    };
    for (const Case& c : cases) {
        std::string error = refusal(c.body);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.body << ": " << error;
    }
    // The largest size is 9 + 0.79 = 9.79 points, and 1000 * 9.79 * 9.79 is about 95844, just
    // under 96000. A size of 9.8 would give 96040 and be refused.
    EXPECT_EQ(refusal("<key>totalParticles</key><integer>1000</integer><key>startSize</key><real>9</real>"
                      "<key>startSizeVariance</key><real>0.79</real>"),
              "") << "at the bound";
}

TEST_F(ParticlesTest, MissingOrBadFilesGiveAFinishedEffectThatLeaves) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    // The count is global, so whatever earlier tests left in it has to go before the exact
    // comparison below.
    resetMissingResources();
    for (const char* file : {"particles/absent.plist", "particles/dot.png"}) {
        SCOPED_TRACE(file);
        ParticleSystem* p = ParticleSystem::create(file);
        ASSERT_NE(p, nullptr) << "game code never gets null for missing art";
        EXPECT_TRUE(p->isFinished());
        p->setAutoRemoveOnFinish(true);
        scene->addChild(p);
        // An effect that is finished from the start removes itself on the first frame after it
        // joins the scene.
        frame(FRAME);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
    }
    // The two failures are reported differently: two files were asked for, yet the count is one,
    // and the only log line is about the picture, which exists but is no plist.
    EXPECT_EQ(getMissingResourceCount(), 1u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("particles/dot.png"), std::string::npos);
    resetMissingResources();
}

// An effect started many times is read once per file found: the same name
// in another data folder is another file, and a bad file is reported every
// time it is asked for, as when nothing was kept.
TEST_F(ParticlesTest, EachFileFoundIsReadOnceAndABadOneEveryTime) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folders.
    fs::path root = fs::temp_directory_path() / ("tidepool-particles-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Each folder gets a file with the same relative name, so only the search path decides which
    // one is found.
    auto write = [&](const std::string& folder, const std::string& body) {
        fs::create_directories(root / folder / "fx");
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before any effect reads it.
        std::ofstream(root / folder / "fx" / "burst.plist")
            << "<plist><dict><key>texture</key><string>particles/dot.png</string>" << body << "</dict></plist>";
    };
    write("seven", "<key>totalParticles</key><integer>7</integer>");
    write("nine", "<key>totalParticles</key><integer>9</integer>");
    write("bad", "<key>totalParticles</key><integer>0</integer>");
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    struct Case { const char* folder; int particles; };
    // Going back to "seven" and "nine" after other folders shows that a kept result belongs to the
    // file found, not to the name asked for. A count of 0 marks the file that must be refused.
    const Case cases[] = {{"seven", 7}, {"nine", 9}, {"seven", 7}, {"bad", 0}, {"bad", 0}, {"nine", 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // The case's folder comes first and supplies the plist; the test data folder stays second
        // because the picture is found there.
        FileUtils::getInstance().setSearchPaths({(root / c.folder).string(), TIDEPOOL_TEST_DATA_DIR});
        RefPtr<ParticleSystem> p(ParticleSystem::create("fx/burst.plist"));
        ASSERT_TRUE(p);
        if (c.particles) EXPECT_EQ(p->getConfig().totalParticles, c.particles);
        else EXPECT_TRUE(p->isFinished());
    }
    EXPECT_EQ(lines.size(), 2u) << "the bad file, once a time";
    fs::remove_all(root);
}

TEST_F(ParticlesTest, EmitsOnTimeAndFinishesWhenTheLastParticleDies) {
    ParticleSystem* p = add(steady());
    p->setAutoRemoveOnFinish(true);
    // Emission every 0.1 s up to 1 s, each particle living 0.5 s.
    struct Step { int frame; size_t alive; bool active; };
    // Particles are born on frames 6, 12, up to 60 and live 30 frames. On frame 36 the sixth is
    // born as the first dies, so the count stays 5. On frame 60 the tenth is born and emission
    // ends; on 66 the one born on 36 dies, leaving 4; by 89 only the last remains.
    const Step steps[] = {{5, 0, true},  {6, 1, true},  {35, 5, true},  {36, 5, true}, {59, 5, true},
                          {60, 5, false}, {61, 5, false}, {65, 5, false}, {66, 4, false}, {89, 1, false}};
    for (const Step& s : steps) {
        while (frames < s.frame) frame(FRAME);
        EXPECT_EQ(p->getParticleCount(), s.alive) << "frame " << s.frame;
        EXPECT_EQ(p->isActive(), s.active) << "frame " << s.frame;
    }
    EXPECT_EQ(p->getParent(), scene);
    // This is frame 90, when the particle born on frame 60 has lived its 30 frames.
    frame(FRAME);
    EXPECT_EQ(scene->getChildrenCount(), 0u) << "removed with its last particle at 1.5 s";
}

TEST_F(ParticlesTest, NeverMoreAliveThanTotalParticles) {
    ParticleConfig c = steady();
    c.totalParticles = 3;
    // One particle a frame, each living six frames, would settle at about six alive, so only the
    // limit can hold the count at three.
    c.emissionRate = 60;
    c.life = 0.1f;
    // With no end to emission the effect must still be active after the full second, even though
    // the limit keeps holding particles back.
    c.duration = ParticleConfig::DURATION_INFINITY;
    ParticleSystem* p = add(c);
    size_t most = 0;
    for (int i = 0; i < 60; ++i) {
        frame(FRAME);
        most = std::max(most, p->getParticleCount());
    }
    EXPECT_EQ(most, 3u);
    EXPECT_TRUE(p->isActive());
}

TEST_F(ParticlesTest, ParticlesMoveWithSpeedAndGravityFreeOrRelative) {
    for (bool relative : {false, true}) {
        SCOPED_TRACE(relative ? "relative" : "free");
        ParticleConfig c = steady();
        // A single particle that outlives the test means that position 0 is the same particle in
        // every check.
        c.totalParticles = 1;
        c.emissionRate = 60;
        c.life = 10;
        c.speed = 60;
        c.angle = 0;
        c.gravity = {0, -120};
        c.relative = relative;
        Node* holder = addNode();
        ParticleSystem* p = add(c, holder);
        frame(FRAME);  // emitted at the end of the first frame, at the origin
        for (int i = 0; i < 30; ++i) frame(FRAME);
        ASSERT_EQ(p->getParticlePositions().size(), 1u);
        Vec2 at = p->getParticlePositions()[0];
        // At 60 points a second along x the particle moves one point a frame, so 30 frames give
        // 30.
        EXPECT_NEAR(at.x, 30, 1e-3);
        // Speed changes before position each frame: 120 * (1/60)^2 * 30 * 31 / 2.
        EXPECT_NEAR(at.y, -120.0 / 3600 * 30 * 31 / 2, 1e-3);
        // No frame runs between the move and the next reading. Positions are given in the effect's
        // own space: a free particle stays where it was in the world and now reads 30 - 100 = -70,
        // while a relative one moves along with its node.
        holder->setPosition(100, 0);
        EXPECT_NEAR(p->getParticlePositions()[0].x, relative ? 30 : -70, 1e-3);
        holder->removeFromParent();
    }
}

TEST_F(ParticlesTest, DrawsTintedQuadsAndBatchesOneTexture) {
    RecordingRenderer r;
    Node* root = addNode();
    ParticleBatchNode* batch = ParticleBatchNode::create("particles/dot.png");
    ASSERT_NE(batch, nullptr);
    root->addChild(batch);
    for (int i = 0; i < 2; ++i) {
        ParticleSystem* p = ParticleSystem::create("particles/sparks.plist");
        // The batch draws with one texture, so an effect must share the very same texture object,
        // not just an equal picture.
        ASSERT_EQ(p->getTexture(), batch->getTexture()) << "one picture through the texture cache";
        p->setPosition(100.f * float(i), 0);
        batch->addChild(p);
    }
    ParticleSystem* loose = ParticleSystem::create("particles/sparks.plist");
    loose->setOpacity(128);
    root->addChild(loose);
    for (int i = 0; i < 6; ++i) frame(FRAME);  // a 20-a-second effect has emitted twice

    // Visiting the subtree directly records only these effects, with no transform from above.
    root->visit(r, AffineTransform::IDENTITY);
    ASSERT_EQ(r.calls.size(), 2u) << "the batch's two effects in one call, the loose one in another";
    // Two effects with two particles each.
    EXPECT_EQ(r.calls[0].quads.size(), 4u);
    EXPECT_EQ(r.calls[0].blend, BlendMode::ADDITIVE);
    EXPECT_EQ(r.calls[0].texture, batch->getTexture());
    const Quad& q = r.calls[0].quads[0];
    // A 4 x 2 picture at size 16 (its longer side): 16 x 8 points, red from the file.
    EXPECT_NEAR(q.br.position.x - q.bl.position.x, 16, 1e-3);
    // The longer side of the picture takes the size and the shorter keeps the proportion: 16 * 2 /
    // 4 = 8.
    EXPECT_NEAR(q.tl.position.y - q.bl.position.y, 8, 1e-3);
    EXPECT_EQ(q.bl.color.r, 255);
    EXPECT_EQ(q.bl.color.g, 0);
    // The tolerance of 1 allows for rounding to a whole alpha value.
    EXPECT_NEAR(r.calls[1].quads[0].bl.color.a, q.bl.color.a * 128 / 255.0, 1) << "the node's opacity fades them";
    // The loose effect and the first one in the batch both sit at x = 0, so batching must not
    // shift a quad.
    EXPECT_NEAR(r.calls[1].quads[0].bl.position.x, q.bl.position.x, 1e-3);
}

}  // namespace
