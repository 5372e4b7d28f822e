/*
 * Carries native calls to methods of the game activity or to static methods of the store helper,
 * and answers a default when a call cannot be made. Each such function hands a fallback, a Java
 * name and a JNI signature to callActivity or callStoreHelper; these look the method up, and
 * invoke converts arguments and result. While no Java VM is set, several social functions use a
 * host object instead, and some device queries take host values. Activity calls need JniHelper's
 * VM and activity set beforehand; store calls need its VM and class loader.
 */
#include "native/KVNative.h"

#include "native/KVHostDevice.h"
#include "native/KVHostSocial.h"

#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "native/Platform/android/KVJniHelper.h"
#include "native/Platform/android/KVModifiedUtf8.h"
#include "utility/KVLog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <type_traits>
#include <vector>

namespace korvane::native
{

namespace
{

// Only the JNI variant of callStoreHelper names this, so a build without jni.h would otherwise
// warn about an unused constant.
[[maybe_unused]] constexpr const char* kStoreHelperClass = "com/Korvane/store/GooglePlayHelper";

#if KV_HAVE_JNI

// The arguments of one Java call as jvalues; the strings made for it are deleted with it.
class JavaArgs
{
public:
    // The environment belongs to the current thread, so the object must be filled, used and
    // destroyed on that same thread.
    explicit JavaArgs(JNIEnv* env) : m_env(env) {}
    ~JavaArgs()
    {
        for (jobject local : m_locals)
            m_env->DeleteLocalRef(local);
    }
    JavaArgs(const JavaArgs&) = delete;
    JavaArgs& operator=(const JavaArgs&) = delete;

    void add(const std::string& text)
    {
        jvalue v;
        // The conversion writes a zero character as two non-zero bytes, so c_str() hands over the
        // whole text.
        v.l = m_env->NewStringUTF(toModifiedUtf8(text).c_str());
        if (v.l == nullptr)
        {
            // The exception is cleared so that the remaining arguments can still be added. The
            // null value below keeps later arguments in position, and invoke skips the call
            // because of m_failed.
            m_failed = true;
            m_env->ExceptionClear();
        }
        else
            m_locals.push_back(v.l);
        m_values.push_back(v);
    }
    // Without this overload a char pointer would pick add(bool), since a conversion to bool is
    // preferred over building a std::string.
    void add(const char* text) { add(std::string(text != nullptr ? text : "")); }
    void add(bool flag)
    {
        jvalue v;
        v.z = flag ? JNI_TRUE : JNI_FALSE;
        m_values.push_back(v);
    }
    void add(int32_t number)
    {
        jvalue v;
        v.i = number;
        m_values.push_back(v);
    }
    void add(int64_t number)
    {
        jvalue v;
        v.j = number;
        m_values.push_back(v);
    }
    void add(float number)
    {
        jvalue v;
        v.f = number;
        m_values.push_back(v);
    }
    // The reference is borrowed: it is not entered in m_locals, so the caller still owns it
    // afterwards.
    void add(jobject object)
    {
        jvalue v;
        v.l = object;
        m_values.push_back(v);
    }

