// The bridge against a real Java VM (one per process, started with -Xcheck:jni) and the Java stand-in
// of the app's side: method names and signatures, defaults, threads, and the exported entry points.
#include "data/KVValue.h"
#include "native/KVJavaCallbacks.h"
#include "native/KVNative.h"
#include "native/Platform/android/KVAndroidLocale.h"
#include "native/Platform/android/KVJniHelper.h"
#include "native/Platform/android/KVModifiedUtf8.h"
#include "network/KVGameConfiguration.h"
#include "utility/KVNumberFormatter.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using korvane::native::JniHelper;
using korvane::native::JniMethodInfo_;

namespace
{

// The VM is created once and kept for all tests. The environment pointer belongs to the thread
// that created the VM, so other threads must get their own through JniHelper::getEnv.
JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;

// Starts the VM before the first test runs. It has no matching teardown, so the VM stays up until
// the process ends.
class JvmEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Has to live until the VM is created, because the option below points into its buffer.
        std::string classPath = std::string("-Djava.class.path=") + KV_JAVA_CLASSPATH;
        JavaVMOption options[2];
        options[0].optionString = const_cast<char*>(classPath.c_str());
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        JavaVMInitArgs args;
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        // An option the VM does not know makes the creation fail instead of being skipped, so the
        // JNI checking cannot silently be absent.
        args.ignoreUnrecognized = JNI_FALSE;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&g_env), &args), JNI_OK);

        // The app's own class loads the native library, so its entry points are bound by their names.
        jclass activity = g_env->FindClass("com/Korvane/KorvaneGameActivity");
        ASSERT_NE(activity, nullptr);
        jmethodID load = g_env->GetStaticMethodID(activity, "loadNativeLibrary", "(Ljava/lang/String;)V");
        jstring path = g_env->NewStringUTF(KV_NATIVE_JNI_LIBRARY);
        g_env->CallStaticVoidMethod(activity, load, path);
        if (g_env->ExceptionCheck())
            g_env->ExceptionDescribe();
        g_env->DeleteLocalRef(path);
        g_env->DeleteLocalRef(activity);
    }
};

// Returns a local reference that the caller deletes. The tests run outside any call from Java, so
// local references are not released by a return to the VM and would pile up.
jclass activityClass()
{
    jclass cls = g_env->FindClass("com/Korvane/KorvaneGameActivity");
    EXPECT_NE(cls, nullptr);
    return cls;
}

// Runs a static method of the stand-in that takes and returns nothing of interest.
void callStatic(const char* className, const char* method, const char* signature, ...)
{
    jclass cls = g_env->FindClass(className);
    ASSERT_NE(cls, nullptr) << className;
    jmethodID id = g_env->GetStaticMethodID(cls, method, signature);
    ASSERT_NE(id, nullptr) << method;
    // The VM reads the arguments by the types in the signature, so the values passed must match
    // it; nothing checks them at compile time.
    va_list args;
    va_start(args, signature);
    g_env->CallStaticVoidMethodV(cls, id, args);
    va_end(args);
    if (g_env->ExceptionCheck())
    {
        // Prints the exception and clears it as well, which lets the following JNI calls go ahead.
        g_env->ExceptionDescribe();
        ADD_FAILURE() << "exception from " << method;
    }
    g_env->DeleteLocalRef(cls);
}

void startActivity()
{
    jclass cls = activityClass();
    jmethodID start = g_env->GetStaticMethodID(cls, "start", "()Lcom/Korvane/KorvaneGameActivity;");
    jobject activity = g_env->CallStaticObjectMethod(cls, start);
    if (g_env->ExceptionCheck())
    {
        g_env->ExceptionDescribe();
        FAIL() << "the activity did not start";
    }
    g_env->DeleteLocalRef(activity);
    g_env->DeleteLocalRef(cls);
}

// Wraps a primitive through the static valueOf of its Java class, because setAnswer on the Java
// side takes an Object. The caller owns the returned local reference.
jobject box(const char* className, const char* signature, ...)
{
    jclass cls = g_env->FindClass(className);
    jmethodID valueOf = g_env->GetStaticMethodID(cls, "valueOf", signature);
    va_list args;
    va_start(args, signature);
    jobject boxed = g_env->CallStaticObjectMethodV(cls, valueOf, args);
    va_end(args);
    EXPECT_FALSE(g_env->ExceptionCheck());
    g_env->DeleteLocalRef(cls);
    return boxed;
}

