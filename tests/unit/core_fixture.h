#pragma once
// A running scene and a frame clock for the engine core's tests, with every
// singleton of the core emptied between tests.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/unit/engine_reset.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"

namespace core_test {

// A node that says when it is destroyed.
class Probe : public engine::Node {
public:
    static Probe* create(bool* destroyed) {
        auto* p = new Probe();
        p->_destroyed = destroyed;
        return engine::finishCreate(p, p->init());
    }
    ~Probe() override {
        if (_destroyed) *_destroyed = true;
    }

private:
    bool* _destroyed = nullptr;
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetCore();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        frame(0);
        frames = 0;
        now = 0;
    }
    void TearDown() override { resetCore(); }

    static void resetCore() {
        test_support::resetEngineState();
    }

    // One frame of dt seconds.
    void frame(double dt) {
        ++frames;
        now += dt;
        engine::Director::getInstance().mainLoop(dt);
    }
    // Frames of dt until `seconds` more have passed (the last one may end past it).
    void runFor(double seconds, double dt) {
        double end = now + seconds;
        while (now + engine::TIME_EPSILON < end) frame(dt);
    }

    engine::Node* addNode(engine::Node* parent = nullptr) {
        engine::Node* n = engine::Node::create();
        (parent ? parent : scene)->addChild(n);
        return n;
    }

    engine::Scene* scene = nullptr;
    int frames = 0;
    double now = 0;
};

// The first frame (counted from 1) whose end reaches `seconds` with frames
// of length dt.
inline int firstFrameReaching(double seconds, double dt) {
    return int(std::ceil(seconds / dt - 1e-6));
}

}  // namespace core_test
