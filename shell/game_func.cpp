#include "shell/game_func.h"

#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "shell/jni_bridge.h"
#include "shell/main_thread_queue.h"

#if TIDEPOOL_HAVE_JNI
#include <jni.h>
#endif

void GameFunc::shareCall() {
    MainThreadQueue::getInstance().post(
        [] { engine::EventDispatcher::getInstance().dispatchCustomEvent(EVENT_SHARE_CALL); });
}

void GameFunc::exitApp() {
    // Only a flag, but the director is not thread-safe: set it where it is read.
    MainThreadQueue::getInstance().post([] { engine::Director::getInstance().end(); });
}

#if TIDEPOOL_HAVE_JNI
// The Java side may declare these static or not: the second parameter is the
// class or the instance, and nothing here reads it.
extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JniBridge::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) { JniBridge::setJavaVM(nullptr); }

JNIEXPORT void JNICALL Java_org_tidepool_sys_GameFunc_shareCall(JNIEnv*, jobject) { GameFunc::shareCall(); }

JNIEXPORT void JNICALL Java_org_tidepool_sys_GameFunc_exitApp(JNIEnv*, jobject) { GameFunc::exitApp(); }

// Account callbacks: the game keeps no account, so nothing is stored.
JNIEXPORT void JNICALL Java_org_tidepool_sys_GameFunc_WXOpenIdAndCode(JNIEnv* env, jobject, jstring text) {
    if (!text) return;
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (chars) env->ReleaseStringUTFChars(text, chars);
}

JNIEXPORT void JNICALL Java_org_tidepool_sys_GameFunc_WXLoginError(JNIEnv*, jobject) {}

JNIEXPORT void JNICALL Java_org_tidepool_sys_GameFunc_WXLoginCancel(JNIEnv*, jobject) {}

JNIEXPORT void JNICALL Java_org_tidepool_sys_GameFunc_WXLoginComplete(JNIEnv*, jobject) {}

JNIEXPORT void JNICALL Java_org_tidepool_sys_GameFunc_WXUsename(JNIEnv*, jobject) {}

JNIEXPORT void JNICALL Java_org_tidepool_sys_GameFunc_WXId(JNIEnv*, jobject) {}

}  // extern "C"
#endif