void setAnswerObject(const std::string& method, jobject value)
{
    jstring name = g_env->NewStringUTF(method.c_str());
    callStatic("com/Korvane/KorvaneGameActivity", "setAnswer", "(Ljava/lang/String;Ljava/lang/Object;)V",
               name, value);
    g_env->DeleteLocalRef(name);
    if (value != nullptr)
        g_env->DeleteLocalRef(value);
}

// NewStringUTF expects modified UTF-8, which writes characters beyond the basic plane as two
// surrogates, so ordinary UTF-8 has to be converted first. A string literal picks this overload
// and not the bool one, because array to pointer is the closer match.
void setAnswer(const std::string& method, const char* text)
{
    setAnswerObject(method, text == nullptr
                                ? nullptr
                                : g_env->NewStringUTF(korvane::native::toModifiedUtf8(text).c_str()));
}
void setAnswer(const std::string& method, int number)
{
    setAnswerObject(method, box("java/lang/Integer", "(I)Ljava/lang/Integer;", number));
}
void setAnswer(const std::string& method, double number)
{
    setAnswerObject(method, box("java/lang/Double", "(D)Ljava/lang/Double;", number));
}
void setAnswer(const std::string& method, bool flag)
{
    setAnswerObject(method, box("java/lang/Boolean", "(Z)Ljava/lang/Boolean;", flag ? JNI_TRUE : JNI_FALSE));
}

std::vector<std::string> takeJournal()
{
    jclass cls = activityClass();
    jmethodID take = g_env->GetStaticMethodID(cls, "takeJournal", "()[Ljava/lang/String;");
    auto lines = static_cast<jobjectArray>(g_env->CallStaticObjectMethod(cls, take));
    EXPECT_FALSE(g_env->ExceptionCheck());
    std::vector<std::string> result;
    jsize count = g_env->GetArrayLength(lines);
    for (jsize i = 0; i < count; ++i)
    {
        auto line = static_cast<jstring>(g_env->GetObjectArrayElement(lines, i));
        EXPECT_FALSE(g_env->ExceptionCheck());
        result.push_back(JniHelper::jstring2string(line));
        // Released inside the loop so that a long journal does not hold one local reference per
        // line.
        g_env->DeleteLocalRef(line);
    }
    g_env->DeleteLocalRef(lines);
    g_env->DeleteLocalRef(cls);
    return result;
}

// Counts the live threads known to the VM through the size of the map from getAllStackTraces,
// which has one entry per thread. Attached native threads are among them, and so are the VM's own,
// so the number is useful only against an earlier count.
int liveJavaThreads()
{
    jclass thread = g_env->FindClass("java/lang/Thread");
    jmethodID all = g_env->GetStaticMethodID(thread, "getAllStackTraces", "()Ljava/util/Map;");
    jobject map = g_env->CallStaticObjectMethod(thread, all);
    EXPECT_FALSE(g_env->ExceptionCheck());
    jclass mapClass = g_env->FindClass("java/util/Map");
    jmethodID size = g_env->GetMethodID(mapClass, "size", "()I");
    int count = g_env->CallIntMethod(map, size);
    EXPECT_FALSE(g_env->ExceptionCheck());
    g_env->DeleteLocalRef(mapClass);
    g_env->DeleteLocalRef(map);
    g_env->DeleteLocalRef(thread);
    return count;
}

// Records what the entry points hand on.
class RecordingCallbacks : public korvane::native::JavaCallbacks
{
public:
    // Installs itself for as long as it lives. A test declares it before the calls it wants to
    // see, and the destructor removes it so that no later call reaches a dead object.
    RecordingCallbacks() { install(this); }
    ~RecordingCallbacks() override { install(nullptr); }

