#pragma once
// Particle effects read from the game's particle files (format in
// docs/formats/particles.md), and a batch that draws many effects of one
// texture together.
//
// Effects are pictures only: they draw from a random stream of their own, so
// showing or skipping an effect never changes the game's draws, and a run
// with the same frames shows the same sparks.
//
// An effect whose file or picture is missing still exists (game code never
// gets null for missing art): it reports the name once, emits nothing and
// counts as finished, so an auto-removing one leaves at the next frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/renderer.h"
#include "engine/render/sprite_frame.h"

namespace engine {

struct PlistValue;

// Everything a particle file says, with the defaults of a missing key.
struct ParticleConfig {
    int totalParticles = 100;  // alive at once
    float duration = -1;       // seconds of emission; DURATION_INFINITY for ever
    float emissionRate = -1;   // per second; -1: totalParticles / life
    float life = 1, lifeVariance = 0;
    float angle = 90, angleVariance = 0;  // degrees, counter-clockwise from +x
    float speed = 0, speedVariance = 0;   // points per second
    Vec2 sourcePosition, sourcePositionVariance;
    Vec2 gravity;  // points per second squared
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    float startSize = 32, startSizeVariance = 0;
    float endSize = -1, endSizeVariance = 0;  // -1: the start size throughout
    Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};
    float startSpin = 0, startSpinVariance = 0;  // clockwise degrees
    float endSpin = 0, endSpinVariance = 0;
    bool additive = false;
    // Free particles stay where they were emitted when the effect moves;
    // relative ones move with it.
    bool relative = false;
    std::string texture;

    static constexpr float DURATION_INFINITY = -1;
    static constexpr float SIZE_OF_START = -1;
};

// Reads a particle file's dictionary; false with `error` when a key holds a
// value of the wrong kind or out of range.
bool parseParticleConfig(const PlistValue& root, ParticleConfig& config, std::string* error);

class ParticleSystem : public Node {
public:
    // A particle file through the search path.
    static ParticleSystem* create(const std::string& file);
    static ParticleSystem* createWithConfig(const ParticleConfig& config, SpriteFrame* frame);
    ~ParticleSystem() override;

    bool initWithFile(const std::string& file);
    bool initWithConfig(const ParticleConfig& config, SpriteFrame* frame);

    // Stops emitting; live particles run out their lives.
    void stopSystem();
    // Starts over: no particles, emission from the beginning.
    void resetSystem();
    // Emitting (its duration not yet over and not stopped).
    bool isActive() const { return _active; }
    // Stopped and no particle left.
    bool isFinished() const { return !_active && _particles.empty(); }
    // Removes itself from its parent once finished.
    void setAutoRemoveOnFinish(bool on) { _autoRemove = on; }
    bool isAutoRemoveOnFinish() const { return _autoRemove; }

    const ParticleConfig& getConfig() const { return _config; }
    size_t getParticleCount() const { return _particles.size(); }
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    Texture2D* getTexture() const { return _frame ? _frame->getTexture() : nullptr; }
    BlendMode getBlendMode() const { return _config.additive ? BlendMode::ADDITIVE : BlendMode::ALPHA; }
    // The file it was made from, for dumps ("" when made from a config).
    const std::string& getFile() const { return _file; }

    void setEmissionRate(float perSecond) { _config.emissionRate = perSecond; }
    // A glitter that may run at the paced rate (see Paced): it then moves
    // only on the frames every paced action does.
    void setPaced(bool paced) { _paced = paced; }
    void setDuration(float seconds) { _config.duration = seconds; }
    void setTotalParticles(int count);
    // Positions, for tests and dumps: each live particle's centre in this
    // node's space.
    std::vector<Vec2> getParticlePositions() const;

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    std::optional<std::string> getShownFrameName() const override;

    // Appends the quads of the live particles drawn at `transform`.
    void appendQuads(const AffineTransform& transform, std::vector<Quad>& quads) const;

protected:
    ParticleSystem() = default;

private:
    struct Particle {
        Vec2 position;  // relative to the emitter when emitted
        Vec2 origin;    // the emitter's place in the scene when emitted (free particles)
        Vec2 direction;
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
    };
    void emit(Vec2 emitterOrigin);
    // A system that shows nothing and is finished (missing or bad files).
    bool initFinished();
    void advance(Particle& p, float dt) const;
    // Where free particles are drawn from: the scene-to-node transform and
    // the emitter's origin through it (both found once per frame).
    struct Placement {
        AffineTransform toNode;
        Vec2 emitter;
    };
    Placement getPlacement() const;
    Vec2 placeOf(const Particle& p, const Placement& placement) const;
    // The emitter's origin in the scene's space.
    Vec2 getEmitterOrigin() const;
    void finishedCheck();

    ParticleConfig _config;
    RefPtr<SpriteFrame> _frame;
    std::string _file;
    std::vector<Particle> _particles;
    mutable std::vector<Quad> _quads;  // reused between frames
    double _elapsed = 0, _emitCounter = 0;
    double _pending = 0;  // paced: seconds not yet run
    bool _active = false, _autoRemove = false, _paced = false;
};

// Draws its particle systems (children) with one call per run of children of
// the same texture and blend. `capacity` reserves room for that many quads;
// more still draw.
class ParticleBatchNode : public Node {
public:
    static ParticleBatchNode* create(const std::string& textureFile, int capacity = 500);
    static ParticleBatchNode* createWithTexture(Texture2D* texture, int capacity = 500);

    Texture2D* getTexture() const { return _texture.get(); }
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

private:
    ParticleBatchNode() = default;
    bool initWithTexture(Texture2D* texture, int capacity);
    void flush(Renderer& renderer);

    RefPtr<Texture2D> _texture;
    std::vector<Quad> _quads;
    Texture2D* _runTexture = nullptr;
    BlendMode _runBlend = BlendMode::ALPHA;
};

}  // namespace engine
