/*
 * Simulates the bodies attached to a scene's nodes with Box2D, converting between points with
 * clockwise degrees and metres with counterclockwise radians. A body keeps its shapes and settings
 * itself and has a Box2D body only while its node is in a scene with a world. Each fixed step
 * pushes nodes that were moved by hand into Box2D, runs the solver, writes the results back to the
 * nodes and only then delivers the contacts recorded meanwhile. Two pieces of state tie this
 * together: the _synced values tell outside moves from the simulation's own, and _atRest lets
 * steps be skipped until something changes.
 */
#include "engine/physics/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/action.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

constexpr float PTM = PhysicsWorld::PTM_RATIO;
constexpr int VELOCITY_ITERATIONS = 8;
constexpr int POSITION_ITERATIONS = 3;

b2Vec2 toMetres(Vec2 p) { return {p.x / PTM, p.y / PTM}; }
Vec2 toPoints(const b2Vec2& v) { return {v.x * PTM, v.y * PTM}; }

// The clockwise rotation, in degrees, that a transform applies.
float clockwiseDegrees(const AffineTransform& t) { return -radiansToDegrees(std::atan2(t.b, t.a)); }

bool finitePositive(float v) { return std::isfinite(v) && v > 0; }

// Relies on addToWorld having stored the PhysicsBody in each fixture's user data.
PhysicsBody* bodyOf(b2Fixture* f) { return reinterpret_cast<PhysicsBody*>(f->GetUserData().pointer); }

}  // namespace

// A shape as the game described it, in points; turned into Box2D fixtures
// each time the body enters a world.
struct PhysicsBody::Shape {
    enum class Kind { Circle, Polygon, Edges };
    Kind kind = Kind::Circle;
    std::vector<Vec2> points;  // polygon corners, or the line's points
    bool closed = false;       // the line returns to its first point
    float radius = 0;          // circle radius, or half the line's thickness
    Vec2 offset;               // circle centre
    PhysicsMaterial material;
};

// Box2D calls these inside its step: they only filter and record.
struct PhysicsWorld::Listener : b2ContactFilter, b2ContactListener {
    PhysicsWorld* world = nullptr;

    // Both sides must agree. If a has category 1 and collision mask 2, and b has category 2 and
    // collision mask 0, they pass through each other.
    static bool collides(const PhysicsBody* a, const PhysicsBody* b) {
        return (a->getCategoryBitmask() & b->getCollisionBitmask()) &&
               (b->getCategoryBitmask() & a->getCollisionBitmask());
    }
    static bool reports(const PhysicsBody* a, const PhysicsBody* b) {
        return (a->getCategoryBitmask() & b->getContactTestBitmask()) &&
               (b->getCategoryBitmask() & a->getContactTestBitmask());
    }

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const PhysicsBody* a = bodyOf(fa);
        const PhysicsBody* b = bodyOf(fb);
        // A pair that only reports still needs Box2D's contact to be seen.
        return a != b && (collides(a, b) || reports(a, b));
    }

    // Box2D is locked during its step, so bodies cannot be created or destroyed here; the pair is
    // queued for deliverContacts. Contacts are per fixture, so a ball touching two segments of an
    // outline at once queues two entries.
    void BeginContact(b2Contact* contact) override {
        PhysicsBody* a = bodyOf(contact->GetFixtureA());
        PhysicsBody* b = bodyOf(contact->GetFixtureB());
        if (reports(a, b)) world->_pending.push_back({a, b});
    }

    void PreSolve(b2Contact* contact, const b2Manifold*) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        // A pair that is only reported gets no push. Disabling a contact lasts for one solver
        // step, so this has to be repeated each time Box2D calls.
        if (!collides(bodyOf(fa), bodyOf(fb))) {
            contact->SetEnabled(false);
            return;
        }
        // Replaces Box2D's own mixing, which takes the larger value. Two materials of 0.5 bounce
        // with 0.25 here.
        contact->SetRestitution(fa->GetRestitution() * fb->GetRestitution());
    }
};

// --- bodies ------------------------------------------------------------------

PhysicsBody::PhysicsBody() = default;

// Box2D and the world's list hold plain pointers to this object, so it has to leave both before it
// goes.
PhysicsBody::~PhysicsBody() { removeFromWorld(); }

