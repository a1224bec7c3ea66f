/*
 * Lets other threads hand work to the main thread. A post from the main thread runs at once and
 * never enters the queue; one from elsewhere is appended under the mutex and waits for drain,
 * which the engine's scheduler calls after scheduleDrain. The same mutex guards the stored thread
 * id.
 */
#include "shell/main_thread_queue.h"

#include "engine/core/scheduler.h"

namespace {
constexpr const char* DRAIN_KEY = "MainThreadQueue::drain";
}

MainThreadQueue& MainThreadQueue::getInstance() {
    static MainThreadQueue queue;
    return queue;
}

MainThreadQueue::MainThreadQueue() : _mainThread(std::this_thread::get_id()) {}

void MainThreadQueue::setMainThread() {
    std::lock_guard lock(_mutex);
    _mainThread = std::this_thread::get_id();
}

bool MainThreadQueue::isMainThread() const {
    std::lock_guard lock(_mutex);
    return std::this_thread::get_id() == _mainThread;
}

void MainThreadQueue::post(std::function<void()> task) {
    // Asked before the lock below is taken: isMainThread locks the same mutex, which is not
    // recursive.
    if (isMainThread()) {
        task();
        return;
    }
    std::lock_guard lock(_mutex);
    _tasks.push_back(std::move(task));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(_mutex);
        // The swap leaves _tasks empty, so work queued while these tasks run waits for the next
        // drain.
        std::swap(tasks, _tasks);
    }
    // Run outside the lock: a task may post more work (it runs at once, being
    // on the main thread) or take long.
    for (auto& task : tasks) task();
}

void MainThreadQueue::scheduleDrain() {
    engine::Scheduler::getInstance().schedule([this](float) { drain(); }, this, 0, engine::REPEAT_FOREVER, 0,
                                              false, DRAIN_KEY);
}

void MainThreadQueue::unscheduleDrain() { engine::Scheduler::getInstance().unschedule(DRAIN_KEY, this); }
