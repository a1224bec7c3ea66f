#pragma once
// Empties the engine's singletons between tests: the running scene, every
// action, timer and listener, and the autorelease pool.
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/core/ref.h"
#include "engine/core/scheduler.h"

namespace test_support {

inline void resetEngineState() {
    engine::Director::getInstance().reset();
    engine::ActionManager::getInstance().removeAllActions();
    engine::Scheduler::getInstance().unscheduleAll();
    engine::EventDispatcher::getInstance().removeAllEventListeners();
    engine::AutoreleasePool::getInstance().drain();
}

}  // namespace test_support