PhysicsBody* PhysicsBody::createWithShapes(std::vector<Shape> shapes, bool dynamic) {
    auto* body = new PhysicsBody();
    body->_shapes = std::move(shapes);
    body->_dynamic = dynamic;
    return finishCreate(body, true);
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, Vec2 offset) {
    if (!finitePositive(radius)) return nullptr;
    Shape s;
    s.kind = Shape::Kind::Circle;
    s.radius = radius;
    s.offset = offset;
    s.material = material;
    return createWithShapes({s}, true);
}

namespace {
// Corners run counterclockwise from the bottom left. A 10 by 4 box with offset (1, 0) gives (-4,
// -2), (6, -2), (6, 2), (-4, 2).
std::vector<Vec2> boxCorners(Size size, Vec2 offset) {
    float w = size.width / 2, h = size.height / 2;
    return {offset + Vec2(-w, -h), offset + Vec2(w, -h), offset + Vec2(w, h), offset + Vec2(-w, h)};
}

// Drops points that Box2D would take for one (closer than its slop).
std::vector<Vec2> distinctPoints(const std::vector<Vec2>& points, bool closed) {
    const float slop = b2_linearSlop * PTM;
    std::vector<Vec2> out;
    for (Vec2 p : points) {
        // One non-finite point empties the whole result, which the callers' minimum counts then
        // turn into a null body.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
        // Measured from the last point kept, not the last one read, so a run of tiny steps still
        // yields a point once it has moved further than the slop.
        if (out.empty() || out.back().distance(p) > slop) out.push_back(p);
    }
    // A closed line gets its final segment from addToWorld, so a last point that repeats the first
    // would add a segment of almost no length.
    if (closed && out.size() > 1 && out.front().distance(out.back()) <= slop) out.pop_back();
    return out;
}
}  // namespace

PhysicsBody* PhysicsBody::createBox(Size size, const PhysicsMaterial& material, Vec2 offset) {
    if (!finitePositive(size.width) || !finitePositive(size.height)) return nullptr;
    Shape s;
    s.kind = Shape::Kind::Polygon;
    s.points = boxCorners(size, offset);
    s.material = material;
    return createWithShapes({s}, true);
}

PhysicsBody* PhysicsBody::createEdgeBox(Size size, const PhysicsMaterial& material, float border, Vec2 offset) {
    if (!finitePositive(size.width) || !finitePositive(size.height)) return nullptr;
    return createEdgePolygon(boxCorners(size, offset), material, border);
}

PhysicsBody* PhysicsBody::createEdgePolygon(const std::vector<Vec2>& points, const PhysicsMaterial& material,
                                            float border) {
    // Three distinct points are needed after the near-duplicates are gone, so a triangle with two
    // corners in one place yields null.
    std::vector<Vec2> line = distinctPoints(points, true);
    if (line.size() < 3 || !finitePositive(border)) return nullptr;
    Shape s;
    s.kind = Shape::Kind::Edges;
    s.points = std::move(line);
    s.closed = true;
    s.radius = border / 2;
    s.material = material;
    return createWithShapes({s}, false);
}

PhysicsBody* PhysicsBody::createEdgeChain(const std::vector<Vec2>& points, const PhysicsMaterial& material,
                                          float border) {
    std::vector<Vec2> line = distinctPoints(points, false);
    if (line.size() < 2 || !finitePositive(border)) return nullptr;
    Shape s;
    s.kind = Shape::Kind::Edges;
    s.points = std::move(line);
    s.radius = border / 2;
    s.material = material;
    return createWithShapes({s}, false);
}

// --- the node's body and the scene's world --------------------------------

void Node::setPhysicsBody(PhysicsBody* body) { setAttachment(body); }

PhysicsBody* Node::getPhysicsBody() const { return static_cast<PhysicsBody*>(_attachment); }

Scene* Scene::createWithPhysics() {
    auto* s = new Scene();
    return finishCreate(s, s->initWithPhysics());
}

bool Scene::initWithPhysics() {
    if (!Scene::init()) return false;
    // An existing world is kept if this runs again, so bodies already in it are not orphaned.
    if (!_world) _world = new PhysicsWorld(this);
    // A timer rather than update(): subclasses override update() freely.
    schedule([this](float dt) {
        PhysicsWorld* world = getPhysicsWorld();
        if (world->isAutoStep()) world->step(dt);
    }, 0, "engine.physics");
    return true;
}

