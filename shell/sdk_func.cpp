/*
 * Turns each game-side call into a JniBridge call with a fixed class, method name and signature.
 * Calls without an answer ignore whether they succeeded; questions go through askOrDefault, which
 * supplies the default. No state is kept here, so a question is put to Java again each time.
 */
#include "shell/sdk_func.h"

#include "shell/jni_bridge.h"

namespace {

constexpr const char* SDK_CLASS = java_class::SDK;
constexpr const char* EXPAND_CLASS = java_class::EXPAND;
constexpr const char* ACTIVITY_CLASS = java_class::ACTIVITY;
// JNI signatures: no parameters, then V for void or Z for boolean. The lookup matches them
// exactly, so a change to the Java method's types must be made here too.
constexpr const char* NO_ARGS_VOID = "()V";
constexpr const char* NO_ARGS_BOOLEAN = "()Z";
constexpr int USAGE_REPORT_ANSWER = -2;

void callSdk(const char* method) { JniBridge::callStaticVoidMethod(SDK_CLASS, method, NO_ARGS_VOID); }

bool askOrDefault(const char* classPath, const char* method, bool fallback) {
    // The fallback replaces only a missing answer. A false from Java is an answer, so IsOpenVoice
    // can return false although its default is true.
    return JniBridge::callStaticBooleanMethod(classPath, method, NO_ARGS_BOOLEAN).value_or(fallback);
}

}  // namespace

void SDKFunc::moreGame() { callSdk("moreGame"); }

void SDKFunc::aboutGame() { callSdk("aboutGame"); }

void SDKFunc::exitGame() { callSdk("exitGame"); }

void SDKFunc::logInfo() { callSdk("logInfo"); }

void SDKFunc::showMyProgress() { callSdk("showMyProgress"); }

void SDKFunc::disMyProgress() { callSdk("disMyProgress"); }

bool SDKFunc::IsOpenVoice() { return askOrDefault(SDK_CLASS, "isOpenVoice", true); }

bool SDKFunc::IsShowMoreGame() { return askOrDefault(EXPAND_CLASS, "isShowMoreGame", false); }

bool SDKFunc::IsShowSysExitGame() { return askOrDefault(EXPAND_CLASS, "isShowSysExitGame", false); }

bool SDKFunc::IsShowSysAboutGame() { return askOrDefault(EXPAND_CLASS, "isShowSysAboutGame", false); }

void SDKFunc::LogBySelf(const std::string& tag, const std::string& text) {
    JniBridge::callStaticVoidMethod(ACTIVITY_CLASS, "logBySelf", "(Ljava/lang/String;Ljava/lang/String;)V",
                                    {tag, text});
}

void SDKFunc::gameState(int state) { JniBridge::callStaticVoidMethod(ACTIVITY_CLASS, "gameState", "(I)V", {state}); }

int SDKFunc::umengAction(int, int) { return USAGE_REPORT_ANSWER; }
