/*
 * Finds Java classes and methods for native callers and gives each thread the JNI environment it
 * needs. setJavaVM comes first, because getEnv has nothing to attach to before it; setGameActivity
 * and setClassLoaderFrom then enable activity methods and app classes. A lookup gets the
 * environment, resolves the class, then the method ID, and hands all three back in a
 * JniMethodInfo_. Failed lookups clear the pending Java exception and return false.
 */
#include "native/Platform/android/KVJniHelper.h"

#if KV_HAVE_JNI

#include "native/KVNative.h"
#include "native/Platform/android/KVModifiedUtf8.h"
#include "platform/system/AndroidLog.h"

#include <pthread.h>

#include <cstdarg>
#include <cstdio>

namespace korvane::native
{

// Shared by all threads without a lock, so they should be set before other threads begin to use
// them.
JavaVM* JniHelper::_psJavaVM = nullptr;
jobject JniHelper::_gameActivity = nullptr;
jobject JniHelper::classloader = nullptr;
jmethodID JniHelper::loadclassMethod_methodID = nullptr;

namespace
{

constexpr const char* kTag = "KVJniHelper";

// One slot per thread for its JNIEnv, which is valid on that thread only. A non-null value makes
// pthread run _detachCurrentThread when the thread ends.
pthread_key_t g_envKey;
bool g_envKeyCreated = false;

void jniLog(int priority, const char* format, ...) __attribute__((format(printf, 2, 3)));
void jniLog(int priority, const char* format, ...)
{
    // A longer message is cut to 511 characters plus the terminator.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    platform::log::write(priority, kTag, buffer);
}

// Most JNI calls are not allowed while an exception is pending, so failure paths come through here
// before they go on.
void clearPendingException(JNIEnv* env)
{
    if (env != nullptr && env->ExceptionCheck())
        env->ExceptionClear();
}

} // namespace

// The argument is the slot's value; it is not needed, because DetachCurrentThread acts on the
// calling thread.
void JniHelper::_detachCurrentThread(void*)
{
    if (_psJavaVM != nullptr)
        _psJavaVM->DetachCurrentThread();
}

void JniHelper::setJavaVM(JavaVM* vm)
{
    jniLog(platform::log::kDebug, "JniHelper::setJavaVM(%p), pthread_self() = %ld", static_cast<void*>(vm),
           static_cast<long>(pthread_self()));
    _psJavaVM = vm;
    // A repeated setJavaVM keeps the existing key. If creation fails the flag stays false, and
    // getEnv returns null until a later call succeeds.
    if (!g_envKeyCreated)
        g_envKeyCreated = pthread_key_create(&g_envKey, &JniHelper::_detachCurrentThread) == 0;
}

JavaVM* JniHelper::getJavaVM()
{
    jniLog(platform::log::kDebug, "JniHelper::getJavaVM(), pthread_self() = %ld",
           static_cast<long>(pthread_self()));
    return _psJavaVM;
}

void JniHelper::setGameActivity(JNIEnv* env, jobject activity)
{
    if (env == nullptr || activity == nullptr)
        return;
    // The activity passed in may be a local reference that dies when the native call returns, so a
    // global one is kept. It is made before the old one is released; if that fails, the previous
    // activity stays in place.
    jobject global = env->NewGlobalRef(activity);
    if (global == nullptr)
        return;
    if (_gameActivity != nullptr)
        env->DeleteGlobalRef(_gameActivity);
    _gameActivity = global;
}

JNIEnv* JniHelper::getEnv()
{
    // The slot may only be read once the key exists. After a thread's first successful call this
    // path answers without asking the VM.
    if (g_envKeyCreated)
    {
        if (auto* env = static_cast<JNIEnv*>(pthread_getspecific(g_envKey)))
            return env;
    }
    return cacheEnv(_psJavaVM);
}

JNIEnv* JniHelper::cacheEnv(JavaVM* vm)
{
    // Without the key nothing would detach the thread at its end, so no attachment is tried.
    if (vm == nullptr || !g_envKeyCreated)
        return nullptr;
    JNIEnv* env = nullptr;
    jint answer = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    switch (answer)
    {
    case JNI_OK:
        pthread_setspecific(g_envKey, env);
        return env;
    // A thread the VM does not know yet, such as one made by native code, is attached here with
    // default name and group.
    case JNI_EDETACHED:
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) < 0)
        {
            jniLog(platform::log::kError, "Failed to get the environment using AttachCurrentThread()");
            return nullptr;
        }
        pthread_setspecific(g_envKey, env);
        return env;
    case JNI_EVERSION:
        jniLog(platform::log::kError, "JNI interface version 1.4 not supported");
        [[fallthrough]];
    default:
        jniLog(platform::log::kError, "Failed to get the environment using GetEnv()");
        return nullptr;
    }
}

