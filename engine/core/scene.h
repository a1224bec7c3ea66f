#pragma once
// Scenes and layers: full-screen nodes of the design size.
#include "engine/core/node.h"

namespace engine {

class PhysicsWorld;

// What a scene may own for its whole life: the physics layer's world
// (engine/physics/physics.h). The core only ends it with the scene.
class SceneWorld {
public:
    virtual ~SceneWorld() = default;
};

class Scene : public Node {
public:
    static Scene* create();
    // A scene with a physics world, stepped once a frame while the scene
    // runs. These three are defined with the world, in
    // engine/physics/physics.cpp.
    static Scene* createWithPhysics();
    ~Scene() override;
    bool init() override;
    bool initWithPhysics();
    // Null for a scene made without physics.
    PhysicsWorld* getPhysicsWorld() const;

private:
    SceneWorld* _world = nullptr;  // owned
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