    void networkStateChanged(bool connected) override { add("network " + flag(connected)); }
    void pushTokenRegistered() override { add("pushToken"); }
    void pushDeepLink(const std::string& link) override { add("deeplink " + link); }
    void didCompleteIncentivizedVideo(bool completed, int amount) override
    {
        add("video " + flag(completed) + " " + std::to_string(amount));
    }
    void connectToNetworkCompleted(int network, bool success, bool second) override
    {
        add("connected " + std::to_string(network) + " " + flag(success) + " " + flag(second));
    }
    void disconnectFromNetworkCompleted(int network, bool success) override
    {
        add("disconnected " + std::to_string(network) + " " + flag(success));
    }
    void postCompleted(int network, int callbackId, bool success) override
    {
        add("post " + std::to_string(network) + " " + std::to_string(callbackId) + " " + flag(success));
    }
    // Notes the id and the name alone, so the other fields of a quest do not show in the line.
    void completedQuest(int network, const korvane::data::Value& quest) override
    {
        add("quest " + std::to_string(network) + " " + quest.at("id").asString() + " " +
            quest.at("name").asString());
    }
    void syncNetworkFailed(int network, const std::string& error) override
    {
        add("syncError " + std::to_string(network) + " " + error);
    }
    void setCurrentUser(int network, const korvane::native::SocialUserRecord& user) override
    {
        add("user " + std::to_string(network) + " " + describe(user));
    }
    // An empty list still gives a line with the network number, which shows that the call arrived.
    void setFriends(int network, const std::vector<korvane::native::SocialUserRecord>& friends) override
    {
        std::string line = "friends " + std::to_string(network);
        for (const auto& user : friends)
            line += " [" + describe(user) + "]";
        add(line);
    }
    void sendRequestsCompleted(int network, int callbackId, int type, bool failed,
                               const std::string& requestId,
                               const std::vector<std::string>& recipients) override
    {
        std::string line = "requests " + std::to_string(network) + " " + std::to_string(callbackId) + " " +
                           std::to_string(type) + " " + flag(failed) + " '" + requestId + "'";
        for (const auto& to : recipients)
            line += " " + to;
        add(line);
    }
    void productsRefreshDone(int count) override { add("refreshDone " + std::to_string(count)); }
    // The description and the second amount are left out of the line. The price is printed with
    // six decimals, so 1.99 reads 1.990000.
    void productRefreshed(const std::string& productId, const std::string& title, const std::string&,
                          const std::string& localPrice, double price, double,
                          const std::string& currency) override
    {
        add("product " + productId + " " + title + " " + localPrice + " " + std::to_string(price) + " " +
            currency);
    }
    void productPurchased(const std::string& productId, const std::string& orderId, void* purchase) override
    {
        add("purchased " + productId + " " + orderId);
        // The reference passed in is valid just for the duration of the callback, so a global one
        // is made to use the purchase afterwards. The first purchase is kept, and the test has to
        // delete the reference.
        if (purchase != nullptr && m_purchase == nullptr)
            m_purchase = g_env->NewGlobalRef(static_cast<jobject>(purchase));
    }
    void productPurchaseStartFailed(const std::string& productId, int error) override
    {
        add("startFailed " + productId + " " + std::to_string(error));
    }

    // Filled in order of arrival, so a comparison checks the sequence as well as the content.
    std::vector<std::string> lines;
    jobject m_purchase = nullptr;

private:
    static std::string flag(bool value) { return value ? "true" : "false"; }
    // Writes the fields with commas and without names, so a field that was absent shows as nothing
    // between two commas.
    static std::string describe(const korvane::native::SocialUserRecord& user)
    {
        return std::to_string(user.network) + "," + user.id + "," + user.name + "," + user.firstName + "," +
               user.lastName + "," + flag(user.installed);
    }
    void add(const std::string& line) { lines.push_back(line); }
};

// Clears a pending exception after reporting it, because most JNI calls are not allowed while one
// is pending and the next case would fail for the wrong reason.
void expectNoPendingException()
{
    EXPECT_FALSE(g_env->ExceptionCheck());
    if (g_env->ExceptionCheck())
        g_env->ExceptionClear();
}

// Depends on running before any test that starts the activity, as the activity cannot be unset
// here; in another order it is skipped.
TEST(JniBridgeTest, answersEveryDefaultBeforeTheActivityIsKnown)
{
    if (JniHelper::getGameActivity() != nullptr)
        GTEST_SKIP() << "the activity is already set in this process";
    namespace n = korvane::native;
    EXPECT_EQ(n::getDeviceId(), "");
    EXPECT_FALSE(n::isNetworkAvailable());
    EXPECT_EQ(n::getInt("more_moves"), 0);
    EXPECT_EQ(korvane::network::GameConfiguration::getInt("more_moves"), 0);
    EXPECT_EQ(n::getString("x"), "");
    EXPECT_EQ(n::getDouble("x"), 0.0);
    EXPECT_FALSE(n::getBool("x"));
    EXPECT_FALSE(n::loadInterstitial());
    EXPECT_FALSE(n::isIncentivizedVideoLoaded(true));
    EXPECT_EQ(n::getDevicePushToken(), "");
    EXPECT_EQ(n::socialNetworkAccessToken(1), "");
    EXPECT_FALSE(n::storeIsPurchaseAvailable());
    // These three return nothing, so the empty journal at the end is what shows that they did not
    // reach Java.
    n::crashLog("nothing %d", 1);
    n::sendEvent("levelStarted");
    n::storeRegisterProduct("p");
    korvane::native::AndroidLocale locale;
    EXPECT_EQ(locale.getGroupingSeparator(), "");
    EXPECT_EQ(locale.getDecimalSeparator(), "");
    expectNoPendingException();
    // Works without an activity object, since the journal is read through a static method of the
    // class.
    EXPECT_TRUE(takeJournal().empty());
}

