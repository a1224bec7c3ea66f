/*
 * Checks the physics world by letting bodies fall, slide and touch in a real scene and comparing
 * where their nodes end up with worked-out numbers. A body comes into the world through its node:
 * it is set on the node, and adding the node to the running scene brings it in. Time then passes
 * through the shared Scheduler, which run() drives frame by frame; one test steps the world by
 * hand instead. Scheduler and autorelease pool outlive a test, so teardown clears both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/node.h"
#include "engine/physics/physics.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"

using namespace engine;

namespace {

constexpr double FRAME = 1.0 / 60.0;
const PhysicsMaterial DEAD{1, 0, 0.5f};  // no bounce, so bodies come to rest

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        _scene = Scene::createWithPhysics();
        _scene->onEnter();
        world()->setGravity({0, -500});
    }
    // Also called in the middle of a test by simulate(), so it must leave nothing behind that the
    // next SetUp() would meet.
    void TearDown() override {
        _scene->onExit();
        _scene->cleanup();
        _scene.reset();
        // The scheduler frees unscheduled timers lazily, at its next update.
        Scheduler::getInstance().unscheduleAll();
        AutoreleasePool::getInstance().drain();
    }
    PhysicsWorld* world() const { return _scene->getPhysicsWorld(); }

    // The body is set before the node joins its parent, so it enters the world as the node goes on
    // stage. The position is in the parent's space, not the scene's.
    Node* addBody(PhysicsBody* body, Vec2 position, Node* parent = nullptr) {
        Node* node = Node::create();
        node->setPosition(position);
        node->setPhysicsBody(body);
        (parent ? parent : _scene.get())->addChild(node);
        return node;
    }
    Node* addBall(Vec2 position, const PhysicsMaterial& material = DEAD) {
        return addBody(PhysicsBody::createCircle(10, material), position);
    }
    // A floor line from x = 0 to 480 at height y.
    Node* addFloor(float y) {
        // The ends are relative to the node, so its position alone sets the height. The border of
        // 2 reaches 1 above the line: on a floor at 200 a ball of radius 10 rests at about 211.
        return addBody(PhysicsBody::createEdgeChain({{0, 0}, {480, 0}}, DEAD, 2), {0, y});
    }
    // Runs frames through the scheduler, as the director does.
    void run(double seconds) {
        // Rounded, since the division may come out just under a whole number and a plain cast
        // would then lose a frame.
        for (int i = 0, n = int(std::lround(seconds / FRAME)); i < n; ++i) Scheduler::getInstance().update(FRAME);
    }

    RefPtr<Scene> _scene;
};

TEST_F(PhysicsTest, BallFallsUnderGravityAndLandsInAnEdgeBox) {
    addBody(PhysicsBody::createEdgeBox({480, 800}, DEAD, 3), {240, 400});
    Node* ball = addBall({240, 400});
    // Thirty frames are sixty steps. The ball falls about 63.54 points, where the continuous
    // formula gives 62.5, so the check below also catches a changed step length.
    run(0.5);
    // Semi-implicit Euler over 60 steps of 1/120 s: 500 * 60 * 61 / 2 / 120^2 points.
    EXPECT_NEAR(ball->getPositionY(), 400 - 500.0 * 60 * 61 / 2 / (120.0 * 120.0), 0.01);
    EXPECT_NEAR(ball->getPhysicsBody()->getVelocity().y, -250, 0.01);
    run(2.5);
    // At rest on the bottom line: radius plus half the border above y = 0,
    // less Box2D's resting overlap (0.16 points).
    EXPECT_NEAR(ball->getPositionY(), 10 + 1.5, 0.25);
    EXPECT_NEAR(ball->getPositionX(), 240, 1e-3);
    EXPECT_NEAR(ball->getPhysicsBody()->getVelocity().y, 0, 1);
}

TEST_F(PhysicsTest, WholeStepsFromTheFrameTime) {
    world()->setGravity({0, 0});
    Node* ball = addBall({100, 100});
    // 120 points a second is one point per step of 1/120 s, so the position counts the steps run.
    ball->getPhysicsBody()->setVelocity({120, 0});
    world()->setAutoStep(false);
    world()->step(1.0 / 240);
    EXPECT_EQ(ball->getPositionX(), 100) << "half a step waits";
    world()->step(1.0 / 240);
    EXPECT_NEAR(ball->getPositionX(), 101, 1e-4);
    world()->step(FRAME);
    EXPECT_NEAR(ball->getPositionX(), 103, 1e-4);
    // A stall runs a bounded number of steps and drops the rest.
    world()->step(10);
    EXPECT_NEAR(ball->getPositionX(), 103 + PhysicsWorld::MAX_STEPS_PER_FRAME, 1e-3);
}

TEST_F(PhysicsTest, SameInputsGiveTheSameMotion) {
    // SetUp() has already run when the test starts, so each run first tears the old scene down and
    // then builds a new one. The last scene is left to the normal TearDown().
    auto simulate = [this] {
        TearDown();
        SetUp();
        addBody(PhysicsBody::createEdgeBox({480, 800}, {1, 1, 0}, 3), {240, 400});
        Node* a = addBall({200, 600}, {1.5f, 0.8f, 0.6f});
        Node* b = addBall({215, 500}, {1.5f, 0.8f, 0.6f});
        a->getPhysicsBody()->setVelocity({-73, 210});
        a->getPhysicsBody()->setAngularVelocity(3);
        run(5);
        std::vector<float> pose{a->getPositionX(), a->getPositionY(), a->getRotation(), b->getPositionX(),
                                b->getPositionY()};
        return pose;
    };
    std::vector<float> first = simulate();
    EXPECT_EQ(simulate(), first);
}

// Steps of a world where nothing can move are skipped; whatever can move
// again wakes it: a body made dynamic, a body added.
TEST_F(PhysicsTest, AWorldOfStaticBodiesWakesForWhatCanMove) {
    Node* floor = addFloor(100);
    Node* held = addBall({240, 400});
    held->getPhysicsBody()->setDynamic(false);
    run(1);
    EXPECT_EQ(held->getPositionY(), 400);
    // Moved while steps are being skipped: the move must still reach the floor's body, or the ball
    // would later land near 111 instead of 211.
    floor->setPosition(0, 200);
    run(1);
    held->getPhysicsBody()->setDynamic(true);
    run(3);
    EXPECT_NEAR(held->getPositionY(), 200 + 10 + 1, 0.25) << "made dynamic, it lands where the floor was moved";
    held->getPhysicsBody()->setDynamic(false);
    run(1);
    Node* ball = addBall({100, 400});
    run(3);
    EXPECT_NEAR(ball->getPositionY(), 200 + 10 + 1, 0.25) << "a body added falls";
}

TEST_F(PhysicsTest, TheNodeFollowsItsBodyAndCarriesIt) {
    world()->setGravity({0, 0});
    Node* layer = Node::create();
    layer->setPosition(100, 0);
    _scene->addChild(layer);
    Node* ball = addBody(PhysicsBody::createCircle(10, DEAD), {0, 400}, layer);
    PhysicsBody* body = ball->getPhysicsBody();
    EXPECT_EQ(body->getWorld(), world());
    EXPECT_NEAR(body->getPosition().x, 100, 1e-4) << "bodies live in the scene's space";

    body->setVelocity({60, 0});
    body->setAngularVelocity(float(M_PI));
    run(1);
    EXPECT_NEAR(ball->getPositionX(), 60, 0.01);
    EXPECT_NEAR(ball->getRotation(), -180, 1e-2) << "counter-clockwise spin, clockwise node rotation";

    // The game moves the node, then its parent: the body goes along.
    ball->setPosition(0, 200);
    ball->setRotation(0);
    // Placing the node keeps the body's velocity: one frame at 60 points a second adds the 1 in
    // 100 + 1.
    run(FRAME);
    EXPECT_NEAR(body->getPosition().x, 100 + 1, 1e-3);
    EXPECT_NEAR(body->getPosition().y, 200, 1e-3);
    layer->setPosition(150, 0);
    // The parent's move carries the body 50 points along, while the ball's local x only goes from
    // 1 to 2 by its own speed.
    run(FRAME);
    EXPECT_NEAR(body->getPosition().x, 150 + 2, 1e-3);
    EXPECT_NEAR(ball->getPositionX(), 2, 1e-3);

    // Off stage, off the world; back on stage, it goes on as it was.
    RefPtr<Node> keep(ball);
    ball->removeFromParentAndCleanup(false);
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_TRUE(world()->getBodies().empty());
    layer->addChild(ball);
    EXPECT_NEAR(body->getVelocity().x, 60, 1e-3);
}

TEST_F(PhysicsTest, MasksDecideCollisionAndReports) {
    struct Masks { uint32_t category, collision, contactTest; };
    const Masks DEFAULT{PhysicsBody::ALL_BITS, PhysicsBody::ALL_BITS, 0};
    struct Case { const char* what; Masks ball, floor; bool collides, reports; };
    // Both sides must agree, for collision and for reports alike: each body's category must share
    // a bit with the other's mask. In "one side tests" the ball's contact mask meets the floor's
    // category, but the floor's contact mask is 0, so nothing is reported. Reports do not need a
    // collision: a ball that falls through can still be reported.
    const Case cases[] = {
        {"defaults", DEFAULT, DEFAULT, true, false},
        {"all on one bit", {1, 1, 1}, {1, 1, 1}, true, true},
        {"one side tests", {1, 1, 1}, DEFAULT, true, false},
        {"ball ignores the floor", {1, 2, 1}, {1, 1, 1}, false, true},
        {"floor ignores the ball", {2, 1, 1}, {1, 1, 2}, false, true},
        {"nothing shared", {1, 1, 1}, {2, 2, 2}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* floor = addFloor(100);
        Node* ball = addBall({240, 150});
        int reports = 0;
        world()->setContactBeginCallback([&](const PhysicsContact& contact) {
            ++reports;
            EXPECT_TRUE((contact.nodeA == ball && contact.nodeB == floor) ||
                        (contact.nodeA == floor && contact.nodeB == ball));
        });
        for (auto [node, m] : {std::pair{ball, c.ball}, std::pair{floor, c.floor}}) {
            node->getPhysicsBody()->setCategoryBitmask(m.category);
            node->getPhysicsBody()->setCollisionBitmask(m.collision);
            node->getPhysicsBody()->setContactTestBitmask(m.contactTest);
        }
        // Unstopped, the ball would fall about 250 points in this second, far below the floor;
        // stopped, it rests near 111. Comparing with 100 tells the two apart.
        run(1);
        EXPECT_EQ(ball->getPositionY() > 100, c.collides) << ball->getPositionY();
        EXPECT_EQ(reports > 0, c.reports);
        // The callback refers to this round's locals, so it is taken off before they go out of
        // scope.
        world()->setContactBeginCallback(nullptr);
        _scene->removeAllChildren();
    }
}

TEST_F(PhysicsTest, RemovingNodesInContactCallbacksIsSafe) {
    // Two floors at one height: the ball begins two contacts in one step.
    std::vector<Node*> floors{addFloor(100), addFloor(100)};
    Node* ball = addBall({240, 130});
    Node* other = addBall({100, 130});
    for (Node* n : {floors[0], floors[1], ball, other}) n->getPhysicsBody()->setContactTestBitmask(1);
    std::vector<Node*> seen;
    world()->setContactBeginCallback([&](const PhysicsContact& contact) {
        Node* falling = contact.nodeA == floors[0] || contact.nodeA == floors[1] ? contact.nodeB : contact.nodeA;
        seen.push_back(falling);
        falling->removeFromParent();
        // Still usable for the rest of the callback.
        EXPECT_EQ(falling->getParent(), nullptr);
    });
    int floorReports = 0;
    // This callback would hear of the same contacts after the world's one, whose removal of the
    // ball must cancel them.
    floors[0]->getPhysicsBody()->setContactBeginCallback([&](const PhysicsContact& contact) {
        ++floorReports;
        EXPECT_EQ(contact.nodeA, floors[0]);
    });
    run(1);
    // Each ball is reported once: its second contact is dropped with its body.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(floorReports, 0) << "the world's callback removed the ball first";
    EXPECT_EQ(_scene->getChildrenCount(), 2u);
    EXPECT_EQ(world()->getBodies().size(), 2u);
}

TEST_F(PhysicsTest, FactoriesRefuseShapesBox2DCannotTake) {
    EXPECT_EQ(PhysicsBody::createCircle(0), nullptr);
    EXPECT_EQ(PhysicsBody::createCircle(-1), nullptr);
    // Ordered comparisons with NaN are false, so a bare test for a radius of 0 or less would let
    // it through.
    EXPECT_EQ(PhysicsBody::createCircle(NAN), nullptr);
    EXPECT_EQ(PhysicsBody::createBox({0, 10}), nullptr);
    EXPECT_EQ(PhysicsBody::createEdgeBox({10, 10}, PhysicsMaterial::DEFAULT, 0), nullptr);
    EXPECT_EQ(PhysicsBody::createEdgePolygon({{0, 0}, {10, 0}}), nullptr);
    // The third point lies 0.001 from the second and the last repeats the first, so only two
    // distinct points remain, too few for a polygon.
    EXPECT_EQ(PhysicsBody::createEdgePolygon({{0, 0}, {10, 0}, {10, 0.001f}, {0, 0}}), nullptr)
        << "points closer than Box2D's slop are one point";
    EXPECT_EQ(PhysicsBody::createEdgeChain({{5, 5}}), nullptr);
    EXPECT_EQ(PhysicsBody::createEdgeChain({{0, 0}, {NAN, 1}}), nullptr);
    PhysicsBody* divider = PhysicsBody::createEdgePolygon({{-6, 0}, {-6, 53}, {6, 50}, {6, 0}}, {1.5f, 0.8f, 0.6f});
    ASSERT_NE(divider, nullptr);
    EXPECT_FALSE(divider->isDynamic());
    EXPECT_TRUE(PhysicsBody::createCircle(5)->isDynamic());
}

}  // namespace
