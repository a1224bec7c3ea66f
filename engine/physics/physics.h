#pragma once
// 2D rigid-body physics on Box2D: a world owned by a scene, bodies attached to
// nodes.
//
// Units. The game speaks design points, seconds and clockwise degrees; Box2D
// is tuned for objects of 0.1 to 10 metres. PTM_RATIO = 32 points a metre
// puts a 52-point piece at 1.6 m and the 480 x 800 screen at 15 x 25 m, well
// inside that range. Every value in this API is in points (positions, sizes,
// velocities in points per second, gravity in points per second squared),
// except angular velocity, in radians per second counter-clockwise (so a
// positive spin makes a node's clockwise rotation go down).
//
// Stepping. The scene steps its world once a frame with the frame time; the
// world runs whole steps of STEP seconds from an accumulator (two per 60 Hz
// frame), so the same frames give the same motion on every run.
//
// Bodies and nodes. A body lives in the world of the scene its node is in,
// from the node's onEnter to its onExit. Positions are in the scene's space
// and the node's anchor sits at the body's origin. After each step a moving
// body's node takes the body's position and rotation; a node moved or turned
// by the game (directly or through an ancestor) carries its body along at the
// next step.
//
// Filtering. Two bodies collide when each one's category is in the other's
// collision mask, and their contact is reported when each one's category is in
// the other's contact-test mask. Defaults: category and collision all bits,
// contact test none, so by default everything collides and nothing reports.
//
// Contacts are reported after the step that began them, outside Box2D, so a
// callback may remove nodes, add bodies or change velocities. A contact is
// not reported (further) once either of its bodies has left the world.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

class b2Body;
class b2World;

namespace engine {

class Node;
class PhysicsWorld;

// How heavy, bouncy and slippery a shape is. A contact bounces with the
// product of the two restitutions and rubs with the geometric mean of the two
// frictions.
struct PhysicsMaterial {
    float density = 1, restitution = 0.5f, friction = 0.5f;
    static const PhysicsMaterial DEFAULT;
};
inline constexpr PhysicsMaterial PhysicsMaterial::DEFAULT{1, 0.5f, 0.5f};

class PhysicsBody;

// One reported contact. A body's own callback gets itself as A.
struct PhysicsContact {
    PhysicsBody* bodyA = nullptr;
    PhysicsBody* bodyB = nullptr;
    Node* nodeA = nullptr;
    Node* nodeB = nullptr;
};
using PhysicsContactCallback = std::function<void(const PhysicsContact&)>;

class PhysicsBody : public NodeAttachment {
public:
    static constexpr uint32_t ALL_BITS = 0xFFFFFFFFu;

    // Solid shapes; dynamic. Null for a radius or size that is not positive.
    static PhysicsBody* createCircle(float radius, const PhysicsMaterial& material = PhysicsMaterial::DEFAULT,
                                     Vec2 offset = {});
    static PhysicsBody* createBox(Size size, const PhysicsMaterial& material = PhysicsMaterial::DEFAULT,
                                  Vec2 offset = {});
    // Outlines, static: hollow, solid only along the line. `border` is the
    // line's thickness, centred on it. Null for fewer than 3 points (2 for a
    // chain), or a size or border that is not positive.
    static PhysicsBody* createEdgeBox(Size size, const PhysicsMaterial& material = PhysicsMaterial::DEFAULT,
                                      float border = 1, Vec2 offset = {});
    // A closed outline through the points, relative to the body's origin.
    static PhysicsBody* createEdgePolygon(const std::vector<Vec2>& points,
                                          const PhysicsMaterial& material = PhysicsMaterial::DEFAULT,
                                          float border = 1);
    // An open line through the points.
    static PhysicsBody* createEdgeChain(const std::vector<Vec2>& points,
                                        const PhysicsMaterial& material = PhysicsMaterial::DEFAULT,
                                        float border = 1);
    ~PhysicsBody() override;

    PhysicsWorld* getWorld() const { return _world; }

    // Dynamic bodies move under forces; static ones never move by themselves.
    void setDynamic(bool dynamic);
    bool isDynamic() const { return _dynamic; }
    void setGravityEnable(bool enable);
    bool isGravityEnabled() const { return _gravityEnabled; }
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return _rotationEnabled; }