PhysicsWorld* Scene::getPhysicsWorld() const { return static_cast<PhysicsWorld*>(_world); }

// The owner's own body stays out: the owner is the frame in which positions are measured, so it
// cannot move within it.
void PhysicsBody::nodeEntered(Node* node) {
    Scene* scene = node->getScene();
    PhysicsWorld* world = scene ? scene->getPhysicsWorld() : nullptr;
    if (world && node != world->getOwner()) addToWorld(world);
}

void PhysicsBody::nodeExited() { removeFromWorld(); }

// Builds the Box2D body from the node's current transform and the stored shapes and velocities.
// Entering the same world twice does nothing, and entering another one leaves the old one first.
void PhysicsBody::addToWorld(PhysicsWorld* world) {
    if (_world == world) return;
    removeFromWorld();
    _world = world;
    world->_bodies.push_back(this);
    world->_atRest = false;

    AffineTransform parent = world->parentToWorld(_node->getParent());
    b2BodyDef def;
    def.position = toMetres(parent.apply(_node->getPosition()));
    // Node rotations add up clockwise and Box2D counts the other way: a node at 30 degrees under a
    // parent at 15 becomes -45 degrees, in radians.
    def.angle = -degreesToRadians(_node->getRotation() + clockwiseDegrees(parent));
    def.linearVelocity = toMetres(_velocity);
    def.angularVelocity = _angularVelocity;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    _body = world->_world->CreateBody(&def);

    for (const Shape& s : _shapes) {
        b2FixtureDef fd;
        fd.density = s.material.density;
        fd.restitution = s.material.restitution;
        fd.friction = s.material.friction;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
        switch (s.kind) {
        case Shape::Kind::Circle: {
            b2CircleShape circle;
            circle.m_radius = s.radius / PTM;
            circle.m_p = toMetres(s.offset);
            fd.shape = &circle;
            _body->CreateFixture(&fd);
            break;
        }
        case Shape::Kind::Polygon: {
            std::vector<b2Vec2> v;
            for (Vec2 p : s.points) v.push_back(toMetres(p));
            b2PolygonShape polygon;
            polygon.Set(v.data(), int32(v.size()));
            fd.shape = &polygon;
            _body->CreateFixture(&fd);
            break;
        }
        case Shape::Kind::Edges: {
            // Two-sided segments: Box2D's chains are one-sided, which would
            // make an outline solid from one side only.
            size_t n = s.points.size(), segments = s.closed ? n : n - 1;
            // The modulo joins the last point to the first. Four points give four segments when
            // closed and three when open, where the index never wraps.
            for (size_t i = 0; i < segments; ++i) {
                b2EdgeShape edge;
                edge.SetTwoSided(toMetres(s.points[i]), toMetres(s.points[(i + 1) % n]));
                edge.m_radius = s.radius / PTM;
                fd.shape = &edge;
                _body->CreateFixture(&fd);
            }
            break;
        }
        }
    }
    // The body starts out static, Box2D's default. Setting the type after the fixtures exist lets
    // Box2D work out the mass from all of them.
    applyType();
    // Records what Box2D was just given, so that the first syncFromNode does not take it for an
    // outside move.
    _syncedPosition = _node->getPosition();
    _syncedRotation = _node->getRotation();
    _syncedParentTransform = parent;
}

void PhysicsBody::removeFromWorld() {
    if (!_world) return;
    // Keep what the body was doing, should it enter a world again.
    _velocity = toPoints(_body->GetLinearVelocity());
    _angularVelocity = _body->GetAngularVelocity();
    // The velocities must be read before this call, which frees the Box2D body. _world is cleared
    // last because the lines between still need it.
    _world->_world->DestroyBody(_body);
    std::erase(_world->_bodies, this);
    _world->_atRest = false;
    _body = nullptr;
    _world = nullptr;
}

// Does nothing outside a world; the setters have stored their values by then, and addToWorld
// applies them on entry.
void PhysicsBody::applyType() {
    if (!_body) return;
    _world->_atRest = false;
    _body->SetType(_dynamic ? b2_dynamicBody : b2_staticBody);
    _body->SetGravityScale(_gravityEnabled ? 1.f : 0.f);
    _body->SetFixedRotation(!_rotationEnabled);
}

