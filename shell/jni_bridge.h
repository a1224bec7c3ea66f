#pragma once
// Static Java methods reached over JNI, looked up by class path, name and
// signature at each call. The classes are found once, when the library is
// loaded (`JNI_OnLoad`), and kept as global references: on the phone a
// thread that native code attached to the VM sees only the system class
// loader, and a later FindClass of the app's classes from it fails.
//
// A call that cannot be made (no Java VM, as in the desktop game; a class or
// method the Java side lacks; an exception thrown by the method) reports
// failure and leaves no Java exception pending, so every caller can fall back
// to its documented default. Built without a JDK, every call fails.
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The app's Java classes the game calls, all looked up at load.
namespace java_class {
inline constexpr const char* SDK = "org/tidepool/cpp/SDKFunc";
inline constexpr const char* EXPAND = "org/tidepool/cpp/ExpandFunc";
inline constexpr const char* ACTIVITY = "org/tidepool/cpp/AppActivity";
inline constexpr const char* NOTICE = "org/tidepool/sys/NoticeHelper";
inline constexpr const char* ALL[] = {SDK, EXPAND, ACTIVITY, NOTICE};
}  // namespace java_class

class JniBridge {
public:
    using Arg = std::variant<int, bool, std::string>;

    // Takes the Java VM that loaded the native library (a JavaVM*, kept
    // opaque so that callers need no JNI header) and, on the loading thread,
    // finds every class of java_class::ALL; null forgets the VM and lets
    // the classes go.
    static void setJavaVM(void* vm);
    static bool hasJavaVM();
    // A native thread that called into Java leaves the VM before it ends.
    static void detachCurrentThread();

    // True when the method ran to its end without throwing.
    static bool callStaticVoidMethod(const char* classPath, const char* method, const char* signature,
                                     const std::vector<Arg>& args = {});
    // The method's answer, or nothing when it could not be called.
    static std::optional<bool> callStaticBooleanMethod(const char* classPath, const char* method,
                                                       const char* signature);
};
