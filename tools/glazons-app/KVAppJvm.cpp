#include "tools/glazons-app/KVAppJvm.h"

#if defined(KV_APP_JAVA_CLASSPATH)
#include "native/Platform/android/KVJniHelper.h"

#include <jni.h>

// The stand-in loads the app's native library as "libglazons.so": with this symbol in the program
// the VM takes the library as linked in and finds the entry points among the program's own symbols.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_glazons(JavaVM*, void*)
{
    // A library linked into the program has to report at least JNI 1.8, the version that
    // introduced static linking of native libraries.
    return JNI_VERSION_1_8;
}
#endif

namespace korvane::apprun {

#if defined(KV_APP_JAVA_CLASSPATH)

namespace {

// Null until startJvm() has created a VM; while it is null the setters return false and the
// journal comes back empty.
JavaVM* g_vm = nullptr;

JNIEnv* environment()
{
    if (g_vm == nullptr)
        return nullptr;
    JNIEnv* env = nullptr;
    // GetEnv succeeds only on a thread attached to the VM, as the one that created it is. Nothing
    // is attached here, so on another, unattached thread the callers get null.
    if (g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) != JNI_OK)
        return nullptr;
    return env;
}

// Turns a pending Java exception into an error text. The exception is printed before it is
// cleared, as clearing loses it, and most JNI functions must not be called while one is pending.
// Without an exception the error text stays untouched.
bool failed(JNIEnv* env, std::string& error, const std::string& what)
{
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    error = what;
    return true;
}

} // namespace

bool jvmBuiltIn()
{
    return true;
}

bool startJvm(std::string& error)
{
    if (g_vm != nullptr)
        return true;
    // Must stay alive until JNI_CreateJavaVM returns, because the option holds only a pointer into
    // this string.
    std::string classPath = std::string("-Djava.class.path=") + KV_APP_JAVA_CLASSPATH;
    JavaVMOption options[2];
    options[0].optionString = const_cast<char*>(classPath.c_str());
    // Makes the VM check the arguments and the state of JNI calls, so that a misuse is reported
    // near its cause.
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    // An option the VM does not know makes the creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args) != JNI_OK)
    {
        // Leaves no half-made VM behind: a non-null pointer would make the next call return true
        // at once.
        g_vm = nullptr;
        error = "the Java VM did not start";
        return false;
    }
    jclass activity = env->FindClass("com/Korvane/KorvaneGameActivity");
    if (failed(env, error, "the stand-in activity class is missing") || activity == nullptr)
    {
        error = "the stand-in activity class is missing";
        return false;
    }
    jmethodID load = env->GetStaticMethodID(activity, "loadNativeLibrary", "(Ljava/lang/String;)V");
    jmethodID start = env->GetStaticMethodID(activity, "start", "()Lcom/Korvane/KorvaneGameActivity;");
    if (failed(env, error, "the stand-in activity lacks its start methods") || load == nullptr || start == nullptr)
    {
        error = "the stand-in activity lacks its start methods";
        return false;
    }
    // No such file exists: the name only tells the VM which linked-in library it is.
    jstring path = env->NewStringUTF("/glazons-app/libglazons.so");
    // Loading comes before start(), so that native methods the activity calls while starting can
    // already be resolved.
    env->CallStaticVoidMethod(activity, load, path);
    env->DeleteLocalRef(path);
    if (failed(env, error, "the VM did not take the program's native entry points"))
        return false;
    jobject started = env->CallStaticObjectMethod(activity, start);
    if (failed(env, error, "the stand-in activity did not start"))
        return false;
    env->DeleteLocalRef(started);
    env->DeleteLocalRef(activity);
    // The Java calls can all succeed without the bridge having been given the VM, so this is
    // checked separately.
    if (native::JniHelper::getJavaVM() == nullptr)
    {
        error = "the activity did not reach the native bridge";
        return false;
    }
    return true;
}