    bool failed() const { return m_failed; }
    // The array holds the arguments in the order they were added; a method without parameters gets
    // null.
    const jvalue* values() const { return m_values.empty() ? nullptr : m_values.data(); }

private:
    JNIEnv* m_env;
    std::vector<jobject> m_locals;
    std::vector<jvalue> m_values;
    bool m_failed = false;
};

// Calls the looked-up method (on the activity, or static on its class) and converts the answer.
// A Java exception is cleared and gives the fallback, so none is ever left pending.
template <class R, class... A> R invoke(JniMethodInfo_& info, R fallback, const A&... args)
{
    JNIEnv* env = info.env;
    R result = fallback;
    {
        // The inner block releases the argument strings as soon as the call is over. On a
        // long-running native thread, local references would otherwise pile up until it detaches.
        JavaArgs javaArgs(env);
        (javaArgs.add(args), ...);
        if (!javaArgs.failed())
        {
            const jvalue* v = javaArgs.values();
            // A null object means a static method, as getStaticMethodInfo leaves it. A result of
            // getMethodInfo must get its object first, or it would be called as static.
            const bool isStatic = info.object == nullptr;
            // The fallback's type picks the JNI call: int32_t(0) leads to an int method, 0.0 to a
            // double method and std::string() to one that returns an object.
            if constexpr (std::is_same_v<R, bool>)
            {
                jboolean answer = isStatic ? env->CallStaticBooleanMethodA(info.classID, info.methodID, v)
                                           : env->CallBooleanMethodA(info.object, info.methodID, v);
                // After an exception the returned value means nothing, so the fallback stays.
                if (!env->ExceptionCheck())
                    result = answer == JNI_TRUE;
            }
            else if constexpr (std::is_same_v<R, int32_t>)
            {
                jint answer = isStatic ? env->CallStaticIntMethodA(info.classID, info.methodID, v)
                                       : env->CallIntMethodA(info.object, info.methodID, v);
                if (!env->ExceptionCheck())
                    result = answer;
            }
            else if constexpr (std::is_same_v<R, double>)
            {
                jdouble answer = isStatic ? env->CallStaticDoubleMethodA(info.classID, info.methodID, v)
                                          : env->CallDoubleMethodA(info.object, info.methodID, v);
                if (!env->ExceptionCheck())
                    result = answer;
            }
            else if constexpr (std::is_same_v<R, std::string>)
            {
                jobject answer = isStatic ? env->CallStaticObjectMethodA(info.classID, info.methodID, v)
                                          : env->CallObjectMethodA(info.object, info.methodID, v);
                // Reading the string makes further JNI calls, which is allowed only with no
                // exception pending. A Java null becomes an empty string, not the fallback.
                if (!env->ExceptionCheck())
                    result = JniHelper::jstring2string(static_cast<jstring>(answer));
                if (answer != nullptr)
                    env->DeleteLocalRef(answer);
            }
            else
            {
                // nullptr_t stands for void, because a function template cannot take a void
                // fallback. Any other result type stops the build here.
                static_assert(std::is_same_v<R, std::nullptr_t>, "unsupported bridge result");
                if (isStatic)
                    env->CallStaticVoidMethodA(info.classID, info.methodID, v);
                else
                    env->CallVoidMethodA(info.object, info.methodID, v);
            }
            // An exception left pending would break the next JNI call on this thread, even one
            // that has nothing to do with this method.
            if (env->ExceptionCheck())
                env->ExceptionClear();
        }
    }
    // The lookup made this local reference and invoke uses it up, so info must not be used for a
    // second call.
    env->DeleteLocalRef(info.classID);
    return result;
}

// Looks the method up anew at each call, so it follows a replaced activity. A missing activity,
// environment or method gives the fallback, and the caller cannot tell that from the same answer
// given by Java.
template <class R, class... A>
R callActivity(R fallback, const char* method, const char* signature, const A&... args)
{
    JniMethodInfo_ info;
    if (!JniHelper::getGameActivityMethodInfo(info, method, signature))
        return fallback;
    return invoke<R>(info, fallback, args...);
}

// Needs no activity, but the class is found through the app's loader, so setClassLoaderFrom must
// have succeeded before.
template <class R, class... A>
R callStoreHelper(R fallback, const char* method, const char* signature, const A&... args)
{
    JniMethodInfo_ info;
    if (!JniHelper::getStaticMethodInfo(info, kStoreHelperClass, method, signature))
        return fallback;
    return invoke<R>(info, fallback, args...);
}

#else

// Without jni.h the same calls still compile; their arguments are ignored and the fallback is the
// answer.
template <class R, class... A> R callActivity(R fallback, const char*, const char*, const A&...)
{
    return fallback;
}

template <class R, class... A> R callStoreHelper(R fallback, const char*, const char*, const A&...)
{
    return fallback;
}

#endif // KV_HAVE_JNI

// "No result" for void methods.
constexpr std::nullptr_t kVoid = nullptr;

} // namespace

namespace
{

// The host's social account while there is no Java side; null otherwise.
HostSocial* socialHost()
{
    HostSocial* host = hostSocial();
    // A host counts only while there is no VM; once one is set, the social functions go to the
    // activity again.
    return host != nullptr && isJavaSideAbsent() ? host : nullptr;
}

} // namespace

bool isJavaSideAbsent()
{
#if KV_HAVE_JNI
    // Read afresh at each call, so the answer changes as soon as setJavaVM stores a VM.
    const bool absent = JniHelper::_psJavaVM == nullptr;
#else
    const bool absent = true;
#endif
    if (absent)
    {
        static std::once_flag said;
        // Many calls ask this question, from whatever thread they run on; the flag keeps the log
        // to a single line.
        std::call_once(said, [] {
            utility::kvlog("No Java VM: the app's Java side is absent; calls into it answer their defaults");
        });
    }
    return absent;
}

void configABTesting(const std::string& first, const std::string& second)
{
    callActivity(kVoid, "configABTesting", "(Ljava/lang/String;Ljava/lang/String;)V", first, second);
}
std::string getString(const std::string& key)
{
    return callActivity(std::string(), "getString", "(Ljava/lang/String;)Ljava/lang/String;", key);
}
int32_t getInt(const std::string& key)
{
    // Zero is also the answer when the call fails, so a caller cannot tell a stored 0 from a
    // missing Java side.
    return callActivity(int32_t(0), "getInt", "(Ljava/lang/String;)I", key);
}
double getDouble(const std::string& key)
{
    return callActivity(0.0, "getDouble", "(Ljava/lang/String;)D", key);
}
bool getBool(const std::string& key)
{
    return callActivity(false, "getBool", "(Ljava/lang/String;)Z", key);
}
void sendEvent(const std::string& name)
{
    callActivity(kVoid, "sendEvent", "(Ljava/lang/String;)V", name);
}
void flushEvents()
{
    callActivity(kVoid, "flushEvents", "()V");
}

bool loadInterstitial()
{
    // For this group false covers both a refusal by Java and a call that could not be made.
    return callActivity(false, "loadInterstitial", "()Z");
}
bool isInterstitialLoaded()
{
    return callActivity(false, "isInterstitialLoaded", "()Z");
}
bool showInterstitial()
{
    return callActivity(false, "showInterstitial", "()Z");
}
bool loadIncentivizedVideo()
{
    return callActivity(false, "loadIncentivizedVideo", "()Z");
}
bool isIncentivizedVideoLoaded(bool flag)
{
    return callActivity(false, "isIncentivizedVideoLoaded", "(Z)Z", flag);
}
bool showIncentivizedVideo()
{
    return callActivity(false, "showIncentivizedVideo", "()Z");
}

void setUserId(const std::string& id)
{
    callActivity(kVoid, "setUserId", "(Ljava/lang/String;)V", id);
}
void copyShippedConfiguration()
{
    callActivity(kVoid, "copyShippedConfiguration", "()V");
}
bool isDeviceConsideredTablet()
{
    return callActivity(false, "isDeviceConsideredTablet", "()Z");
}
void openUrl(const std::string& url)
{
    callActivity(kVoid, "openUrl", "(Ljava/lang/String;)V", url);
}
bool isNetworkAvailable()
{
    // The VM is checked first because a false from Java is a real answer. Testing the result
    // instead, as the string queries below do, would let the host overrule it.
    if (isJavaSideAbsent())
        return hostNetworkAvailable();
    return callActivity(false, "isNetworkAvailable", "()Z");
}
void removeSplashView()
{
    callActivity(kVoid, "removeSplashView", "()V");
}
void showQuitDialog(const std::string& title, const std::string& message, const std::string& quitText,
                    const std::string& stayText)
{
    callActivity(kVoid, "showQuitDialog",
                 "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", title,
                 message, quitText, stayText);
}
std::string getDeviceId()
{
    std::string id = callActivity(std::string(), "getDeviceId", "()Ljava/lang/String;");
    // Empty text covers an absent Java side, a failed call and an empty Java answer; in all three
    // cases the host's value is used.
    return id.empty() ? hostDeviceId() : id;
}
std::string getPackageName()
{
    // The Java method is getPkgName; a lookup goes by the exact name, so the string must not be
    // changed to match the C++ function.
    std::string name = callActivity(std::string(), "getPkgName", "()Ljava/lang/String;");
    return name.empty() ? hostPackageName() : name;
}
std::string getAppVersion()
{
    std::string version = callActivity(std::string(), "getAppVersion", "()Ljava/lang/String;");
    return version.empty() ? hostAppVersion() : version;
}
std::string getAppVersionCode()
{
    std::string code = callActivity(std::string(), "getAppVersionCode", "()Ljava/lang/String;");
    return code.empty() ? hostAppVersionCode() : code;
}
std::string getDevicePushToken()
{
    return callActivity(std::string(), "getPushToken", "()Ljava/lang/String;");
}
std::string getSuggestedResolution()
{
    return callActivity(std::string(), "getSuggestedResolution", "()Ljava/lang/String;");
}
std::string getAppStoreUrl()
{
    return callActivity(std::string(), "getAppStoreUrl", "()Ljava/lang/String;");
}
std::string getExternalStorageDirectory()
{
    return callActivity(std::string(), "getExternalStorageDirectory", "()Ljava/lang/String;");
}
std::string getLocaleGroupingSeparator()
{
    // AndroidLocale asks this once and keeps the answer, so a call made before the activity is set
    // leaves its separator empty for good.
    return callActivity(std::string(), "getLocaleGroupingSeparator", "()Ljava/lang/String;");
}
std::string getLocaleDecimalSeparator()
{
    return callActivity(std::string(), "getLocaleDecimalSeparator", "()Ljava/lang/String;");
}

std::string getPlatformName()
{
    return "android";
}
std::string getCountryCode()
{
    return "";
}
std::string getLanguageCode()
{
    return "";
}
int getTimezoneMinutesFromUtc()
{
    return 0;
}
bool isAppInstalled(const std::string&)
{
    return false;
}

void crashLog(const char* format, ...)
{
    // 16,381 bytes of formatted text (terminator included) leave room for the line feed.
    constexpr size_t kBufferSize = 16384;
    constexpr size_t kTextLimit = 16381;
    // Sixteen kilobytes are taken from the heap, which spares the small stacks that threads may
    // have.
    std::vector<char> buffer(kBufferSize, '\0');
    va_list args;
    va_start(args, format);
    const char* pattern = format;
    // vsnprintf may not be given a null format; an empty one yields a message of just the line
    // feed.
    if (pattern == nullptr)
        pattern = "";
    int written = std::vsnprintf(buffer.data(), kTextLimit, pattern, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, so it is capped at what was
    // written. A text of 20,000 bytes gives 16,380; a failure gives 0.
    size_t length = written < 0 ? 0 : std::min(static_cast<size_t>(written), kTextLimit - 1);
    // Overwrites the terminator with the line feed and sets a new one behind it. At the cap these
    // are positions 16,380 and 16,381, inside the 16,384 bytes.
    buffer[length] = '\n';
    buffer[length + 1] = '\0';
    // The explicit length includes the line feed. A multi-byte character cut at the limit is
    // turned into U+FFFD on its way to Java.
    callActivity(kVoid, "crashLog", "(Ljava/lang/String;)V", std::string(buffer.data(), length + 1));
}
void setCrashBool(const std::string& key, bool value)
{
    callActivity(kVoid, "setCrashBool", "(Ljava/lang/String;Z)V", key, value);
}
void setCrashInt(const std::string& key, int value)
{
    callActivity(kVoid, "setCrashInt", "(Ljava/lang/String;I)V", key, int32_t(value));
}
void setCrashFloat(const std::string& key, float value)
{
    callActivity(kVoid, "setCrashFloat", "(Ljava/lang/String;F)V", key, value);
}
void setCrashString(const std::string& key, const std::string& value)
{
    callActivity(kVoid, "setCrashString", "(Ljava/lang/String;Ljava/lang/String;)V", key, value);
}

void updateUserProperty(const std::string& name, const std::string& value)
{
    callActivity(kVoid, "updateUserProperty", "(Ljava/lang/String;Ljava/lang/String;)V", name, value);
}
void addMessagingTag(const std::string& tag, bool flag)
{
    callActivity(kVoid, "addMessagingTag", "(Ljava/lang/String;Z)V", tag, flag);
}
void removeMessagingTag(const std::string& tag)
{
    callActivity(kVoid, "removeMessagingTag", "(Ljava/lang/String;)V", tag);
}

void scheduleLocalNotification(int id, const std::string& text, int delaySeconds)
{
    // Java expects id, text and delay in this order; with the two numbers swapped the signature
    // would still match and nothing would report the mistake.
    callActivity(kVoid, "scheduleLocalNotification", "(ILjava/lang/String;I)V", int32_t(id), text,
                 int32_t(delaySeconds));
}
void cancelLocalNotification(int id)
{
    callActivity(kVoid, "cancelLocalNotification", "(I)V", int32_t(id));
}
void cancelAllLocalNotifications()
{
    callActivity(kVoid, "cancelAllLocalNotifications", "()V");
}

void socialConnectToNetwork(int network)
{
    // With a host the activity is not asked at all, so the connection is handled by one side or
    // the other, not both.
    if (HostSocial* host = socialHost())
        return host->connectToNetwork(network);
    callActivity(kVoid, "socialConnectToNetwork", "(I)V", int32_t(network));
}
void socialDisconnectFromNetwork(int network)
{
    if (HostSocial* host = socialHost())
        return host->disconnectFromNetwork(network);
    callActivity(kVoid, "socialDisconnectFromNetwork", "(I)V", int32_t(network));
}
bool socialIsConnected(int network)
{
    if (HostSocial* host = socialHost())
        return host->isConnected(network);
    return callActivity(false, "socialIsConnected", "(I)Z", int32_t(network));
}
void socialSyncNetwork(int network)
{
    if (HostSocial* host = socialHost())
        return host->syncNetwork(network);
    callActivity(kVoid, "socialSyncNetwork", "(I)V", int32_t(network));
}
void socialShowAchievements(int network)
{
    // There is no host branch here, so without a Java side the call does nothing.
    callActivity(kVoid, "socialShowAchievements", "(I)V", int32_t(network));
}
void socialReportAchievementProgress(int network, const std::string& achievementId, float percent)
{
    // The Java name has no social prefix, unlike its neighbours, and must stay as it is for the
    // lookup to succeed.
    callActivity(kVoid, "reportAchievementProgress", "(ILjava/lang/String;F)V", int32_t(network),
                 achievementId, percent);
}
void socialShowQuests(int network)
{
    callActivity(kVoid, "socialShowQuests", "(I)V", int32_t(network));
}
void socialSubmitQuestEvent(int network, const std::string& eventId, int count)
{
    callActivity(kVoid, "socialSubmitQuestEvent", "(ILjava/lang/String;I)V", int32_t(network), eventId,
                 int32_t(count));
}
void socialSendInvites(int network)
{
    if (HostSocial* host = socialHost())
        return host->sendInvites(network);
    callActivity(kVoid, "socialSendInvites", "(I)V", int32_t(network));
}
bool socialHasUserGrantedPermission(int network, const std::string& permission)
{
    return callActivity(false, "socialHasUserGrantedPermission", "(ILjava/lang/String;)Z", int32_t(network),
                        permission);
}
void socialRequestNewPermission(int network, const std::string& permission, bool flag)
{
    callActivity(kVoid, "socialRequestNewPermission", "(ILjava/lang/String;Z)V", int32_t(network), permission,
                 flag);
}
std::string socialNetworkAccessToken(int network)
{
    // The token is fetched at each call and not kept here; an empty text means that none could be
    // had.
    if (HostSocial* host = socialHost())
        return host->accessToken(network);
    return callActivity(std::string(), "socialNetworkAccessToken", "(I)Ljava/lang/String;", int32_t(network));
}
void socialReportLeaderboardScore(int, const std::string&, int64_t) {}
bool socialSetAchievmentBannerEnabled(int, bool)
{
    return false;
}

void storeRegisterProduct(const std::string& productId)
{
    // The store methods are static on the Java class, and their names end in Static there.
    callStoreHelper(kVoid, "registerProductStatic", "(Ljava/lang/String;)V", productId);
}
void storeRefreshProducts(bool flag)
{
    callStoreHelper(kVoid, "refreshProductsStatic", "(Z)V", flag);
}
bool storeIsPurchaseAvailable()
{
    return callStoreHelper(false, "isPurchaseAvailableStatic", "()Z");
}
void storePurchaseProduct(const std::string& productId)
{
    callStoreHelper(kVoid, "purchaseProductStatic", "(Ljava/lang/String;)V", productId);
}
// javaPurchase must be a Java reference to the class named in the signature and be valid on the
// calling thread. It is only lent for the call and not deleted here.
void storeConsumePurchase(bool stocked, void* javaPurchase)
{
#if KV_HAVE_JNI
    // The cast picks the jobject overload of add; a plain void pointer would convert to bool and
    // be passed as a flag.
    callStoreHelper(kVoid, "consumePurchaseStatic", "(ZLcom/android/iabhelper/Purchase;)V", stocked,
                    static_cast<jobject>(javaPurchase));
#else
    (void)stocked;
    (void)javaPurchase;
#endif
}

} // namespace korvane::native

// The bridge functions that pass structured values as compact JSON text.
namespace korvane::native
{

namespace
{
std::string toJson(const korvane::data::Value& value)
{
    // The text is standard UTF-8 at this point; JavaArgs converts it for JNI like any other
    // string.
    return korvane::data::JsonValueFormatter().serializeToString(value);
}
constexpr std::nullptr_t kNoResult = nullptr;
} // namespace

void loadABProjects(const korvane::data::Value& projects)
{
    callActivity(kNoResult, "loadABProjects", "(Ljava/lang/String;)V", toJson(projects));
}
void trackEvent(const std::string& name, const korvane::data::Value& params)
{
    callActivity(kNoResult, "trackEvent", "(Ljava/lang/String;Ljava/lang/String;)V", name, toJson(params));
}
void trackAttributionEvent(const std::string& name, const korvane::data::Value& params)
{
    callActivity(kNoResult, "trackAttributionEvent", "(Ljava/lang/String;Ljava/lang/String;)V", name,
                 toJson(params));
}
void socialSendRequests(int network, int callbackId, int type, const korvane::data::Value& data)
{
    // The host gets the structured value itself, while Java gets it as JSON text. The network,
    // callbackId and type go unchanged to whichever side takes the call.
    if (HostSocial* host = socialHost())
        return host->sendRequests(network, callbackId, type, data);
    callActivity(kNoResult, "socialSendRequests", "(IIILjava/lang/String;)V", int32_t(network),
                 int32_t(callbackId), int32_t(type), toJson(data));
}
void socialPostToUserFeed(int network, int callbackId, const korvane::data::Value& data, bool flag)
{
    if (HostSocial* host = socialHost())
        return host->post(network, callbackId, data, flag);
    // The Java method is called socialPost. Its flag comes after the JSON text, as the closing Z
    // in the signature requires.
    callActivity(kNoResult, "socialPost", "(IILjava/lang/String;Z)V", int32_t(network), int32_t(callbackId),
                 toJson(data), flag);
}

} // namespace korvane::native
