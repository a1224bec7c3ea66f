#pragma once
// Static Java methods reached over JNI, looked up by class path, name and
// signature at each call.
//
// A call that cannot be made (no Java VM, as in the desktop game; a class or
// method the Java side lacks; an exception thrown by the method) reports
// failure and leaves no Java exception pending, so every caller can fall back
// to its documented default. Built without a JDK, every call fails.
#include <optional>
#include <string>
#include <variant>
#include <vector>

class JniBridge {
public:
    using Arg = std::variant<int, bool, std::string>;

    // Takes the Java VM that loaded the native library (a JavaVM*, kept
    // opaque so that callers need no JNI header); null forgets it.
    static void setJavaVM(void* vm);
    static bool hasJavaVM();

    // True when the method ran to its end without throwing.
    static bool callStaticVoidMethod(const char* classPath, const char* method, const char* signature,
                                     const std::vector<Arg>& args = {});
    // The method's answer, or nothing when it could not be called.
    static std::optional<bool> callStaticBooleanMethod(const char* classPath, const char* method,
                                                       const char* signature);
};
