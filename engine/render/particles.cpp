/*
 * Turns a particle file into a checked configuration, runs the particles it describes and turns
 * them into quads. A file is parsed once and its configuration kept by path; each system then
 * works on its own copy, so later setters do not touch the kept one. Every update ages and moves
 * the live particles, emits new ones, then checks whether the effect is over. Drawing only reads
 * that state: a system draws its own quads, or a batch gathers the quads of several systems and
 * sends them together while texture and blend stay the same.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <random>

#include "engine/core/action.h"
#include "engine/core/actions_interval.h"
#include "engine/core/files.h"
#include "engine/core/limits.h"
#include "engine/core/log.h"
#include "engine/core/plist.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// The effects' own stream (see the header): fixed seed, so runs repeat.
std::minstd_rand& effectRandom() {
    // One generator serves all effects, so what an effect draws depends on how many draws were
    // made before it, by whichever system. Adding or removing a draw in emit() shifts the values
    // of everything emitted after it.
    static std::minstd_rand generator(20240601u);
    return generator;
}

// A draw in [-1, 1] for variances.
float randomMinus1To1() {
    // The draw is scaled to [0, 1] in double and then stretched to [-1, 1]; both ends can occur,
    // which is why checkDrawnArea() counts the full variance.
    std::minstd_rand& g = effectRandom();
    return float(double(g() - g.min()) / double(g.max() - g.min())) * 2.f - 1.f;
}

// A base of 10 with a variance of 2 gives 8 to 12. A negative variance gives the same range, so
// the reader lets variances be negative.
float vary(float base, float variance) { return base + variance * randomMinus1To1(); }

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// --- reading -----------------------------------------------------------------

struct ConfigReader {
    // Reads one key at a time into a variable that already holds its default. A missing key is no
    // error and leaves the default; a bad value records an error and returns false, which ends the
    // && chain in parseParticleConfig().
    const PlistValue& root;
    std::string error;

    bool fail(const char* key, const char* expected) {
        // Only the first error is kept. The result is false in either case, so that a reader can
        // end with `return fail(...)`.
        if (error.empty()) error = std::string("key \"") + key + "\": " + expected + " expected";
        return false;
    }

    // The finite test is needed besides the range tests: NaN compares false with both bounds and
    // would pass them.
    static bool finite(const PlistValue& v) { return v.isNumber() && std::isfinite(v.number); }

    bool number(const char* key, float& out, float min = -1e9f, float max = 1e9f) {
        const PlistValue* v = root.find(key);
        if (!v) return true;
        if (!finite(*v) || v->number < min || v->number > max) return fail(key, "a number in range");
        out = float(v->number);
        return true;
    }

    bool integer(const char* key, int& out, int min, int max) {
        const PlistValue* v = root.find(key);
        if (!v) return true;
        // 2.5 differs from its floor and is refused. The range is tested on the value as read,
        // before the cast to int, because casting a value that int cannot hold is undefined.
        if (!finite(*v) || v->number != std::floor(v->number) || v->number < min || v->number > max)
            return fail(key, "a whole number in range");
        out = int(v->number);
        return true;
    }

    bool numbers(const char* key, float* out, size_t n, const char* expected) {
        const PlistValue* v = root.find(key);
        if (!v) return true;
        if (v->type != PlistValue::Type::ARRAY || v->array.size() != n) return fail(key, expected);
        // All items are checked before the first is written, so a bad array leaves `out` as it
        // was.
        for (const PlistValue& item : v->array)
            if (!finite(item)) return fail(key, expected);
        for (size_t i = 0; i < n; ++i) out[i] = float(v->array[i].number);
        return true;
    }

    bool point(const char* key, Vec2& out) {
        // Starts from the present value, so that a missing key, for which numbers() returns true
        // without writing, puts the same value back.
        float xy[2] = {out.x, out.y};
        if (!numbers(key, xy, 2, "an array of 2 numbers")) return false;
        out = {xy[0], xy[1]};
        return true;
    }

    bool color(const char* key, Color4F& out) {
        float c[4] = {out.r, out.g, out.b, out.a};
        if (!numbers(key, c, 4, "an array of 4 numbers")) return false;
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }

    // A string that must be one of two words; `out` is true for the second.
    bool choice(const char* key, const char* first, const char* second, bool& out) {
        const PlistValue* v = root.find(key);
        if (!v) return true;
        if (v->type == PlistValue::Type::STRING && v->text == first) out = false;
        else if (v->type == PlistValue::Type::STRING && v->text == second) out = true;
        else return fail(key, (std::string("\"") + first + "\" or \"" + second + "\"").c_str());
        return true;
    }

    bool string(const char* key, std::string& out) {
        const PlistValue* v = root.find(key);
        if (!v) return true;
        if (v->type != PlistValue::Type::STRING) return fail(key, "a string");
        out = v->text;
        return true;
    }
};

// What drawing the effect can cost a frame, against its bounds; empty when
// it is within them.
std::string checkDrawnArea(const ParticleConfig& c) {
    // The largest size emit() can draw: the base plus the variance without its sign. A start size
    // of 32 with a variance of 8 counts as 40, and 100 such particles as 100 x 40 x 40 = 160000
    // square points, as if none overlapped.
    float start = c.startSize + std::fabs(c.startSizeVariance);
    float end = c.endSize == ParticleConfig::SIZE_OF_START ? start : c.endSize + std::fabs(c.endSizeVariance);
    float largest = std::max(start, end);
    if (largest > MAX_PARTICLE_SIZE)
        return "particles of up to " + std::to_string(int(largest)) + " points, more than " +
               std::to_string(int(MAX_PARTICLE_SIZE));
    double area = double(c.totalParticles) * largest * largest;
    if (area > MAX_PARTICLE_AREA)
        return std::to_string(c.totalParticles) + " particles of up to " + std::to_string(int(largest)) +
               " points may cover " + std::to_string(int64_t(area)) + " square points, more than " +
               std::to_string(int64_t(MAX_PARTICLE_AREA));
    return {};
}

}  // namespace

bool parseParticleConfig(const PlistValue& root, ParticleConfig& c, std::string* error) {
    // The outcome is in `r.error`; the value of the && chain itself is not used. On failure `c`
    // holds the keys read before the bad one, so a caller should drop it.
    ConfigReader r{root, {}};
    if (!root.isDict()) r.error = "the root is not a dictionary";
    else
        r.integer("totalParticles", c.totalParticles, 1, MAX_PARTICLES_PER_EFFECT) &&
            r.number("duration", c.duration, -1) && r.number("emissionRate", c.emissionRate, -1) &&
            r.number("life", c.life, 0) && r.number("lifeVariance", c.lifeVariance) &&
            r.number("angle", c.angle) && r.number("angleVariance", c.angleVariance) &&
            r.number("speed", c.speed) && r.number("speedVariance", c.speedVariance) &&
            r.point("sourcePosition", c.sourcePosition) &&
            r.point("sourcePositionVariance", c.sourcePositionVariance) && r.point("gravity", c.gravity) &&
            r.number("radialAccel", c.radialAccel) && r.number("radialAccelVariance", c.radialAccelVariance) &&
            r.number("tangentialAccel", c.tangentialAccel) &&
            r.number("tangentialAccelVariance", c.tangentialAccelVariance) &&
            r.number("startSize", c.startSize, 0) && r.number("startSizeVariance", c.startSizeVariance) &&
            r.number("endSize", c.endSize, -1) && r.number("endSizeVariance", c.endSizeVariance) &&
            r.color("startColor", c.startColor) && r.color("startColorVariance", c.startColorVariance) &&
            r.color("endColor", c.endColor) && r.color("endColorVariance", c.endColorVariance) &&
            r.number("startSpin", c.startSpin) && r.number("startSpinVariance", c.startSpinVariance) &&
            r.number("endSpin", c.endSpin) && r.number("endSpinVariance", c.endSpinVariance) &&
            r.choice("blend", "normal", "additive", c.additive) &&
            r.choice("positionType", "free", "relative", c.relative) && r.string("texture", c.texture);
    // The chain accepts -1 as the lower bound to let the special value through, which also lets in
    // the fractions between -1 and 0. This refuses those: -1 passes, -0.5 does not. The end size
    // below is treated the same way.
    if (r.error.empty() && c.duration < 0 && c.duration != ParticleConfig::DURATION_INFINITY)
        r.error = "key \"duration\": -1 or a number of seconds expected";
    if (r.error.empty() && c.endSize < 0 && c.endSize != ParticleConfig::SIZE_OF_START)
        r.error = "key \"endSize\": -1 or a size expected";
    // Runs last, since it needs sizes and a count that have passed their own checks.
    if (r.error.empty()) r.error = checkDrawnArea(c);
    if (!r.error.empty()) {
        if (error) *error = r.error;
        return false;
    }
    return true;
}

// --- the system --------------------------------------------------------------

namespace {
// The picture a file names: a sprite frame, else a picture beside the file,
// else a picture by that name (reported when missing).
SpriteFrame* findParticleFrame(const std::string& name, const std::string& file) {
    if (name.empty()) return nullptr;
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name)) return frame;
    // For "fx/spark.plist" the folder is "fx/". With no slash, find_last_of gives npos, adding 1
    // wraps to 0, and the folder is empty, so the lookup beside the file is skipped.
    std::string folder = file.substr(0, file.find_last_of('/') + 1);
    std::string beside = folder + name;
    Texture2D* texture = nullptr;
    if (!folder.empty() && FileUtils::getInstance().isFileExist(beside))
        texture = TextureCache::getInstance().addImage(beside);
    if (!texture) texture = TextureCache::getInstance().addImage(name);
    return texture ? SpriteFrame::createWithTexture(texture) : nullptr;
}
}  // namespace

ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::create(const std::string& file) {
    auto* p = new ParticleSystem();
    return finishCreate(p, p->initWithFile(file));
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, SpriteFrame* frame) {
    auto* p = new ParticleSystem();
    return finishCreate(p, p->initWithConfig(config, frame));
}

namespace {
// The effects read so far, by the file found for their name: a piece's
// crush starts one every time, and reading and checking its file again
// would cost more than the effect. Only good files are kept, so that a bad
// one is reported each time as before.
std::unordered_map<std::string, ParticleConfig>& getReadParticleConfigs() {
    // Entries stay until the program ends, so a particle file changed on disk after its first good
    // read is not read again.
    static std::unordered_map<std::string, ParticleConfig> configs;
    return configs;
}
}  // namespace

// Returns true on every path: a missing or bad file ends in initFinished(), which leaves a working
// node that shows nothing. The kept configurations are looked up by full path, so two names that
// resolve to one file share an entry.
bool ParticleSystem::initWithFile(const std::string& file) {
    _file = file;
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(file);
    auto& read = getReadParticleConfigs();
    auto known = path.empty() ? read.end() : read.find(path);
    if (known == read.end()) {
        std::optional<std::string> text = files.getStringFromFile(file);
        if (!text) {
            reportMissingResource(file);
            return initFinished();
        }
        std::string error;
        std::optional<PlistValue> root = parsePlist(*text, &error);
        ParticleConfig config;
        if (!root || !parseParticleConfig(*root, config, &error)) {
            log("particle file %s: %s", file.c_str(), error.c_str());
            return initFinished();
        }
        known = read.emplace(path, std::move(config)).first;
    }
    const ParticleConfig& config = known->second;
    // The picture is looked up for every new effect, as the kept configuration holds only its
    // name. A picture that was missing once can therefore be found later.
    SpriteFrame* frame = findParticleFrame(config.texture, file);
    if (!frame) {
        if (config.texture.empty()) log("particle file %s: no texture", file.c_str());
        return initFinished();
    }
    return initWithConfig(config, frame);
}

bool ParticleSystem::initFinished() {
    // The order matters: initWithConfig() ends by switching emission on, and stopSystem() switches
    // it off again. Updates stay scheduled, so finishedCheck() can still remove the node if
    // auto-removal is set.
    initWithConfig({}, nullptr);
    stopSystem();
    return true;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, SpriteFrame* frame) {
    _config = config;
    // Clamped here as well because a configuration passed to createWithConfig() need not have gone
    // through parseParticleConfig().
    _config.totalParticles = std::clamp(config.totalParticles, 1, MAX_PARTICLES_PER_EFFECT);
    _frame = frame;
    _particles.clear();
    // update() does not emit beyond this count, so the vector need not grow while running unless
    // setTotalParticles() raises the limit.
    _particles.reserve(size_t(_config.totalParticles));
    resetSystem();
    scheduleUpdate();
    return true;
}

// Lowering the limit below the live count drops the newest particles, since emit() appends and
// update() keeps the order. With a negative emission rate the limit also sets the rate, as
// totalParticles / life.
void ParticleSystem::setTotalParticles(int count) {
    _config.totalParticles = std::clamp(count, 1, MAX_PARTICLES_PER_EFFECT);
    if (_particles.size() <= size_t(_config.totalParticles)) return;
    _particles.resize(size_t(_config.totalParticles));
    markChanged();
}

void ParticleSystem::stopSystem() {
    // Live particles are left alone; update() goes on ageing them, and isFinished() becomes true
    // when the last is gone. The counter is cleared so that no part of an interval is carried
    // over.
    _active = false;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    if (!_particles.empty()) markChanged();
    _particles.clear();
}

Vec2 ParticleSystem::getEmitterOrigin() const { return getNodeToWorldTransform().apply({0, 0}); }

// Draws one particle's starting values and end values, and stores the difference as a change per
// second, so that advance() only has to add. A life of 2 s with a size going from 32 to 8 gives a
// deltaSize of (8 - 32) / 2 = -12. The caller checks that there is room.
void ParticleSystem::emit(Vec2 emitterOrigin) {
    const ParticleConfig& c = _config;
    Particle p{};
    p.timeToLive = std::max(0.f, vary(c.life, c.lifeVariance));
    p.position = {vary(c.sourcePosition.x, c.sourcePositionVariance.x),
                  vary(c.sourcePosition.y, c.sourcePositionVariance.y)};
    p.origin = emitterOrigin;
    float angle = degreesToRadians(vary(c.angle, c.angleVariance));
    float speed = vary(c.speed, c.speedVariance);
    p.direction = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAccel = vary(c.radialAccel, c.radialAccelVariance);
    p.tangentialAccel = vary(c.tangentialAccel, c.tangentialAccelVariance);

    auto varyColor = [](const Color4F& base, const Color4F& var) {
        return Color4F(clamp01(vary(base.r, var.r)), clamp01(vary(base.g, var.g)), clamp01(vary(base.b, var.b)),
                       clamp01(vary(base.a, var.a)));
    };
    Color4F start = varyColor(c.startColor, c.startColorVariance);
    Color4F end = varyColor(c.endColor, c.endColorVariance);
    // A particle of no life shows its start for the one frame it exists.
    float inverseLife = p.timeToLive > 0 ? 1 / p.timeToLive : 0;
    p.color = start;
    p.deltaColor = {(end.r - start.r) * inverseLife, (end.g - start.g) * inverseLife,
                    (end.b - start.b) * inverseLife, (end.a - start.a) * inverseLife};
    p.size = std::max(0.f, vary(c.startSize, c.startSizeVariance));
    // Uses the size just drawn, not the configured one, so the particle keeps its own varied size
    // and deltaSize is 0.
    float endSize = c.endSize == ParticleConfig::SIZE_OF_START ? p.size
                                                                : std::max(0.f, vary(c.endSize, c.endSizeVariance));
    p.deltaSize = (endSize - p.size) * inverseLife;
    p.rotation = vary(c.startSpin, c.startSpinVariance);
    p.deltaRotation = (vary(c.endSpin, c.endSpinVariance) - p.rotation) * inverseLife;
    _particles.push_back(p);
}

void ParticleSystem::advance(Particle& p, float dt) const {
    // Radial acceleration pushes away from where the particle was emitted
    // from; tangential turns about it.
    Vec2 radial;
    float length = p.position.length();
    // At the emitter's origin there is no direction to push in, and dividing by a length of 0
    // would spoil the position for good. At (3, 4) radial is (0.6, 0.8) and tangential (-0.8,
    // 0.6), a quarter turn counter-clockwise.
    if (length > 0) radial = p.position / length;
    Vec2 tangential(-radial.y, radial.x);
    Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + _config.gravity;
    // The velocity changes first and the position uses the new one. From rest, with a gravity of
    // -100 and a step of 0.1 s, the velocity becomes -10 and the particle moves by -1 in that same
    // step.
    p.direction += accel * dt;
    p.position += p.direction * dt;
    p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt, p.color.b + p.deltaColor.b * dt,
               p.color.a + p.deltaColor.a * dt};
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float frame) {
    float dt = frame;
    if (_paced) {
        std::optional<double> run = Paced::takeTime(_pending, frame);
        // A paced system without time to run skips the whole frame, including emission and the
        // finished check; when it does run, the step covers the time taken from `_pending`.
        if (!run) return;
        dt = float(*run);
    }
    // Live particles move, age and fade in every step they run.
    if (!_particles.empty()) markChanged();
    // Ageing first, then emission: a particle of life L emitted in a frame
    // ending at t is gone in the frame ending at t + L.
    size_t kept = 0;
    for (Particle& p : _particles) {
        p.timeToLive -= dt;
        if (p.timeToLive <= TIME_EPSILON) continue;
        advance(p, dt);
        // Survivors are moved down over the expired ones in place. `kept` cannot pass the particle
        // being read, so nothing unread is overwritten, and the order, and with it what is drawn
        // on top, stays.
        _particles[kept++] = p;
    }
    _particles.resize(kept);

    if (_active) {
        _elapsed += dt;
        // A negative rate means one that keeps the effect about full: 100 particles of 2 s give 50
        // a second. A life of 0 gives no rate here instead of a division by zero, so nothing is
        // emitted.
        float rate = _config.emissionRate >= 0 ? _config.emissionRate
                     : _config.life > 0        ? float(_config.totalParticles) / _config.life
                                               : 0;
        if (rate > 0) {
            double interval = 1.0 / rate;
            Vec2 origin = getEmitterOrigin();
            // Time left over is carried to the next step. At 50 a second the interval is 0.02 s: a
            // step of 0.05 s emits two particles and leaves 0.01 s. The tolerance in the loop
            // keeps rounding from delaying a particle by a frame, and may leave the counter
            // slightly below 0.
            _emitCounter += dt;
            // When full, the turn of a particle passes: no burst once room frees.
            while (_emitCounter >= interval - TIME_EPSILON) {
                _emitCounter -= interval;
                if (_particles.size() < size_t(_config.totalParticles)) {
                    emit(origin);
                    markChanged();
                }
            }
        }
        // Tested after emission, so the step that reaches the duration still emits its share.
        if (_config.duration != ParticleConfig::DURATION_INFINITY && _elapsed >= _config.duration - TIME_EPSILON)
            stopSystem();
    }
    // Must stay last, as it may take this node out of the scene.
    finishedCheck();
}

void ParticleSystem::finishedCheck() {
    if (!_autoRemove || !isFinished() || !_parent) return;
    // Alive until the end of the frame: the scheduler is still calling us.
    retain();
    autorelease();
    removeFromParent();
}

ParticleSystem::Placement ParticleSystem::getPlacement() const {
    AffineTransform toNode = getWorldToNodeTransform();
    // The emitter goes through the same two transforms as a particle's origin, so for an emitter
    // that has not moved the two cancel in placeOf() without a rounding error.
    return {toNode, toNode.apply(getEmitterOrigin())};
}

Vec2 ParticleSystem::placeOf(const Particle& p, const Placement& placement) const {
    // A relative particle's position already is in this node's space. For a free one emitted at
    // scene x = 100, with the emitter now at 130 and no turn or scale, the shift is -30, which
    // leaves it where it was in the scene.
    if (_config.relative) return p.position;
    // Free particles keep their place in the scene: shift by how far the
    // emitter moved since the particle left it.
    return p.position + placement.toNode.apply(p.origin) - placement.emitter;
}

std::vector<Vec2> ParticleSystem::getParticlePositions() const {
    std::vector<Vec2> out;
    Placement placement = getPlacement();
    for (const Particle& p : _particles) out.push_back(placeOf(p, placement));
    return out;
}

// Adds to `quads` without clearing it, which lets a batch collect several systems in one list. The
// caller has to draw them with this system's texture and blend mode.
void ParticleSystem::appendQuads(const AffineTransform& transform, std::vector<Quad>& quads) const {
    if (!_frame || _particles.empty() || getDisplayedOpacity() == 0) return;
    const Size& picture = _frame->getOriginalSize();
    float side = std::max(picture.width, picture.height);
    if (side <= 0) return;
    Color3B tint = getDisplayedColor();
    float opacity = getDisplayedOpacity() / 255.f;
    Placement placement = getPlacement();
    Vec2 centre(picture.width / 2, picture.height / 2);
    for (const Particle& p : _particles) {
        // A particle's size is its picture's longer side, in points.
        float k = p.size / side;
        // Spin is in clockwise degrees while the rotation below turns counter-clockwise, hence the
        // sign. The scale is folded into the sine and cosine: a 64 x 32 picture at size 16 has k =
        // 0.25 and shows as 16 x 8.
        float rad = -degreesToRadians(p.rotation);
        float cs = std::cos(rad) * k, sn = std::sin(rad) * k;
        Vec2 at = placeOf(p, placement);
        // The offset puts the picture's centre at `at`, so it turns about its middle. Without
        // rotation, a 64 x 32 picture with k = 0.25 at (100, 50) starts at (100 - 8, 50 - 4) =
        // (92, 46).
        AffineTransform local{cs, sn, -sn, cs, at.x - (cs * centre.x - sn * centre.y),
                              at.y - (sn * centre.x + cs * centre.y)};
        // advance() does not clamp colours, so it is done here, before the conversion to a byte,
        // which is undefined for values out of range. An alpha of 0.5 under a node opacity of 128
        // gives 64.
        Color4B color(uint8_t(clamp01(p.color.r) * tint.r), uint8_t(clamp01(p.color.g) * tint.g),
                      uint8_t(clamp01(p.color.b) * tint.b), uint8_t(clamp01(p.color.a) * opacity * 255.f));
        quads.push_back(Sprite::makeQuad(*_frame, transform.concat(local), color, false, false));
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform) {
    _quads.clear();
    appendQuads(transform, _quads);
    if (!_quads.empty()) renderer.drawQuads(getTexture(), _quads.data(), _quads.size(), ShaderState::NORMAL, getBlendMode());
}

std::optional<std::string> ParticleSystem::getShownFrameName() const {
    if (_config.texture.empty()) return std::nullopt;
    return _config.texture;
}

// --- batch -------------------------------------------------------------------

ParticleBatchNode* ParticleBatchNode::create(const std::string& textureFile, int capacity) {
    return createWithTexture(TextureCache::getInstance().addImage(textureFile), capacity);
}

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* batch = new ParticleBatchNode();
    return finishCreate(batch, batch->initWithTexture(texture, capacity));
}

bool ParticleBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    // Null is allowed: the effect's picture may be missing, and the batch
    // then still holds (and removes) its effects.
    _texture = texture;
    // Clamped before the cast: a negative capacity would become a huge size_t.
    _quads.reserve(size_t(std::clamp(capacity, 0, MAX_PARTICLES_PER_EFFECT)));
    return true;
}

// The quads gathered so far belong to `_runTexture` and `_runBlend`, so this has to be called
// before either changes.
void ParticleBatchNode::flush(Renderer& renderer) {
    if (!_quads.empty()) renderer.drawQuads(_runTexture, _quads.data(), _quads.size(), ShaderState::NORMAL, _runBlend);
    _quads.clear();
}

void ParticleBatchNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!_visible) return;
    if (_globalZOrder != 0 && renderer.deferForGlobalZ(this, parentTransform)) return;
    AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    sortAllChildren();
    _quads.clear();
    for (Node* child : _children) {
        auto* system = dynamic_cast<ParticleSystem*>(child);
        // Anything a plain particle system is not draws the ordinary way.
        if (!system || child->getGlobalZOrder() != 0 || child->getChildrenCount() != 0) {
            // What was gathered so far is drawn first, so that this child appears over its earlier
            // siblings. A system with children or a global z of its own comes here too, because
            // only its own visit() deals with those.
            flush(renderer);
            child->visit(renderer, transform);
            continue;
        }
        // The batch does not call visit() on a plain system, so it has to test visibility itself.
        if (!system->isVisible()) continue;
        // Only neighbours are joined, which keeps the drawing order: children with textures A, A,
        // B, A take three calls. A system without a picture has a null texture but adds no quads,
        // so flush() draws nothing for it.
        if (system->getTexture() != _runTexture || system->getBlendMode() != _runBlend) {
            flush(renderer);
            _runTexture = system->getTexture();
            _runBlend = system->getBlendMode();
        }
        system->appendQuads(transform.concat(system->getNodeToParentTransform()), _quads);
    }
    flush(renderer);
}

}  // namespace engine
