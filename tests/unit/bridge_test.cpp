/*
 * Checks the shell's bridge in a process without Java: calls answer fixed defaults, and a share
 * call made on another thread waits in the queue until the main thread drains it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/dispatcher.h"
#include "shell/game_func.h"
#include "shell/jni_bridge.h"
#include "shell/main_thread_queue.h"
#include "shell/sdk_func.h"

namespace {

// The desktop game has no Java side: every call answers its default.
TEST(Bridge, WithoutAJavaSideEveryCallAnswersItsDefault) {
    ASSERT_FALSE(JniBridge::hasJavaVM());
    EXPECT_TRUE(SDKFunc::IsOpenVoice());
    EXPECT_FALSE(SDKFunc::IsShowMoreGame());
    EXPECT_FALSE(SDKFunc::IsShowSysExitGame());
    EXPECT_FALSE(SDKFunc::IsShowSysAboutGame());
    EXPECT_EQ(SDKFunc::umengAction(8111, 1), -2);
    EXPECT_FALSE(JniBridge::callStaticVoidMethod("org/tidepool/cpp/SDKFunc", "moreGame", "()V"));
    // These return nothing, so the check is that they come back at all.
    SDKFunc::LogBySelf("tag", "text");
    SDKFunc::gameState(1);
}

TEST(Bridge, AShareFromAnotherThreadIsDispatchedOnTheMainThread) {
    MainThreadQueue& queue = MainThreadQueue::getInstance();
    // The queue has to know this thread as the main one before it can tell the other thread's call
    // apart.
    queue.setMainThread();
    std::vector<std::thread::id> dispatchedOn;
    auto* listener = engine::EventDispatcher::getInstance().addCustomEventListener(
        GameFunc::EVENT_SHARE_CALL, [&](engine::EventCustom*) { dispatchedOn.push_back(std::this_thread::get_id()); });

    // Joining first means the call has finished, so an empty list shows queueing and not a race.
    std::thread([] { GameFunc::shareCall(); }).join();
    EXPECT_TRUE(dispatchedOn.empty()) << "queued until the main thread drains";
    queue.drain();
    GameFunc::shareCall();
    ASSERT_EQ(dispatchedOn.size(), 2u);
    EXPECT_EQ(dispatchedOn[0], std::this_thread::get_id());
    EXPECT_EQ(dispatchedOn[1], std::this_thread::get_id());
    // The listener refers to a local list and must go before that does.
    engine::EventDispatcher::getInstance().removeEventListener(listener);
    engine::AutoreleasePool::getInstance().drain();
}

}  // namespace