bool setActivityAnswer(const std::string& method, const std::string& value, bool asBoolean)
{
    JNIEnv* env = environment();
    if (env == nullptr)
        return false;
    jclass activity = env->FindClass("com/Korvane/KorvaneGameActivity");
    jmethodID set = activity != nullptr
                        ? env->GetStaticMethodID(activity, "setAnswer", "(Ljava/lang/String;Ljava/lang/Object;)V")
                        : nullptr;
    // Covers a missing class as well as a missing method; both leave a Java exception that has to
    // be cleared before returning.
    if (set == nullptr)
    {
        env->ExceptionClear();
        return false;
    }
    jobject answer = nullptr;
    // The Java method takes an Object, so a boolean has to be boxed through Boolean.valueOf. Only
    // the exact text "true" becomes true; "True" or "1" gives false.
    if (asBoolean)
    {
        jclass boolean = env->FindClass("java/lang/Boolean");
        jmethodID valueOf = env->GetStaticMethodID(boolean, "valueOf", "(Z)Ljava/lang/Boolean;");
        answer = valueOf != nullptr
                     ? env->CallStaticObjectMethod(boolean, valueOf, value == "true" ? JNI_TRUE : JNI_FALSE)
                     : nullptr;
        env->DeleteLocalRef(boolean);
        if (env->ExceptionCheck() || answer == nullptr)
        {
            env->ExceptionClear();
            env->DeleteLocalRef(activity);
            return false;
        }
    }
    else
        answer = env->NewStringUTF(value.c_str());
    jstring name = env->NewStringUTF(method.c_str());
    env->CallStaticVoidMethod(activity, set, name, answer);
    // The outcome is read before the exception is cleared, since afterwards a throwing call would
    // look like a successful one.
    const bool ok = !env->ExceptionCheck();
    env->ExceptionClear();
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(answer);
    env->DeleteLocalRef(activity);
    return ok;
}

bool setStoreAnswer(const std::string& answer)
{
    JNIEnv* env = environment();
    if (env == nullptr)
        return false;
    jclass helper = env->FindClass("com/Korvane/store/GooglePlayHelper");
    jmethodID set =
        helper != nullptr ? env->GetStaticMethodID(helper, "setPurchaseAnswer", "(Ljava/lang/String;)V") : nullptr;
    // The exception is cleared first, then the class reference is released if the class was found
    // and only the method is missing.
    if (set == nullptr)
    {
        env->ExceptionClear();
        if (helper != nullptr)
            env->DeleteLocalRef(helper);
        return false;
    }
    jstring text = env->NewStringUTF(answer.c_str());
    env->CallStaticVoidMethod(helper, set, text);
    const bool ok = !env->ExceptionCheck();
    env->ExceptionClear();
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(helper);
    return ok;
}

bool setVideoAnswer(const std::string& answer)
{
    JNIEnv* env = environment();
    if (env == nullptr)
        return false;
    jclass activity = env->FindClass("com/Korvane/KorvaneGameActivity");
    jmethodID set =
        activity != nullptr ? env->GetStaticMethodID(activity, "setVideoAnswer", "(Ljava/lang/String;)V") : nullptr;
    if (set == nullptr)
    {
        env->ExceptionClear();
        if (activity != nullptr)
            env->DeleteLocalRef(activity);
        return false;
    }
    jstring text = env->NewStringUTF(answer.c_str());
    env->CallStaticVoidMethod(activity, set, text);
    const bool ok = !env->ExceptionCheck();
    env->ExceptionClear();
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(activity);
    return ok;
}

std::vector<std::string> takeActivityJournal()
{
    std::vector<std::string> lines;
    JNIEnv* env = environment();
    if (env == nullptr)
        return lines;
    jclass activity = env->FindClass("com/Korvane/KorvaneGameActivity");
    if (activity == nullptr)
    {
        env->ExceptionClear();
        return lines;
    }
    jmethodID take = env->GetStaticMethodID(activity, "takeJournal", "()[Ljava/lang/String;");
    auto array = take != nullptr ? static_cast<jobjectArray>(env->CallStaticObjectMethod(activity, take)) : nullptr;
    if (env->ExceptionCheck())
        env->ExceptionClear();
    // The array is null when the method is missing or threw; the result is then empty, just as
    // when no calls were recorded.
    if (array != nullptr)
    {
        const jsize count = env->GetArrayLength(array);
        for (jsize i = 0; i < count; ++i)
        {
            auto line = static_cast<jstring>(env->GetObjectArrayElement(array, i));
            lines.push_back(native::JniHelper::jstring2string(line));
            // Released on each pass, because local references are otherwise freed only on return
            // to Java, and this native caller has no Java frame to return to.
            env->DeleteLocalRef(line);
        }
        env->DeleteLocalRef(array);
    }
    env->DeleteLocalRef(activity);
    return lines;
}

#else

bool jvmBuiltIn()
{
    return false;
}

bool startJvm(std::string& error)
{
    // Without a JDK the start always fails with this text, and the functions below refuse every
    // answer and return an empty journal.
    error = "this program was built without a JDK";
    return false;
}

bool setActivityAnswer(const std::string&, const std::string&, bool)
{
    return false;
}

bool setStoreAnswer(const std::string&)
{
    return false;
}

bool setVideoAnswer(const std::string&)
{
    return false;
}

std::vector<std::string> takeActivityJournal()
{
    return {};
}

#endif

} // namespace korvane::apprun
