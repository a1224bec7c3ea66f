#include "pieces/effects.h"

#include "engine/particles.h"

void addSelfRemovingParticles(engine::Node* parent, const std::string& file, Point2 position) {
    if (!parent) return;
    engine::ParticleSystem* particles = engine::ParticleSystem::create(file);
    if (!particles) return;
    particles->setAutoRemoveOnFinish(true);
    particles->setPosition(position);
    parent->addChild(particles);
}