// Sets answers and checks that each value comes back in its native type, then runs a table of
// calls and compares what the Java side noted. A wrong name, signature or argument order shows up
// as a missing or different journal line.
TEST(JniBridgeTest, callsEachJavaMethodByItsNameAndSignature)
{
    startActivity();
    takeJournal();
    setAnswer("getInt more_moves", 5);
    setAnswer("getString greeting", "hello");
    setAnswer("getDouble ratio", 0.25);
    setAnswer("getBool enabled", true);
    setAnswer("isNetworkAvailable", true);
    setAnswer("getDeviceId", "device-1");
    setAnswer("getPkgName", "com.korvane.glazons");
    // The cast makes the argument a null text, which is stored as a Java null and is expected back
    // as an empty string.
    setAnswer("getPushToken", static_cast<const char*>(nullptr));
    setAnswer("socialNetworkAccessToken", "token-1");
    setAnswer("isIncentivizedVideoLoaded", true);
    setAnswer("socialHasUserGrantedPermission", true);

    namespace n = korvane::native;
    EXPECT_EQ(n::getInt("more_moves"), 5);
    EXPECT_EQ(korvane::network::GameConfiguration::getInt("more_moves"), 5);
    // No answer was set for this key, so the result is 0.
    EXPECT_EQ(n::getInt("unknown"), 0);
    EXPECT_EQ(n::getString("greeting"), "hello");
    EXPECT_EQ(n::getDouble("ratio"), 0.25);
    EXPECT_TRUE(n::getBool("enabled"));
    EXPECT_TRUE(n::isNetworkAvailable());
    EXPECT_EQ(n::getDeviceId(), "device-1");
    EXPECT_EQ(n::getPackageName(), "com.korvane.glazons");
    EXPECT_EQ(n::getDevicePushToken(), "") << "a null Java string";
    EXPECT_EQ(n::socialNetworkAccessToken(2), "token-1");
    EXPECT_TRUE(n::isIncentivizedVideoLoaded(false));
    EXPECT_TRUE(n::socialHasUserGrantedPermission(1, "user_friends"));
    // Drops the entries of the queries above, so the first row starts with an empty journal.
    takeJournal();

    // Pairs a native call with the one journal line it must leave. Some Java names differ from the
    // native ones, for instance socialReportAchievementProgress arrives as
    // reportAchievementProgress.
    struct Case
    {
        std::function<void()> call;
        const char* journal;
    } cases[] = {
        {[] { n::configABTesting("one", "two"); }, "configABTesting one two"},
        {[] { n::sendEvent("levelStarted"); }, "sendEvent levelStarted"},
        {[] { n::flushEvents(); }, "flushEvents"},
        {[] { n::showInterstitial(); }, "showInterstitial"},
        {[] { n::setUserId("u-7"); }, "setUserId u-7"},
        {[] { n::copyShippedConfiguration(); }, "copyShippedConfiguration"},
        {[] { n::openUrl("https://example.invalid/x"); }, "openUrl https://example.invalid/x"},
        {[] { n::removeSplashView(); }, "removeSplashView"},
        {[] { n::showQuitDialog("T", "M", "Q", "S"); }, "showQuitDialog T M Q S"},
        {[] { n::getAppVersion(); }, "getAppVersion"},
        {[] { n::getAppVersionCode(); }, "getAppVersionCode"},
        {[] { n::getSuggestedResolution(); }, "getSuggestedResolution"},
        {[] { n::getAppStoreUrl(); }, "getAppStoreUrl"},
        {[] { n::getExternalStorageDirectory(); }, "getExternalStorageDirectory"},
        {[] { n::isDeviceConsideredTablet(); }, "isDeviceConsideredTablet"},
        {[] { n::setCrashBool("k", true); }, "setCrashBool k true"},
        {[] { n::setCrashInt("k", -3); }, "setCrashInt k -3"},
        {[] { n::setCrashFloat("k", 1.5f); }, "setCrashFloat k 1.5"},
        {[] { n::setCrashString("k", "v"); }, "setCrashString k v"},
        {[] { n::updateUserProperty("store", "Google"); }, "updateUserProperty store Google"},
        {[]
         {
             // Structured parameters cross the bridge as JSON text, so the map with level 3
             // arrives as {"level":3}.
             korvane::data::Value params(korvane::data::Value::kMap);
             params["level"] = 3;
             n::trackEvent("level_result", params);
         },
         "trackEvent level_result {\"level\":3}"},
        {[] { n::trackAttributionEvent("install", korvane::data::Value(korvane::data::Value::kMap)); },
         "trackAttributionEvent install {}"},
        {[] { n::addMessagingTag("vip", false); }, "addMessagingTag vip false"},
        {[] { n::removeMessagingTag("vip"); }, "removeMessagingTag vip"},
        {[] { n::scheduleLocalNotification(4, "Lives full", 3600); },
         "scheduleLocalNotification 4 Lives full 3600"},
        {[] { n::cancelLocalNotification(4); }, "cancelLocalNotification 4"},
        {[] { n::cancelAllLocalNotifications(); }, "cancelAllLocalNotifications"},
        {[] { n::socialConnectToNetwork(1); }, "socialConnectToNetwork 1"},
        {[] { n::socialDisconnectFromNetwork(2); }, "socialDisconnectFromNetwork 2"},
        {[] { n::socialIsConnected(1); }, "socialIsConnected 1"},
        {[] { n::socialSyncNetwork(1); }, "socialSyncNetwork 1"},
        {[] { n::socialShowAchievements(2); }, "socialShowAchievements 2"},
        {[] { n::socialReportAchievementProgress(2, "ach", 50.0f); }, "reportAchievementProgress 2 ach 50.0"},
        {[] { n::socialShowQuests(2); }, "socialShowQuests 2"},
        {[] { n::socialSubmitQuestEvent(2, "ev", 3); }, "socialSubmitQuestEvent 2 ev 3"},
        {[] { n::socialSendInvites(1); }, "socialSendInvites 1"},
        {[] { n::socialRequestNewPermission(1, "publish", true); },
         "socialRequestNewPermission 1 publish true"},
        {[] { n::socialSendRequests(1, 9, 2, korvane::data::Value(korvane::data::Value::kMap)); },
         "socialSendRequests 1 9 2 {}"},
        {[] { n::socialPostToUserFeed(1, 8, korvane::data::Value(korvane::data::Value::kMap), true); },
         "socialPost 1 8 {} true"},
        {[] { n::loadIncentivizedVideo(); }, "loadIncentivizedVideo"},
        {[] { n::showIncentivizedVideo(); }, "showIncentivizedVideo"},
        {[] { n::isInterstitialLoaded(); }, "isInterstitialLoaded"},
        {[] { n::loadInterstitial(); }, "loadInterstitial"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.journal);
        c.call();
        expectNoPendingException();
        // Comparing with a list of one line also catches a call that reaches Java twice. Taking
        // the journal empties it for the next row.
        EXPECT_EQ(takeJournal(), std::vector<std::string>{c.journal});
    }
    // These two are answered on the native side without a call into Java, as the empty journal
    // below confirms.
    EXPECT_EQ(n::getPlatformName(), "android");
    EXPECT_EQ(n::getTimezoneMinutesFromUtc(), 0);
    EXPECT_TRUE(takeJournal().empty());
}

