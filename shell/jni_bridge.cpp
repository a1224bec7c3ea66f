#include "shell/jni_bridge.h"

#if TIDEPOOL_HAVE_JNI
#include <jni.h>

#include <atomic>
#include <cstring>
#include <mutex>
#endif

#if TIDEPOOL_HAVE_JNI
namespace {

std::atomic<JavaVM*> s_vm{nullptr};

// The classes of java_class::ALL found at load (null: the app lacks it), as
// global references, in the order of the list. Written only while the
// library is loaded and unloaded.
jclass s_classes[std::size(java_class::ALL)] = {};
std::mutex s_classesMutex;

// The calling thread's JNI environment, attaching the thread when the VM does
// not know it yet (the game's main thread is not one the VM started).
JNIEnv* currentEnv() {
    JavaVM* vm = s_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_EDETACHED && vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK)
        return env;
    return status == JNI_OK ? env : nullptr;
}

// A failed lookup or a throwing method leaves an exception pending, which
// would poison every later JNI call of this thread; clear it and fail.
bool clearedException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// The forms of a UTF-8 sequence by its lead byte: the bits that mark it,
// those that carry the code point, and the smallest code point it may carry
// (a smaller one is an overlong form, which is malformed).
struct Utf8Form {
    unsigned char markMask, mark, payloadMask;
    size_t length;
    char32_t minimum;
};

constexpr Utf8Form UTF8_FORMS[] = {
    {0x80, 0x00, 0x7F, 1, 0},
    {0xE0, 0xC0, 0x1F, 2, 0x80},
    {0xF0, 0xE0, 0x0F, 3, 0x800},
    {0xF8, 0xF0, 0x07, 4, 0x10000},
};

struct Decoded {
    char32_t code;
    size_t length;
};

// The code point that starts at `i`, or nothing for a malformed sequence.
std::optional<Decoded> decodeAt(const unsigned char* bytes, size_t size, size_t i) {
    for (const Utf8Form& form : UTF8_FORMS) {
        if ((bytes[i] & form.markMask) != form.mark) continue;
        if (i + form.length > size) return std::nullopt;
        char32_t code = bytes[i] & form.payloadMask;
        for (size_t k = 1; k < form.length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return std::nullopt;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        bool scalar = code >= form.minimum && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!scalar) return std::nullopt;
        return Decoded{code, form.length};
    }
    return std::nullopt;
}

// Decodes UTF-8 into UTF-16 for NewString. NewStringUTF wants modified
// UTF-8 and aborts under checked JNI on anything else, and a text from a
// level or a log may hold any bytes; each malformed byte becomes U+FFFD.
std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        std::optional<Decoded> decoded = decodeAt(bytes, text.size(), i);
        if (!decoded) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        char32_t code = decoded->code;
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(char16_t(0xD800 + (code >> 10)));
            out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(char16_t(code));
        }
        i += decoded->length;
    }
    return out;
}

// The global reference of a class found at load; null when it is not one
// of java_class::ALL or the app lacks it.
jclass loadedClass(const char* classPath) {
    std::lock_guard<std::mutex> lock(s_classesMutex);
    for (size_t i = 0; i < std::size(java_class::ALL); ++i)
        if (std::strcmp(java_class::ALL[i], classPath) == 0) return s_classes[i];
    return nullptr;
}

void findClasses(JNIEnv* env) {
    std::lock_guard<std::mutex> lock(s_classesMutex);
    for (size_t i = 0; i < std::size(java_class::ALL); ++i) {
        jclass local = env->FindClass(java_class::ALL[i]);
        if (clearedException(env) || !local) continue;
        s_classes[i] = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    }
}

void forgetClasses(JNIEnv* env) {
    std::lock_guard<std::mutex> lock(s_classesMutex);
    for (jclass& c : s_classes) {
        if (c && env) env->DeleteGlobalRef(c);
        c = nullptr;
    }
}

// One static method, found, with its class held for the call: a class of
// the app from the references taken at load, any other one by name.
class StaticMethod {
public:
    StaticMethod(const char* classPath, const char* name, const char* signature) : _env(currentEnv()) {
        if (!_env) return;
        _class = loadedClass(classPath);
        if (!_class) {
            _class = _env->FindClass(classPath);
            _ownsClass = _class != nullptr;
            if (clearedException(_env) || !_class) return;
        }
        _method = _env->GetStaticMethodID(_class, name, signature);
        if (clearedException(_env)) _method = nullptr;
    }
    ~StaticMethod() {
        for (jobject ref : _locals) _env->DeleteLocalRef(ref);
        if (_ownsClass) _env->DeleteLocalRef(_class);
    }
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;

    bool isFound() const { return _method != nullptr; }

    // False when an argument cannot be made (out of memory in the VM).
    bool convert(const std::vector<JniBridge::Arg>& args, std::vector<jvalue>& values) {
        for (const auto& arg : args) {
            jvalue value{};
            if (const int* i = std::get_if<int>(&arg)) {
                value.i = *i;
            } else if (const bool* b = std::get_if<bool>(&arg)) {
                value.z = *b ? JNI_TRUE : JNI_FALSE;
            } else {
                std::u16string text = utf8ToUtf16(std::get<std::string>(arg));
                jstring string = _env->NewString(reinterpret_cast<const jchar*>(text.data()), jsize(text.size()));
                if (clearedException(_env) || !string) return false;
                _locals.push_back(string);
                value.l = string;
            }
            values.push_back(value);
        }
        return true;
    }

    bool callVoid(const std::vector<jvalue>& values) {
        _env->CallStaticVoidMethodA(_class, _method, values.data());
        return !clearedException(_env);
    }

    std::optional<bool> callBoolean() {
        jboolean answer = _env->CallStaticBooleanMethodA(_class, _method, nullptr);
        if (clearedException(_env)) return std::nullopt;
        return answer == JNI_TRUE;
    }

private:
    JNIEnv* _env;
    jclass _class = nullptr;
    bool _ownsClass = false;
    jmethodID _method = nullptr;
    std::vector<jobject> _locals;
};

}  // namespace

void JniBridge::setJavaVM(void* vm) {
    JNIEnv* env = currentEnv();
    forgetClasses(env);
    s_vm.store(static_cast<JavaVM*>(vm));
    if (vm && (env = currentEnv())) findClasses(env);
}

bool JniBridge::hasJavaVM() { return s_vm.load() != nullptr; }

void JniBridge::detachCurrentThread() {
    JavaVM* vm = s_vm.load();
    JNIEnv* env = nullptr;
    if (vm && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) vm->DetachCurrentThread();
}

bool JniBridge::callStaticVoidMethod(const char* classPath, const char* method, const char* signature,
                                     const std::vector<Arg>& args) {
    StaticMethod found(classPath, method, signature);
    std::vector<jvalue> values;
    return found.isFound() && found.convert(args, values) && found.callVoid(values);
}

std::optional<bool> JniBridge::callStaticBooleanMethod(const char* classPath, const char* method,
                                                       const char* signature) {
    StaticMethod found(classPath, method, signature);
    if (!found.isFound()) return std::nullopt;
    return found.callBoolean();
}

#else  // built without a JDK: there is never a Java side to call

void JniBridge::setJavaVM(void*) {}

bool JniBridge::hasJavaVM() { return false; }

void JniBridge::detachCurrentThread() {}

bool JniBridge::callStaticVoidMethod(const char*, const char*, const char*, const std::vector<Arg>&) {
    return false;
}

std::optional<bool> JniBridge::callStaticBooleanMethod(const char*, const char*, const char*) {
    return std::nullopt;
}

#endif