void PhysicsBody::setDynamic(bool dynamic) {
    _dynamic = dynamic;
    applyType();
}

void PhysicsBody::setGravityEnable(bool enable) {
    _gravityEnabled = enable;
    applyType();
}

void PhysicsBody::setRotationEnable(bool enable) {
    _rotationEnabled = enable;
    applyType();
}

// Outside a world the stored value waits for addToWorld, which passes it to the new Box2D body.
void PhysicsBody::setVelocity(Vec2 v) {
    _velocity = v;
    if (_body) _body->SetLinearVelocity(toMetres(v));
}

Vec2 PhysicsBody::getVelocity() const { return _body ? toPoints(_body->GetLinearVelocity()) : _velocity; }

void PhysicsBody::setAngularVelocity(float w) {
    _angularVelocity = w;
    if (_body) _body->SetAngularVelocity(w);
}

float PhysicsBody::getAngularVelocity() const { return _body ? _body->GetAngularVelocity() : _angularVelocity; }

// Has no effect outside a world and, unlike a velocity, is not remembered. The scale cancels out:
// 100 on a dynamic body of mass 2 adds 50 points per second.
void PhysicsBody::applyImpulse(Vec2 impulse) {
    if (_body) _body->ApplyLinearImpulseToCenter(toMetres(impulse), true);
}

float PhysicsBody::getMass() const { return _body ? _body->GetMass() : 0; }

Vec2 PhysicsBody::getPosition() const {
    if (_body) return toPoints(_body->GetPosition());
    if (!_node) return {};
    return _node->getParent() ? _node->getParent()->convertToWorldSpace(_node->getPosition()) : _node->getPosition();
}

// In a world the angle includes the parents' rotation; outside one it is just the node's own.
float PhysicsBody::getRotation() const {
    if (_body) return -radiansToDegrees(_body->GetAngle());
    return _node ? _node->getRotation() : 0;
}