TEST(JniBridgeTest, passesTextBeyondTheBasicPlaneAndInvalidBytesSafely)
{
    startActivity();
    takeJournal();
    // The name ends in an emoji, four bytes in UTF-8 and two surrogates in Java. It must survive
    // both directions.
    setAnswer("getString name", "Ann \xF0\x9F\x98\x80");
    EXPECT_EQ(korvane::native::getString("name"), "Ann \xF0\x9F\x98\x80");
    // The last byte, 0xFF, cannot occur in UTF-8. It is expected to arrive as the replacement
    // character, the bytes EF BF BD, while the emoji before it stays intact.
    korvane::native::setUserId("u\xF0\x9F\x8E\x89\xFF");
    expectNoPendingException();
    EXPECT_EQ(takeJournal(),
              (std::vector<std::string>{"getString name", "setUserId u\xF0\x9F\x8E\x89\xEF\xBF\xBD"}));
}

// A failed lookup of a class or method raises a Java exception. The helper has to clear it before
// returning false, or the next JNI call would run with it pending, so the check follows each
// lookup.
TEST(JniBridgeTest, givesTheDefaultAndLeavesNoExceptionForAMissingOrFailingMethod)
{
    startActivity();
    JniMethodInfo_ info;
    EXPECT_FALSE(JniHelper::getGameActivityMethodInfo(info, "noSuchMethod", "()V"));
    expectNoPendingException();
    // The method exists under this name, but the lookup needs name and signature to match.
    EXPECT_FALSE(JniHelper::getGameActivityMethodInfo(info, "getInt", "()I")) << "wrong signature";
    expectNoPendingException();
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, "com/Korvane/NoSuchClass", "x", "()V"));
    expectNoPendingException();
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, "com/Korvane/store/GooglePlayHelper", "x", "()V"));
    expectNoPendingException();
    EXPECT_FALSE(JniHelper::getMethodInfo_DefaultClassLoader(info, "no/Such", "x", "()V"));
    expectNoPendingException();
    // After five failed lookups the structure is still untouched, so the return value must be
    // tested before its fields are used.
    EXPECT_EQ(info.env, nullptr) << "filled only on success";

    // A Java method that throws (an answer of the wrong type) gives the default too.
    setAnswer("getInt broken", "not a number");
    EXPECT_EQ(korvane::native::getInt("broken"), 0);
    expectNoPendingException();
    takeJournal();
}

