#pragma once
// Empties the engine's singletons between tests: the running scene, every
// action, timer and listener, and the autorelease pool.
#include "engine/action.h"
#include "engine/director.h"
#include "engine/dispatcher.h"
#include "engine/ref.h"
#include "engine/scheduler.h"

namespace test_support {

inline void resetEngineState() {
    engine::Director::getInstance().reset();
    engine::ActionManager::getInstance().removeAllActions();
    engine::Scheduler::getInstance().unscheduleAll();
    engine::EventDispatcher::getInstance().removeAllEventListeners();
    engine::AutoreleasePool::getInstance().drain();
}

}  // namespace test_support
