#pragma once
// Scenes and layers: full-screen nodes of the design size.
#include "engine/core/node.h"

namespace engine {

class PhysicsWorld;

class Scene : public Node {
public:
    static Scene* create();
    // A scene with a physics world, stepped once a frame while the scene runs
    // (engine/physics.h).
    static Scene* createWithPhysics();
    ~Scene() override;
    bool init() override;
    bool initWithPhysics();
    // Null for a scene made without physics.
    PhysicsWorld* getPhysicsWorld() const { return _physicsWorld; }

private:
    PhysicsWorld* _physicsWorld = nullptr;  // owned
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

// A layer filled with one colour (its opacity is the colour's alpha).
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& transform) override;
};

}  // namespace engine
