// The process-wide JNI state: the Java VM, the game activity and the app's class loader, and each
// thread's JNI environment (attached on first use, detached when the thread ends).
// Include only where <jni.h> is available (see KV_HAVE_JNI below).
#pragma once

#if __has_include(<jni.h>)
#define KV_HAVE_JNI 1
#include <jni.h>

#include <string>

namespace korvane::native
{

// The result of a method lookup; filled only on success.
struct JniMethodInfo_
{
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
    jobject object = nullptr; // the game activity, for its own methods
};

class JniHelper
{
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    static void setGameActivity(JNIEnv* env, jobject activity);
    static jobject getGameActivity() { return _gameActivity; }

    static JNIEnv* getEnv();
    static JNIEnv* cacheEnv(JavaVM* vm);

    static void setClassLoaderFrom(jobject context);

    static bool getStaticMethodInfo(JniMethodInfo_& info, const char* className, const char* methodName,
                                    const char* signature);
    static bool getMethodInfo(JniMethodInfo_& info, const char* className, const char* methodName,
                              const char* signature);
    static bool getMethodInfo_DefaultClassLoader(JniMethodInfo_& info, const char* className,
                                                 const char* methodName, const char* signature);
    static bool getGameActivityMethodInfo(JniMethodInfo_& info, const char* methodName,
                                          const char* signature);

    static std::string jstring2string(jstring text);

    static JavaVM* _psJavaVM;
    static jobject _gameActivity;
    static jobject classloader;
    static jmethodID loadclassMethod_methodID;

private:
    static jclass findClassThroughLoader(JNIEnv* env, const char* className);
    static void _detachCurrentThread(void* env);
};

} // namespace korvane::native
#endif