// Box2D asks ShouldCollide when it creates a contact and keeps the answer. Refiltering makes it
// ask again, so a changed mask also affects pairs that already overlap.
void PhysicsBody::refilter() {
    if (!_body) return;
    _world->_atRest = false;
    for (b2Fixture* f = _body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

void PhysicsBody::setCategoryBitmask(uint32_t mask) {
    _category = mask;
    refilter();
}

void PhysicsBody::setContactTestBitmask(uint32_t mask) {
    _contactTest = mask;
    refilter();
}

void PhysicsBody::setCollisionBitmask(uint32_t mask) {
    _collision = mask;
    refilter();
}

// Carries moves made outside the simulation into Box2D. A moved parent counts too, so its
// children's bodies travel with it. An untouched node returns early, leaving the body's motion
// entirely to the solver.
void PhysicsBody::syncFromNode() {
    AffineTransform parent = _world->parentToWorld(_node->getParent());
    const AffineTransform& was = _syncedParentTransform;
    bool parentMoved = parent.a != was.a || parent.b != was.b || parent.c != was.c || parent.d != was.d ||
                       parent.tx != was.tx || parent.ty != was.ty;
    if (!parentMoved && _node->getPosition() == _syncedPosition && _node->getRotation() == _syncedRotation) return;
    float angle = -degreesToRadians(_node->getRotation() + clockwiseDegrees(parent));
    _body->SetTransform(toMetres(parent.apply(_node->getPosition())), angle);
    // SetTransform does not wake a sleeping body, which would otherwise hang where it was put.
    _body->SetAwake(true);
    _world->_atRest = false;
    _syncedPosition = _node->getPosition();
    _syncedRotation = _node->getRotation();
    _syncedParentTransform = parent;
}

void PhysicsBody::syncToNode() {
    if (_body->GetType() == b2_staticBody) return;
    // The parent transform from the last sync is the one the body was placed with, so undoing it
    // gives the matching local position.
    const AffineTransform& parent = _syncedParentTransform;
    Vec2 local = parent.inverse().apply(toPoints(_body->GetPosition()));
    float rotation = -radiansToDegrees(_body->GetAngle()) - clockwiseDegrees(parent);
    _node->setPosition(local);
    _node->setRotation(rotation);
    // Read back from the node rather than taken from the values above, since setPosition is
    // virtual and may store something else. The next syncFromNode then sees only later changes.
    _syncedPosition = _node->getPosition();
    _syncedRotation = _node->getRotation();
}

// --- world -------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Node* owner)
    : _owner(owner), _world(std::make_unique<b2World>(b2Vec2(0, 0))), _listener(std::make_unique<Listener>()) {
    _listener->world = this;
    _world->SetContactFilter(_listener.get());
    _world->SetContactListener(_listener.get());
}

PhysicsWorld::~PhysicsWorld() {
    // removeFromWorld erases from _bodies, so the walk needs a copy. It must happen while the
    // Box2D world still exists.
    std::vector<PhysicsBody*> bodies = _bodies;
    for (PhysicsBody* b : bodies) b->removeFromWorld();
    _pending.clear();
}

void PhysicsWorld::setGravity(Vec2 gravity) {
    _gravity = gravity;
    _world->SetGravity(toMetres(gravity));
}

// Gives a transform relative to the owner, so the owner's own position, scale and rotation cancel
// out and moving the whole scene does not disturb the bodies.
AffineTransform PhysicsWorld::parentToWorld(const Node* parent) const {
    if (!parent || parent == _owner) return {};
    return _owner->getWorldToNodeTransform().concat(parent->getNodeToWorldTransform());
}

// Cuts frame time into fixed steps and carries the rest over: a frame of 2.5 STEP runs two steps
// and leaves half a one. The negated test also turns away NaN, which would spoil the accumulator
// for good.
void PhysicsWorld::step(double dt) {
    if (!(dt > 0)) return;
    _accumulator += dt;
    int steps = 0;
    while (_accumulator >= STEP - TIME_EPSILON) {
        _accumulator -= STEP;
        // After MAX_STEPS_PER_FRAME steps the remaining backlog is dropped. The simulation then
        // falls behind real time, but a slow frame cannot make the next ones slower still.
        if (steps++ == MAX_STEPS_PER_FRAME) {
            _accumulator = 0;
            break;
        }
        stepOnce();
    }
    // The tolerance in the loop can start a step slightly early and leave a tiny negative
    // remainder.
    if (_accumulator < 0) _accumulator = 0;
}

void PhysicsWorld::stepOnce() {
    // Bodies may leave the world while we walk it (a node's setPosition is
    // virtual); the references keep the walk safe.
    std::vector<RefPtr<PhysicsBody>> bodies(_bodies.begin(), _bodies.end());
    for (auto& b : bodies)
        if (b->_world == this) b->syncFromNode();
    // Tested after the sync, because a node moved by hand clears the flag there.
    if (_atRest) return;
    _world->Step(float(STEP), VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    for (auto& b : bodies)
        if (b->_world == this) b->syncToNode();
    // With only static bodies nothing can move by itself. This is set before contacts are
    // delivered, so a callback that adds or changes a body can clear it again.
    _atRest = std::none_of(_bodies.begin(), _bodies.end(),
                           [](const PhysicsBody* b) { return b->_body->GetType() != b2_staticBody; });
    deliverContacts();
}

// Takes the queue over first, so entries recorded while callbacks run do not disturb this walk.
void PhysicsWorld::deliverContacts() {
    std::vector<PendingContact> pending;
    pending.swap(_pending);
    for (const PendingContact& c : pending) {
        // Checked again before each body's callback, since an earlier one may have taken either
        // body out of the world.
        auto alive = [&] { return c.a->_world == this && c.b->_world == this; };
        if (!alive()) continue;
        // Callbacks may remove either node; they stay valid until all have run.
        RefPtr<Node> nodeA(c.a->getNode()), nodeB(c.b->getNode());
        PhysicsContact contact{c.a.get(), c.b.get(), nodeA.get(), nodeB.get()};
        if (_onContactBegin) _onContactBegin(contact);
        if (alive() && c.a->_onContactBegin) {
            // Called through a copy, so a callback that replaces or clears itself does not destroy
            // the function being run.
            PhysicsContactCallback callback = c.a->_onContactBegin;
            callback(contact);
        }
        if (alive() && c.b->_onContactBegin) {
            PhysicsContactCallback callback = c.b->_onContactBegin;
            // The pair is swapped so that each body's callback finds its own body first.
            callback({c.b.get(), c.a.get(), nodeB.get(), nodeA.get()});
        }
    }
}

}  // namespace engine