// Keeps four workers alive at the same time, counts the VM's threads, then lets them end and
// counts again. Attaching is visible as four more threads, detaching as a return to the first
// count.
TEST(JniBridgeTest, attachesEachWorkerThreadOnceAndDetachesItAtExit)
{
    startActivity();
    setAnswer("getDeviceId", "device-2");
    // Taken before any worker exists, so the VM's own threads cancel out in both comparisons.
    const int baseline = liveJavaThreads();
    std::mutex mutex;
    std::condition_variable condition;
    int arrived = 0;
    bool leave = false;
    // Atomic because the workers raise these counters before they take the mutex.
    std::atomic<int> sameEnvironment{0};
    std::atomic<int> answered{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
    {
        workers.emplace_back(
            [&]
            {
                // The first call into Java on a new thread, so it has to attach the thread before
                // it can ask for the id.
                if (korvane::native::getDeviceId() == "device-2")
                    ++answered;
                JNIEnv* first = JniHelper::getEnv();
                korvane::native::getDeviceId();
                // The same environment before and after another call shows that the thread stayed
                // attached in between.
                if (first != nullptr && JniHelper::getEnv() == first)
                    ++sameEnvironment;
                std::unique_lock<std::mutex> lock(mutex);
                ++arrived;
                condition.notify_all();
                // Holds the thread until the main thread has counted. A worker that ended early
                // would already be detached and missing from the count.
                condition.wait(lock, [&] { return leave; });
            });
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Waits on the same condition variable as the workers, which is why they wake everyone and
        // why both sides test their own condition.
        condition.wait(lock, [&] { return arrived == 4; });
    }
    EXPECT_EQ(liveJavaThreads(), baseline + 4) << "one attachment per thread";
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex so that a worker cannot check the flag, miss the change and then
        // sleep through the notification.
        leave = true;
    }
    condition.notify_all();
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(answered.load(), 4);
    EXPECT_EQ(sameEnvironment.load(), 4);
    // Counted after the joins, when the threads have ended and their detaching at exit is
    // complete.
    EXPECT_EQ(liveJavaThreads(), baseline) << "every worker detached when it ended";
    takeJournal();
}

TEST(JniBridgeTest, cutsALongCrashLogToTheBufferAndEndsItWithALineFeed)
{
    startActivity();
    takeJournal();
    // Longer than the log buffer: of the 20000 characters 16380 are kept, and the line feed
    // follows them, so a cut text still ends its line.
    std::string longText(20000, 'x');
    korvane::native::crashLog("%s", longText.c_str());
    korvane::native::crashLog("level %d-%d", 3, 14);
    std::vector<std::string> journal = takeJournal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0], "crashLog " + std::string(16380, 'x') + "\n");
    // A short text gets the line feed too, although its format has none.
    EXPECT_EQ(journal[1], "crashLog level 3-14\n");
}

