// Frame costs of effects and physics at the sizes the game reaches: a screen
// of particle effects, and the collection layer's cans full of balls.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/node.h"
#include "engine/render/particles.h"
#include "engine/physics/physics.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// `effects` endless effects of 500 live particles each: one frame of ageing,
// moving and emitting, then the quads a batch draws.
void BM_ParticleFrame(benchmark::State& state) {
    ParticleConfig c;
    c.totalParticles = 500;
    c.life = 2;
    c.lifeVariance = 0.5f;
    c.emissionRate = 250;
    c.angleVariance = 180;
    c.speed = 80;
    c.speedVariance = 40;
    c.gravity = {0, -50};
    c.radialAccel = 10;
    c.tangentialAccel = 5;
    const uint8_t white[4 * 4 * 4] = {};
    RefPtr<SpriteFrame> frame(SpriteFrame::createWithTexture(Texture2D::createWithPixels(white, 4, 4)));
    RefPtr<Node> root(Node::create());
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < state.range(0); ++i) {
        ParticleSystem* p = ParticleSystem::createWithConfig(c, frame.get());
        root->addChild(p);
        systems.push_back(p);
    }
    for (int i = 0; i < 180; ++i)
        for (ParticleSystem* p : systems) p->update(FRAME);
    std::vector<Quad> quads;
    for (auto _ : state) {
        quads.clear();
        for (ParticleSystem* p : systems) {
            p->update(FRAME);
            p->appendQuads(AffineTransform::IDENTITY, quads);
        }
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["particles"] = double(quads.size());
    AutoreleasePool::getInstance().drain();
}
BENCHMARK(BM_ParticleFrame)->Arg(1)->Arg(10);

// One 60 Hz frame of a world with the screen frame, six dividers and
// `balls` bouncing balls.
void BM_PhysicsFrame(benchmark::State& state) {
    RefPtr<Scene> scene(Scene::createWithPhysics());
    scene->onEnter();
    PhysicsWorld* world = scene->getPhysicsWorld();
    world->setGravity({0, -500});
    world->setAutoStep(false);
    auto add = [&](PhysicsBody* body, Vec2 at) {
        Node* n = Node::create();
        n->setPosition(at);
        n->setPhysicsBody(body);
        scene->addChild(n);
    };
    add(PhysicsBody::createEdgeBox({480, 800}, {1, 1, 0}, 3), {240, 400});
    for (float x : {6.f, 104.f, 196.f, 284.f, 376.f, 474.f})
        add(PhysicsBody::createEdgePolygon({{-10, 0}, {-10, 50}, {10, 45}, {10, 0}}, {1.5f, 0.8f, 0.6f}), {x, 0});
    for (int i = 0; i < state.range(0); ++i)
        add(PhysicsBody::createCircle(26, {1.5f, 0.8f, 0.6f}), {40.f + float(i % 8) * 55, 300.f + float(i / 8) * 60});
    for (auto _ : state) world->step(FRAME);
    scene->onExit();
    scene->cleanup();
    AutoreleasePool::getInstance().drain();
}
BENCHMARK(BM_PhysicsFrame)->Arg(10)->Arg(40);

}  // namespace