// Keeps the app's own class loader, because FindClass on a natively created thread searches only
// the system loader and misses app classes.
void JniHelper::setClassLoaderFrom(jobject context)
{
    JNIEnv* env = getEnv();
    if (env == nullptr || context == nullptr)
        return;
    JniMethodInfo_ getLoader;
    if (!getMethodInfo_DefaultClassLoader(getLoader, "android/content/Context", "getClassLoader",
                                          "()Ljava/lang/ClassLoader;"))
        return;
    jobject loader = env->CallObjectMethod(context, getLoader.methodID);
    // The method ID outlives this local reference; it stays valid while the class is loaded.
    env->DeleteLocalRef(getLoader.classID);
    if (env->ExceptionCheck() || loader == nullptr)
    {
        clearPendingException(env);
        if (loader != nullptr)
            env->DeleteLocalRef(loader);
        return;
    }
    JniMethodInfo_ loadClass;
    if (!getMethodInfo_DefaultClassLoader(loadClass, "java/lang/ClassLoader", "loadClass",
                                          "(Ljava/lang/String;)Ljava/lang/Class;"))
    {
        env->DeleteLocalRef(loader);
        return;
    }
    env->DeleteLocalRef(loadClass.classID);
    jobject global = env->NewGlobalRef(loader);
    env->DeleteLocalRef(loader);
    if (global == nullptr)
        return;
    // The loader and its method ID are replaced together, after every step has succeeded, so an
    // earlier working pair survives a failure.
    if (classloader != nullptr)
        env->DeleteGlobalRef(classloader);
    classloader = global;
    loadclassMethod_methodID = loadClass.methodID;
}

// Returns a local reference that the caller must delete, or null. Before setClassLoaderFrom has
// succeeded it finds nothing.
jclass JniHelper::findClassThroughLoader(JNIEnv* env, const char* className)
{
    if (classloader == nullptr || loadclassMethod_methodID == nullptr)
        return nullptr;
    jstring name = env->NewStringUTF(className);
    if (name == nullptr)
    {
        clearPendingException(env);
        return nullptr;
    }
    auto cls = static_cast<jclass>(env->CallObjectMethod(classloader, loadclassMethod_methodID, name));
    env->DeleteLocalRef(name);
    if (env->ExceptionCheck() || cls == nullptr)
    {
        jniLog(platform::log::kError, "Classloader failed to find class of %s", className);
        clearPendingException(env);
        if (cls != nullptr)
            env->DeleteLocalRef(cls);
        return nullptr;
    }
    return cls;
}