// Whole numbers are printed without decimals and others with two, so 1234567 gives 1.234.567 and
// 1234.5 gives 1.234,50. The sign stays outside the grouping, and empty separators leave the
// digits unbroken.
TEST(JniBridgeTest, formatsNumbersWithTheSeparatorsOfTheJavaSide)
{
    startActivity();
    struct Case
    {
        const char* grouping;
        const char* decimal;
        double value;
        const char* text;
    } cases[] = {
        {".", ",", 1234567, "1.234.567"},
        {".", ",", 1234.5, "1.234,50"},
        {".", ",", -1234, "-1.234"},
        {",", ".", 1234.5, "1,234.50"},
        {"", "", 1234567, "1234567"},
        {"\xE2\x80\xAF", ",", 1000,
         "1\xE2\x80\xAF"
         "000"},
    };
    // The last row uses a separator of three bytes, so grouping must insert whole strings and not
    // single characters. Its expected text is split in two literals because the digits after the
    // hex escape would otherwise be read as part of it.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        setAnswer("getLocaleGroupingSeparator", c.grouping);
        setAnswer("getLocaleDecimalSeparator", c.decimal);
        // Created after the answers are set, anew for each row, so it reads the separators of this
        // row.
        korvane::native::AndroidLocale locale;
        EXPECT_EQ(locale.getGroupingSeparator(), c.grouping);
        korvane::utility::NumberFormatter formatter(locale);
        EXPECT_EQ(formatter.toString(c.value), c.text);
    }
    takeJournal();
}

// The expected journal fixes the order: the credentials are passed first, then the projects as
// JSON text, and later events follow.
TEST(JniBridgeTest, startsTheGameConfigurationWithCredentialsThenProjects)
{
    startActivity();
    takeJournal();
    korvane::data::Value projects(korvane::data::Value::kVector);
    projects.pushBack(korvane::data::Value("booster_test"));
    korvane::network::GameConfiguration::init("first", "second", projects);
    // The second start has no effect: neither the word "again" nor a second list of projects
    // appears in the journal.
    korvane::network::GameConfiguration::init("again", "again", projects);
    ASSERT_NE(korvane::network::GameConfiguration::getInstance(), nullptr);
    EXPECT_EQ(korvane::network::GameConfiguration::getInstance()->getProjects(), projects);
    korvane::network::GameConfiguration::sendEvent("levelCompleted");
    EXPECT_EQ(takeJournal(),
              (std::vector<std::string>{"configABTesting first second", "loadABProjects [\"booster_test\"]",
                                        "sendEvent levelCompleted"}));
    // Removes the instance, so the configuration started here does not carry over into other
    // tests.
    korvane::network::GameConfiguration::destroy();
}

