/*
 * Both helpers load a particle effect, let it remove itself when finished, and add nothing when
 * there is no parent or the effect cannot be created; the second draws it through a batch node
 * that clears itself away afterwards.
 */
#include "pieces/effects.h"

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/render/particles.h"

void addSelfRemovingParticles(engine::Node* parent, const std::string& file, Point2 position) {
    if (!parent) return;
    engine::ParticleSystem* particles = engine::ParticleSystem::create(file);
    if (!particles) return;
    particles->setAutoRemoveOnFinish(true);
    particles->setPosition(position);
    parent->addChild(particles);
}

void addBatchedParticles(engine::Node* parent, const std::string& file, Point2 position, int z) {
    if (!parent) return;
    engine::ParticleSystem* particles = engine::ParticleSystem::create(file);
    if (!particles) return;
    particles->setAutoRemoveOnFinish(true);
    particles->setPosition(position);
    engine::Texture2D* texture = particles->getTexture();
    if (!texture) {
        // A missing effect shows nothing; it still finishes and leaves.
        parent->addChild(particles, z);
        return;
    }
    constexpr int BATCH_CAPACITY = 500;
    constexpr float EMPTY_CHECK = 0.5f;
    engine::ParticleBatchNode* batch = engine::ParticleBatchNode::createWithTexture(texture, BATCH_CAPACITY);
    batch->addChild(particles);
    parent->addChild(batch, z);
    // The batch polls its children every half second, so it may outlive the effect by about that
    // long. The callback holds a plain pointer because the action runs on the batch itself; a
    // counted reference would let the batch keep itself alive.
    engine::Node* self = batch;
    batch->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(EMPTY_CHECK), engine::CallFunc::create([self] {
            if (self->getChildrenCount() == 0) self->runAction(engine::RemoveSelf::create());
        }))));
}