// On success the caller owns info.classID, a local reference. The null object marks the method as
// static for the bridge's invoke.
bool JniHelper::getStaticMethodInfo(JniMethodInfo_& info, const char* className, const char* methodName,
                                    const char* signature)
{
    if (className == nullptr || methodName == nullptr || signature == nullptr)
        return false;
    JNIEnv* env = getEnv();
    if (env == nullptr)
    {
        // Without any VM there is no Java side to fail: that is said once, as information.
        if (!isJavaSideAbsent())
            jniLog(platform::log::kError, "Failed to get JNIEnv");
        return false;
    }
    jclass cls = findClassThroughLoader(env, className);
    if (cls == nullptr)
    {
        jniLog(platform::log::kError, "Failed to find class %s", className);
        clearPendingException(env);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (method == nullptr)
    {
        jniLog(platform::log::kError, "Failed to find static method id of %s", methodName);
        clearPendingException(env);
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    info.object = nullptr;
    return true;
}

// Looks up an instance method but leaves info.object null: the caller has to supply the object to
// call it on.
bool JniHelper::getMethodInfo(JniMethodInfo_& info, const char* className, const char* methodName,
                              const char* signature)
{
    if (className == nullptr || methodName == nullptr || signature == nullptr)
        return false;
    JNIEnv* env = getEnv();
    if (env == nullptr)
        return false;
    jclass cls = findClassThroughLoader(env, className);
    if (cls == nullptr)
    {
        jniLog(platform::log::kError, "Failed to find class %s", className);
        clearPendingException(env);
        return false;
    }
    jmethodID method = env->GetMethodID(cls, methodName, signature);
    if (method == nullptr)
    {
        jniLog(platform::log::kError, "Failed to find method id of %s", methodName);
        clearPendingException(env);
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    info.object = nullptr;
    return true;
}

// Uses FindClass, which can resolve framework classes before the app's loader is known;
// setClassLoaderFrom relies on that to obtain the loader itself.
bool JniHelper::getMethodInfo_DefaultClassLoader(JniMethodInfo_& info, const char* className,
                                                 const char* methodName, const char* signature)
{
    if (className == nullptr || methodName == nullptr || signature == nullptr)
        return false;
    JNIEnv* env = getEnv();
    if (env == nullptr)
        return false;
    jclass cls = env->FindClass(className);
    if (cls == nullptr)
    {
        jniLog(platform::log::kError, "Failed to find class %s", className);
        clearPendingException(env);
        return false;
    }
    jmethodID method = env->GetMethodID(cls, methodName, signature);
    if (method == nullptr)
    {
        jniLog(platform::log::kError, "Failed to find method id of %s", methodName);
        clearPendingException(env);
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    info.object = nullptr;
    return true;
}

bool JniHelper::getGameActivityMethodInfo(JniMethodInfo_& info, const char* methodName, const char* signature)
{
    if (methodName == nullptr || signature == nullptr || _gameActivity == nullptr)
        return false;
    JNIEnv* env = getEnv();
    if (env == nullptr)
        return false;
    // Taking the class from the live activity needs no name and no loader, and it also finds
    // methods that a subclass declares.
    jclass cls = env->GetObjectClass(_gameActivity);
    if (cls == nullptr)
    {
        clearPendingException(env);
        return false;
    }
    jmethodID method = env->GetMethodID(cls, methodName, signature);
    if (method == nullptr)
    {
        jniLog(platform::log::kError, "Failed to find method id of %s", methodName);
        clearPendingException(env);
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    // This is the shared global reference, lent to the caller, who deletes only classID.
    info.object = _gameActivity;
    return true;
}

// Null text, no environment and a failed read all give an empty string. The reference passed in
// stays the caller's to delete.
std::string JniHelper::jstring2string(jstring text)
{
    if (text == nullptr)
        return "";
    JNIEnv* env = getEnv();
    if (env == nullptr)
        return "";
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (chars == nullptr)
    {
        clearPendingException(env);
        return "";
    }
    // The length is in bytes of modified UTF-8. The copy is made before the release, after which
    // chars is no longer valid.
    std::string result(chars, static_cast<size_t>(env->GetStringUTFLength(text)));
    env->ReleaseStringUTFChars(text, chars);
    return fromModifiedUtf8(result);
}

} // namespace korvane::native

#endif // KV_HAVE_JNI