// Goes the opposite way to the tests above: static Java methods are called, the exported entry
// points of the loaded library turn their arguments into native values, and the installed receiver
// writes them down.
TEST(JniBridgeTest, deliversTheJavaSideCallsToTheNativeReceivers)
{
    startActivity();
    takeJournal();
    RecordingCallbacks received;
    jclass activity = activityClass();
    // Finds a static method of the activity class by name and signature and calls it. The
    // arguments are passed on unchecked, so they must fit the signature string.
    auto call = [&](const char* method, const char* signature, auto... args)
    {
        jmethodID id = g_env->GetStaticMethodID(activity, method, signature);
        ASSERT_NE(id, nullptr) << method;
        g_env->CallStaticVoidMethod(activity, id, args...);
        expectNoPendingException();
    };
    auto str = [&](const char* text) { return g_env->NewStringUTF(text); };

    callStatic("com/Korvane/util/NetworkStateReceiver", "report", "(Z)V", JNI_TRUE);
    // The integer state 2 is expected to reach the receiver as not connected.
    callStatic("com/Korvane/util/NetworkStateReceiver", "networkStateChanged", "(I)V", 2);
    call("pushTokenRegistered", "()V");
    call("nativeHandleDeeplink", "(Ljava/lang/String;)V", str("glazons://level/3"));
    call("incentivizedVideoCompleted", "(ZI)V", JNI_TRUE, 25);
    call("socialCompletedConnectedToNetwork", "(IZZ)V", 1, JNI_TRUE, JNI_FALSE);
    call("socialCompletedDisconnectedFromNetwork", "(IZ)V", 2, JNI_FALSE);
    call("socialCompletedPost", "(IIZ)V", 1, 12, JNI_TRUE);
    call("socialCompletedQuest", "(ILjava/lang/String;)V", 2,
         str("{\"id\":\"q1\",\"name\":\"Quest\",\"desc\":\"d\",\"imageUrl\":\"u\",\"reward\":5}"));
    call("socialSyncError", "(ILjava/lang/String;)V", 2, str("offline"));
    call("socialSetCurrentUser", "(ILjava/lang/String;)V", 2,
         str("{\"id\":\"10\",\"name\":\"Ann "
             "Lee\",\"first_name\":\"Ann\",\"last_name\":\"Lee\",\"installed\":true}"));
    // Fields missing from the JSON become empty strings, and a missing installed flag becomes
    // false, as in the first and third friend.
    call("socialSetFriends", "(ILjava/lang/String;)V", 1,
         str("[{\"id\":\"1\",\"name\":\"A\"},{\"id\":\"2\",\"installed\":true},{\"id\":\"3\",\"first_name\":"
             "\"C\"}]"));
    call("socialSetFriends", "(ILjava/lang/String;)V", 1, str("[]"));
    // Recipients are read from numbered keys starting at 0 until one is missing. With to[2] absent
    // the result is a and b, and to[3] is not reached.
    call("socialCompletedSendRequests", "(IIIZLjava/lang/String;)V", 1, 4, 2, JNI_FALSE,
         str("{\"request\":\"r-9\",\"to[0]\":\"a\",\"to[1]\":\"b\",\"to[3]\":\"d\"}"));
    // The failed flag is false, but the error key turns the result into a failure, and the request
    // id and the recipients are dropped.
    call("socialCompletedSendRequests", "(IIIZLjava/lang/String;)V", 1, 5, 2, JNI_FALSE,
         str("{\"request\":\"r-9\",\"error\":\"denied\",\"to[0]\":\"a\"}"));
    // Here the flag itself reports the failure, and the request id is dropped in the same way.
    call("socialCompletedSendRequests", "(IIIZLjava/lang/String;)V", 1, 6, 1, JNI_TRUE,
         str("{\"request\":\"r\"}"));
    g_env->DeleteLocalRef(activity);

    EXPECT_EQ(received.lines, (std::vector<std::string>{
                                  "network true",
                                  "network false",
                                  "pushToken",
                                  "deeplink glazons://level/3",
                                  "video true 25",
                                  "connected 1 true false",
                                  "disconnected 2 false",
                                  "post 1 12 true",
                                  "quest 2 q1 Quest",
                                  "syncError 2 offline",
                                  "user 2 1,10,Ann Lee,Ann,Lee,true",
                                  "friends 1 [1,1,A,,,false] [1,2,,,,true] [1,3,,C,,false]",
                                  "friends 1",
                                  "requests 1 4 2 false 'r-9' a b",
                                  "requests 1 5 2 true ''",
                                  "requests 1 6 1 true ''",
                              }));
}

TEST(JniBridgeTest, reachesTheStoreHelperThroughTheAppClassLoader)
{
    startActivity();
    takeJournal();
    RecordingCallbacks received;
    namespace n = korvane::native;
    n::storeRegisterProduct("com.korvane.glazons.inapp.currencypack1");
    EXPECT_TRUE(n::storeIsPurchaseAvailable());
    n::storeRefreshProducts(true);
    n::storePurchaseProduct("com.korvane.glazons.inapp.currencypack1");
    n::storePurchaseProduct("fail.pack");
    // Stops the test if no purchase was reported, because the next calls use the reference.
    ASSERT_NE(received.m_purchase, nullptr);
    // Hands the kept object back to Java. The journal line ends in the order id of the first
    // purchase, which shows that the same object arrived.
    n::storeConsumePurchase(true, received.m_purchase);
    expectNoPendingException();
    g_env->DeleteGlobalRef(received.m_purchase);

    EXPECT_EQ(
        received.lines,
        (std::vector<std::string>{
            "product com.korvane.glazons.inapp.currencypack1 Title com.korvane.glazons.inapp.currencypack1 "
            "1,99 EUR 1.990000 EUR",
            "refreshDone 1",
            "purchased com.korvane.glazons.inapp.currencypack1 order-com.korvane.glazons.inapp.currencypack1",
            "startFailed fail.pack 7",
        }));
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{
                                 "registerProductStatic com.korvane.glazons.inapp.currencypack1",
                                 "isPurchaseAvailableStatic",
                                 "refreshProductsStatic true",
                                 "purchaseProductStatic com.korvane.glazons.inapp.currencypack1",
                                 "purchaseProductStatic fail.pack",
                                 "consumePurchaseStatic true order-com.korvane.glazons.inapp.currencypack1",
                             }));
}

} // namespace

// A main of its own is needed because the environment must be added before the tests run. The
// framework takes ownership of the environment object and deletes it.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment());
    return RUN_ALL_TESTS();
}