    void setVelocity(Vec2 velocity);
    Vec2 getVelocity() const;
    void setAngularVelocity(float radiansPerSecond);
    float getAngularVelocity() const;
    // An impulse at the body's centre of mass, in points x kilograms per second.
    void applyImpulse(Vec2 impulse);
    // Kilograms from the densities and areas (0 while outside a world or static).
    float getMass() const;

    // The body's origin in the scene and its clockwise rotation in degrees,
    // as of the last step (outside a world: its node's).
    Vec2 getPosition() const;
    float getRotation() const;

    void setCategoryBitmask(uint32_t mask);
    uint32_t getCategoryBitmask() const { return _category; }
    void setContactTestBitmask(uint32_t mask);
    uint32_t getContactTestBitmask() const { return _contactTest; }
    void setCollisionBitmask(uint32_t mask);
    uint32_t getCollisionBitmask() const { return _collision; }

    // Called for every reported contact that this body begins.
    void setContactBeginCallback(PhysicsContactCallback callback) { _onContactBegin = std::move(callback); }

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

private:
    friend class Node;
    friend class PhysicsWorld;
    struct Shape;

    PhysicsBody();
    static PhysicsBody* createWithShapes(std::vector<Shape> shapes, bool dynamic);

    // Node hooks: entering and leaving the stage, the node's end.
    void nodeEntered(Node* node) override;
    void nodeExited() override;
    void nodeDestroyed() override { removeFromWorld(); _node = nullptr; }

    void addToWorld(PhysicsWorld* world);
    void removeFromWorld();
    void applyType();
    void refilter();
    // The node's pose in the scene moved by the game since the last sync.
    void syncFromNode();
    void syncToNode();

    std::vector<Shape> _shapes;
    PhysicsWorld* _world = nullptr;  // set exactly while _body exists
    b2Body* _body = nullptr;
    bool _dynamic = true, _gravityEnabled = true, _rotationEnabled = true;
    Vec2 _velocity;          // applied when the body enters a world
    float _angularVelocity = 0;
    uint32_t _category = ALL_BITS, _contactTest = 0, _collision = ALL_BITS;
    PhysicsContactCallback _onContactBegin;
    int _tag = 0;
    // What the last sync wrote, to tell the game's own moves from ours.
    Vec2 _syncedPosition;
    float _syncedRotation = 0;
    AffineTransform _syncedParentTransform;
};

class PhysicsWorld : public SceneWorld {
public:
    static constexpr float PTM_RATIO = 32;
    static constexpr double STEP = 1.0 / 120.0;
    // A long frame (a stall) runs at most this many steps; the rest is dropped
    // rather than making the next frame longer still.
    static constexpr int MAX_STEPS_PER_FRAME = 8;

    explicit PhysicsWorld(Node* owner);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void setGravity(Vec2 gravity);
    Vec2 getGravity() const { return _gravity; }

    // Advances by dt seconds in whole steps; the remainder waits for the next call.
    void step(double dt);
    // Off: the scene no longer steps the world; step() still works.
    void setAutoStep(bool on) { _autoStep = on; }
    bool isAutoStep() const { return _autoStep; }

    // Called for every reported contact, before the bodies' own callbacks.
    void setContactBeginCallback(PhysicsContactCallback callback) { _onContactBegin = std::move(callback); }

    const std::vector<PhysicsBody*>& getBodies() const { return _bodies; }
    Node* getOwner() const { return _owner; }

private:
    friend class PhysicsBody;
    struct Listener;

    void stepOnce();
    void deliverContacts();
    // Node space of the owner from the space of `parent`.
    AffineTransform parentToWorld(const Node* parent) const;

    Node* _owner;
    std::unique_ptr<b2World> _world;
    std::unique_ptr<Listener> _listener;
    std::vector<PhysicsBody*> _bodies;
    struct PendingContact {
        RefPtr<PhysicsBody> a, b;
    };
    std::vector<PendingContact> _pending;
    PhysicsContactCallback _onContactBegin;
    Vec2 _gravity;
    double _accumulator = 0;
    bool _autoStep = true;
    // Every body is static and nothing changed since a step that had
    // nothing left to do: a step would do nothing either (no contact ever
    // begins between static bodies), and the many steps of a level's play,
    // where only the walls stand, are skipped. A body added, removed,
    // retyped, refiltered or moved clears it.
    bool _atRest = false;
};

}  // namespace engine
