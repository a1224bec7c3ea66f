/*
 * Passes the notification's two settings to static Java methods through JniBridge, from one shared
 * object made on first use. The calls' results are dropped, so without a Java side only the log
 * line remains.
 */
#include "shell/notice_helper.h"

#include "engine/core/log.h"
#include "shell/jni_bridge.h"

namespace {
constexpr const char* NOTICE_CLASS = java_class::NOTICE;
NoticeHelper* s_instance = nullptr;
}  // namespace

NoticeHelper* NoticeHelper::getInstance() {
    if (!s_instance) s_instance = new NoticeHelper();
    return s_instance;
}

void NoticeHelper::purge() {
    if (!s_instance) return;
    s_instance->release();
    s_instance = nullptr;
}

void NoticeHelper::setHelperState(bool background) {
    engine::log("NoticeHelper::setHelperState %s", background ? "true" : "false");
    JniBridge::callStaticVoidMethod(NOTICE_CLASS, "setState", "(Z)V", {background});
}

void NoticeHelper::setHelperSecondToFull(int seconds) {
    engine::log("NoticeHelper::setHelperSecondToFull %d", seconds);
    JniBridge::callStaticVoidMethod(NOTICE_CLASS, "setSecond", "(I)V", {seconds});
}
