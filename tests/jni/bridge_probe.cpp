// The native half of the bridge test: org.tidepool.test.BridgeProbe's
// methods, linked into one library with the game's bridge.
#include <jni.h>

#include <string>
#include <thread>

#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "app/app_delegate.h"
#include "shell/game_func.h"
#include "shell/jni_bridge.h"
#include "shell/main_thread_queue.h"
#include "shell/notice_helper.h"
#include "shell/sdk_func.h"

namespace {

// Raised by the listener that becomeMainThread adds and read by getShareEventCount. It is a plain
// int without a lock, so both belong on the same thread.
int s_shareEvents = 0;

const char* text(bool b) { return b ? "true" : "false"; }

}  // namespace

extern "C" {

// Comes before the other probes: it fixes which thread counts as the main one, so that work posted
// from elsewhere waits for drainMainThread. Call it once, since each call registers a further
// listener on the same counter.
JNIEXPORT void JNICALL Java_org_tidepool_test_BridgeProbe_becomeMainThread(JNIEnv*, jclass) {
    MainThreadQueue::getInstance().setMainThread();
    engine::EventDispatcher::getInstance().addCustomEventListener(GameFunc::EVENT_SHARE_CALL,
                                                                  [](engine::EventCustom*) { ++s_shareEvents; });
}

// Runs the outgoing calls in a fixed order and packs the answers into one line, "voice=...
// more=... exit=...", so that the Java side can check them with a single comparison.
JNIEXPORT jstring JNICALL Java_org_tidepool_test_BridgeProbe_makeNativeCalls(JNIEnv* env, jclass) {
    SDKFunc::moreGame();
    SDKFunc::aboutGame();
    SDKFunc::exitGame();
    SDKFunc::logInfo();
    SDKFunc::showMyProgress();
    SDKFunc::disMyProgress();
    bool voice = SDKFunc::IsOpenVoice();
    bool more = SDKFunc::IsShowMoreGame();
    bool exit = SDKFunc::IsShowSysExitGame();
    bool about = SDKFunc::IsShowSysAboutGame();
    // A two-byte and a four-byte sequence, then malformed ones: a stray
    // byte, an overlong form, a surrogate and a cut sequence at the end.
    SDKFunc::LogBySelf("tag", "\xc3\xa9\xf0\x9f\x98\x80" "\xff" "\xc0\xaf" "\xed\xa0\x80" "\xe2\x82");
    AppDelegate::gameState(1);
    NoticeHelper::getInstance()->setHelperState(true);
    NoticeHelper::getInstance()->setHelperSecondToFull(1630);
    NoticeHelper::purge();
    // has_value separates "no answer" from an answer of false, so a failed lookup shows up as
    // missing-class=false.
    bool missingClass = JniBridge::callStaticBooleanMethod("org/tidepool/cpp/Missing", "isThere", "()Z").has_value();
    int report = SDKFunc::umengAction(8111, 3);

    std::string answers = std::string("voice=") + text(voice) + " more=" + text(more) + " exit=" + text(exit) +
                          " about=" + text(about) + " missing-class=" + text(missingClass) +
                          " report=" + std::to_string(report);
    return env->NewStringUTF(answers.c_str());
}

// Java has to call this from the thread that called becomeMainThread, because drain is for the
// main thread only.
JNIEXPORT void JNICALL Java_org_tidepool_test_BridgeProbe_drainMainThread(JNIEnv*, jclass) {
    MainThreadQueue::getInstance().drain();
}

JNIEXPORT jint JNICALL Java_org_tidepool_test_BridgeProbe_getShareEventCount(JNIEnv*, jclass) {
    return s_shareEvents;
}

// Repeats some calls from a thread the Java VM did not start. The join holds the caller until they
// are done, so their effects can be checked as soon as this returns.
JNIEXPORT void JNICALL Java_org_tidepool_test_BridgeProbe_makeCallsFromNativeThread(JNIEnv*, jclass) {
    std::thread native([] {
        SDKFunc::moreGame();
        NoticeHelper::getInstance()->setHelperSecondToFull(300);
        NoticeHelper::purge();
        // JNI requires an attached native thread to detach before it ends, so this stays the last
        // call of the thread.
        JniBridge::detachCurrentThread();
    });
    native.join();
}

JNIEXPORT jboolean JNICALL Java_org_tidepool_test_BridgeProbe_isEngineEnded(JNIEnv*, jclass) {
    return engine::Director::getInstance().isEnded() ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
