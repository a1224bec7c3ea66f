#pragma once
// Work handed to the game's main thread by other threads (the Java side may
// call the native callbacks from any of its threads).
//
// The engine is single-threaded: everything that touches the scene graph,
// the dispatcher or the director must run on the main thread, so a callback
// arriving elsewhere queues its work here and the main thread runs it during its
// next frame, in arrival order.
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class MainThreadQueue {
public:
    static MainThreadQueue& getInstance();

    // The calling thread becomes the main thread (the application object
    // calls it at launch; until then it is the thread that first asked for
    // the queue).
    void setMainThread();
    bool isMainThread() const;
    // Runs `task` at once on the main thread; from any other thread queues it.
    void post(std::function<void()> task);
    // Runs what was queued, in order. Main thread only.
    void drain();
    // Runs drain once a frame through the engine's scheduler.
    void scheduleDrain();
    void unscheduleDrain();

private:
    MainThreadQueue();
    mutable std::mutex _mutex;
    std::thread::id _mainThread;
    std::vector<std::function<void()>> _tasks;
};
