// The native methods that the Java side calls. Each turns its arguments into native types and hands
// them on; no C++ exception may cross into the Java VM, so a failed check ends the call here.
#include "native/Platform/android/KVJniHelper.h"

#if KV_HAVE_JNI

#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "native/KVJavaCallbacks.h"
#include "platform/system/AndroidLog.h"

#include <exception>

using korvane::native::JavaCallbacks;
using korvane::native::JniHelper;

namespace
{

// Runs the body at once on the calling thread and swallows whatever it throws, so the native
// method returns to Java normally after a failure and Java gets no sign of it; the log entry is
// the only trace. Because the body has finished before guarded returns, the lambdas below can
// capture their arguments by reference. Callers pass __func__ from outside the lambda, since
// inside it the name would be that of the lambda's own operator() and the log would no longer tell
// which entry point failed.
template <class Body> void guarded(const char* entry, Body body)
{
    try
    {
        body();
    }
    catch (const std::exception& e)
    {
        // The prefix is needed because what() carries only the message, and all entry points share
        // one log tag.
        std::string text = std::string(entry) + ": " + e.what();
        platform::log::write(platform::log::kError, "KVJniHelper", text.c_str());
    }
    catch (...)
    {
        // Something thrown that is not a std::exception has no message to read, so the entry name
        // is logged alone.
        platform::log::write(platform::log::kError, "KVJniHelper", entry);
    }
}

// Callers use this inside the guarded body, not before it, so that an exception raised by the
// conversion is caught as well.
std::string text(jstring value)
{
    return JniHelper::jstring2string(value);
}

} // namespace

// The VM binds a native method by a symbol built from its package, class and method name, so these
// functions need C linkage. Renaming or moving a Java class or method means renaming its function
// here, or the first call fails with an UnsatisfiedLinkError.
extern "C"
{

    // A null activity, or a failure to get the VM, leaves the stored VM and activity as they were.
    JNIEXPORT void JNICALL Java_com_Korvane_KorvaneGameActivity_setGameActivity(JNIEnv* env, jobject,
                                                                                jobject activity)
    {
        if (activity == nullptr)
            return;
        // A JNIEnv is valid only on its own thread, while the JavaVM is shared by the whole
        // process, so the VM is the one worth keeping for later calls.
        JavaVM* vm = nullptr;
        if (env->GetJavaVM(&vm) != JNI_OK || vm == nullptr)
            return;
        // The VM is stored first, so it is already in place when the activity is handed over.
        JniHelper::setJavaVM(vm);
        JniHelper::setGameActivity(env, activity);
    }

    // A VM that is already stored is kept; only a missing one is fetched from the calling thread's
    // env.
    JNIEXPORT void JNICALL Java_com_Korvane_KorvaneGameActivity_setClassLoader(JNIEnv* env, jobject,
                                                                               jobject context)
    {
        // The loader may be announced before the activity: the VM is then taken from this call.
        if (JniHelper::_psJavaVM == nullptr)
        {
            JavaVM* vm = nullptr;
            if (env->GetJavaVM(&vm) == JNI_OK && vm != nullptr)
                JniHelper::setJavaVM(vm);
        }
        JniHelper::setClassLoaderFrom(context);
    }

    JNIEXPORT void JNICALL Java_com_Korvane_util_NetworkStateReceiver_networkStateChanged(JNIEnv*, jobject,
                                                                                          jint state)
    {
        // Only the value 1 is passed on as true; 0, 2 or a negative state all arrive as false.
        guarded(__func__, [&] { JavaCallbacks::get().networkStateChanged(state == 1); });
    }

    JNIEXPORT void JNICALL Java_com_Korvane_KorvaneGameActivity_pushTokenRegistered(JNIEnv*, jobject)
    {
        guarded(__func__, [&] { JavaCallbacks::get().pushTokenRegistered(); });
    }

    JNIEXPORT void JNICALL Java_com_Korvane_KorvaneGameActivity_nativeHandleDeeplink(JNIEnv*, jobject,
                                                                                     jstring link)
    {
        guarded(__func__, [&] { JavaCallbacks::get().pushDeepLink(text(link)); });
    }

    JNIEXPORT void JNICALL Java_com_Korvane_KorvaneGameActivity_incentivizedVideoCompleted(JNIEnv*, jobject,
                                                                                           jboolean completed,
                                                                                           jint amount)
    {
        // The amount is forwarded even when completed is false, so the receiver has to look at the
        // flag first. Comparing with JNI_TRUE turns the 8-bit jboolean into a real bool.
        guarded(__func__,
                [&] { JavaCallbacks::get().didCompleteIncentivizedVideo(completed == JNI_TRUE, amount); });
    }

    JNIEXPORT void JNICALL Java_com_Korvane_KorvaneGameActivity_socialCompletedConnectedToNetwork(
        JNIEnv*, jobject, jint network, jboolean success, jboolean flag)
    {
        // The network number is not checked here or in the other social entry points; the receiver
        // gets whatever Java sent.
        guarded(__func__,
                [&] {
                    JavaCallbacks::get().connectToNetworkCompleted(network, success == JNI_TRUE,
                                                                   flag == JNI_TRUE);
                });
    }

    JNIEXPORT void JNICALL Java_com_Korvane_KorvaneGameActivity_socialCompletedDisconnectedFromNetwork(
        JNIEnv*, jobject, jint network, jboolean success)
    {
        guarded(__func__,
                [&] { JavaCallbacks::get().disconnectFromNetworkCompleted(network, success == JNI_TRUE); });
    }

    JNIEXPORT void JNICALL Java_com_Korvane_KorvaneGameActivity_socialCompletedPost(JNIEnv*, jobject,
                                                                                    jint network,
                                                                                    jint callbackId,
                                                                                    jboolean success)
    {
        // The callbackId goes through unchanged whether the post succeeded or not.
        guarded(__func__,
                [&] { JavaCallbacks::get().postCompleted(network, callbackId, success == JNI_TRUE); });
    }

    JNIEXPORT void JNICALL Java_com_Korvane_KorvaneGameActivity_socialCompletedQuest(JNIEnv*, jobject,
                                                                                     jint network,
                                                                                     jstring quest)
    {
        guarded(__func__,
                [&]
                {
                    // The parsed value is handed on without a type check, unlike the user and
                    // friend texts, so completedQuest can be given something other than a map. If
                    // parsing throws, the callback is not made at all.
                    korvane::data::Value value = korvane::data::JsonValueFormatter().parseString(text(quest));
                    JavaCallbacks::get().completedQuest(network, value);
                });
    }

    JNIEXPORT void JNICALL Java_com_Korvane_KorvaneGameActivity_socialSyncError(JNIEnv*, jobject,
                                                                                jint network, jstring error)
    {
        guarded(__func__, [&] { JavaCallbacks::get().syncNetworkFailed(network, text(error)); });
    }

    JNIEXPORT void JNICALL Java_com_Korvane_KorvaneGameActivity_socialSetCurrentUser(JNIEnv*, jobject,
                                                                                     jint network,
                                                                                     jstring user)
    {
        // Parsing happens inside the guarded body, so a throw while reading the user means
        // setCurrentUser is not called.
        guarded(__func__,
                [&] {
                    JavaCallbacks::get().setCurrentUser(network,
                                                        korvane::native::parseSocialCurrentUser(text(user)));
                });
    }

    JNIEXPORT void JNICALL Java_com_Korvane_KorvaneGameActivity_socialSetFriends(JNIEnv*, jobject,
                                                                                 jint network,
                                                                                 jstring friends)
    {
        guarded(__func__,
                [&] {
                    // The network is used twice: once stamped on every friend record and once as
                    // the callback's own argument, so the two agree.
                    JavaCallbacks::get().setFriends(
                        network, korvane::native::parseSocialFriends(network, text(friends)));
                });
    }

    JNIEXPORT void JNICALL Java_com_Korvane_KorvaneGameActivity_socialCompletedSendRequests(
        JNIEnv*, jobject, jint network, jint callbackId, jint type, jboolean failed, jstring result)
    {
        guarded(__func__,
                [&]
                {
                    // When Java reports failure, the result string is not even converted; the
                    // parser gets an empty text and returns before reading it.
                    korvane::native::SentRequestsResult parsed = korvane::native::parseSentRequestsResult(
                        failed == JNI_TRUE, failed == JNI_TRUE ? "" : text(result));
                    // The parser's failed value is forwarded in place of the Java flag, because a
                    // call that Java reports as successful may still carry an error or lack a
                    // request. For example, failed = false with {"error":"denied"} does not count
                    // as a success.
                    JavaCallbacks::get().sendRequestsCompleted(network, callbackId, type, parsed.failed,
                                                               parsed.requestId, parsed.recipients);
                });
    }

    JNIEXPORT void JNICALL Java_com_Korvane_store_GooglePlayHelper_onProductsRefreshDoneNative(JNIEnv*,
                                                                                               jobject,
                                                                                               jint count)
    {
        guarded(__func__, [&] { JavaCallbacks::get().productsRefreshDone(count); });
    }

    JNIEXPORT void JNICALL Java_com_Korvane_store_GooglePlayHelper_onProductRefreshedNative(
        JNIEnv*, jobject, jstring productId, jstring title, jstring description, jstring localPrice,
        jdouble price, jdouble revenue, jstring currencyCode)
    {
        guarded(__func__,
                [&]
                {
                    // All the string conversions finish before productRefreshed is entered, so if
                    // one throws, the product is dropped whole and never delivered with some
                    // fields missing.
                    JavaCallbacks::get().productRefreshed(text(productId), text(title), text(description),
                                                          text(localPrice), price, revenue,
                                                          text(currencyCode));
                });
    }

    // The purchase object is passed on as the raw JNI local reference, which is valid only on this
    // thread and until this method returns. Code that needs it for longer must hold a global
    // reference. The same holds for the other entry points that take a purchase.
    JNIEXPORT void JNICALL Java_com_Korvane_store_GooglePlayHelper_onProductStockedNative(JNIEnv*, jobject,
                                                                                          jstring productId,
                                                                                          jstring orderId,
                                                                                          jobject purchase)
    {
        guarded(__func__,
                [&] { JavaCallbacks::get().productStocked(text(productId), text(orderId), purchase); });
    }

    JNIEXPORT void JNICALL Java_com_Korvane_store_GooglePlayHelper_onProductPurchasedNative(JNIEnv*, jobject,
                                                                                            jstring productId,
                                                                                            jstring orderId,
                                                                                            jobject purchase)
    {
        guarded(__func__,
                [&] { JavaCallbacks::get().productPurchased(text(productId), text(orderId), purchase); });
    }

    JNIEXPORT void JNICALL Java_com_Korvane_store_GooglePlayHelper_onProductPurchaseFailedNative(
        JNIEnv*, jobject, jstring productId, jstring orderId, jobject purchase, jint error)
    {
        guarded(
            __func__, [&]
            { JavaCallbacks::get().productPurchaseFailed(text(productId), text(orderId), purchase, error); });
    }

    JNIEXPORT void JNICALL Java_com_Korvane_store_GooglePlayHelper_onProductPurchaseStartFailedNative(
        JNIEnv*, jobject, jstring productId, jint error)
    {
        guarded(__func__, [&] { JavaCallbacks::get().productPurchaseStartFailed(text(productId), error); });
    }

    // Ends in the same callback as the method above it. Both must stay exported, since the VM
    // looks up each Java method by its own symbol.
    JNIEXPORT void JNICALL Java_com_Korvane_store_GooglePlayHelper_onProductPurchaseStartFailedStatic(
        JNIEnv*, jobject, jstring productId, jint error)
    {
        guarded(__func__, [&] { JavaCallbacks::get().productPurchaseStartFailed(text(productId), error); });
    }

} // extern "C"

#endif // KV_HAVE_JNI
