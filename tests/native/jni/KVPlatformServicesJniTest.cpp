// The platform services against a real Java VM and the Java stand-in of the app's side: what each
// reports to the Java side, and the Java side's calls reaching the services through the entry points.
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "native/Achievements/KVAchievementManager.h"
#include "native/Achievements/KVBoolAchievement.h"
#include "native/Achievements/KVIncrementalAchievement.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "native/Ads/KVAdManager.h"
#include "native/Events/KVLiveEventsManager.h"
#include "native/Store/KVStoreManager.h"
#include "native/KVAnalyticsManager.h"
#include "native/KVDeepLinkManager.h"
#include "native/KVSocialManager.h"
#include "native/Platform/android/KVJniHelper.h"
#include "native/Platform/android/Store/KVStoreManagerGooglePlayImpl.h"
#include "native/Quests/KVQuestManager.h"
#include "utility/KVCallbackList.h"
#include "utility/KVConfigToken.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>

#include <string>
#include <vector>

using namespace korvane;
using data::Value;
using korvane::native::JniHelper;

namespace
{

// Both are filled in by JvmEnvironment::SetUp before the first test runs. A JNIEnv belongs to one
// thread, here the one that created the VM, so the tests and the helpers below have to stay on
// that thread.
JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;

// Starts the one VM that the tests share; it keeps running from test to test, and so does whatever
// the Java side remembers. That is why tests clear the scripted answers and the journal
// themselves.
class JvmEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The options hold just a pointer to this text, so it needs a named string that lives
        // until JNI_CreateJavaVM has returned.
        std::string classPath = std::string("-Djava.class.path=") + KV_JAVA_CLASSPATH;
        JavaVMOption options[2];
        options[0].optionString = const_cast<char*>(classPath.c_str());
        // Makes the VM check the JNI calls made by the services as well as by the tests, so a
        // wrong reference or a call with a pending exception is reported instead of passing
        // unnoticed.
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        JavaVMInitArgs args;
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        // With JNI_FALSE an option the VM does not know makes the creation fail, so the tests
        // cannot run without the JNI checks asked for above.
        args.ignoreUnrecognized = JNI_FALSE;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&g_env), &args), JNI_OK);
        jclass activity = g_env->FindClass("com/Korvane/KorvaneGameActivity");
        ASSERT_NE(activity, nullptr);
        jmethodID load = g_env->GetStaticMethodID(activity, "loadNativeLibrary", "(Ljava/lang/String;)V");
        jstring path = g_env->NewStringUTF(KV_NATIVE_JNI_LIBRARY);
        g_env->CallStaticVoidMethod(activity, load, path);
        // ExceptionDescribe prints the Java stack trace and also clears the pending exception. The
        // JNI calls that follow are not allowed while one is pending.
        if (g_env->ExceptionCheck())
            g_env->ExceptionDescribe();
        g_env->DeleteLocalRef(path);
        jmethodID start = g_env->GetStaticMethodID(activity, "start", "()Lcom/Korvane/KorvaneGameActivity;");
        jobject started = g_env->CallStaticObjectMethod(activity, start);
        ASSERT_FALSE(g_env->ExceptionCheck());
        g_env->DeleteLocalRef(started);
        g_env->DeleteLocalRef(activity);
    }
};

jclass activityClass()
{
    return g_env->FindClass("com/Korvane/KorvaneGameActivity");
}

// Returns the lines the Java side has noted and takes them away, which the tests rely on: a bare
// takeJournal() drops what the set-up reported, so the next call holds just the lines written
// since.
std::vector<std::string> takeJournal()
{
    jclass cls = activityClass();
    jmethodID take = g_env->GetStaticMethodID(cls, "takeJournal", "()[Ljava/lang/String;");
    auto lines = static_cast<jobjectArray>(g_env->CallStaticObjectMethod(cls, take));
    EXPECT_FALSE(g_env->ExceptionCheck());
    std::vector<std::string> result;
    for (jsize i = 0; i < g_env->GetArrayLength(lines); ++i)
    {
        auto line = static_cast<jstring>(g_env->GetObjectArrayElement(lines, i));
        EXPECT_FALSE(g_env->ExceptionCheck());
        result.push_back(JniHelper::jstring2string(line));
        // This code never returns into Java, which would free local references by itself. Each
        // line's reference is therefore deleted in the loop; otherwise a long journal would pile
        // them up.
        g_env->DeleteLocalRef(line);
    }
    g_env->DeleteLocalRef(lines);
    g_env->DeleteLocalRef(cls);
    return result;
}

// Scripts the stand-in's answer of a method: a text, a flag, or nothing (null removes it).
void setAnswer(const std::string& method, jobject value)
{
    jclass cls = activityClass();
    jmethodID set = g_env->GetStaticMethodID(cls, "setAnswer", "(Ljava/lang/String;Ljava/lang/Object;)V");
    jstring name = g_env->NewStringUTF(method.c_str());
    g_env->CallStaticVoidMethod(cls, set, name, value);
    EXPECT_FALSE(g_env->ExceptionCheck());
    g_env->DeleteLocalRef(name);
    // The helper takes over the reference: it is deleted here, so a caller passes a fresh local
    // reference and must not use it afterwards. Both overloads below hand theirs over this way.
    if (value != nullptr)
        g_env->DeleteLocalRef(value);
    g_env->DeleteLocalRef(cls);
}
// Needed for string literals: without this overload a text such as "offline" would convert from
// pointer to bool and be scripted as the flag true.
void setAnswer(const std::string& method, const char* text)
{
    setAnswer(method, g_env->NewStringUTF(text));
}
// The Java setter takes an Object, so the flag is boxed through Boolean.valueOf before it is
// passed on.
void setAnswer(const std::string& method, bool flag)
{
    jclass boolean = g_env->FindClass("java/lang/Boolean");
    jmethodID valueOf = g_env->GetStaticMethodID(boolean, "valueOf", "(Z)Ljava/lang/Boolean;");
    jobject boxed = g_env->CallStaticObjectMethod(boolean, valueOf, flag ? JNI_TRUE : JNI_FALSE);
    EXPECT_FALSE(g_env->ExceptionCheck());
    g_env->DeleteLocalRef(boolean);
    setAnswer(method, boxed);
}

// Scripted answers stay on the Java side after a test ends. A test that sets some calls this last,
// so that the next test does not meet them.
void clearAnswers()
{
    jclass cls = activityClass();
    g_env->CallStaticVoidMethod(cls, g_env->GetStaticMethodID(cls, "clearAnswers", "()V"));
    EXPECT_FALSE(g_env->ExceptionCheck());
    g_env->DeleteLocalRef(cls);
}

// Calls a static void method of the activity class, passing on the arguments after the signature.
// The compiler cannot check them against it: "(ZI)V" needs exactly a flag and an int. When the
// method is not found, the ASSERT leaves this helper only; the calling test goes on, marked as
// failed.
void callEntry(const char* method, const char* signature, ...)
{
    jclass cls = activityClass();
    jmethodID id = g_env->GetStaticMethodID(cls, method, signature);
    ASSERT_NE(id, nullptr) << method;
    va_list args;
    va_start(args, signature);
    g_env->CallStaticVoidMethodV(cls, id, args);
    va_end(args);
    EXPECT_FALSE(g_env->ExceptionCheck()) << method;
    g_env->DeleteLocalRef(cls);
}

Value json(const char* text)
{
    return data::JsonValueFormatter().parseString(text);
}

TEST(PlatformServicesJniTest, achievementsReportTheirPercentToEachNetworkWithAnId)
{
    data::DataManager::getInstance()->clear();
    native::AchievementManager manager;
    manager.configure(json(R"({"achievements":[
        {"type":"increment","id":"cannons","gameCenterId":"gc.c","googlePlusId":"gp.c","gameCircleId":"ci.c",
         "maxValue":100},
        {"type":"bool","id":"buyer","googlePlusId":"gp.b"}]})"));
    takeJournal();
    // The maximum is 100, so 95 steps are 95 percent, reported once for each of the three ids.
    // Adding 0 changes nothing and gives no line. Adding 10 would make 105, which is reported as
    // 100.0. "buyer" has an id for one network, so completing it gives a single line.
    auto cannons = manager.getAchievement<native::IncrementalAchievement>("cannons");
    cannons->increment(95);
    cannons->increment(0);
    cannons->increment(10);
    manager.getAchievement<native::BoolAchievement>("buyer")->complete();
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{
                                 "reportAchievementProgress 4 gc.c 95.0",
                                 "reportAchievementProgress 2 gp.c 95.0",
                                 "reportAchievementProgress 8 ci.c 95.0",
                                 "reportAchievementProgress 4 gc.c 100.0",
                                 "reportAchievementProgress 2 gp.c 100.0",
                                 "reportAchievementProgress 8 ci.c 100.0",
                                 "reportAchievementProgress 2 gp.b 100.0",
                             }));
}

// The stored property has to be in place before configure, which is the step that replays it. The
// journal is not emptied at the start here, so the test needs it to be empty when it begins.
TEST(PlatformServicesJniTest, analyticsReplaysStoredPropertiesBeforeNewOnes)
{
    data::DataManager::getInstance()->clear();
    data::DataManager::getInstance()->setValue(native::AnalyticsManager::kDataKeyUserProperties,
                                               json(R"({"store":"Google"})"));
    native::AnalyticsManager analytics;
    // Before configure the two calls differ: the property update leaves no line in the journal,
    // while the event is still reported.
    analytics.updateUserProperty("early", "lost");
    analytics.trackEvent("level_result", json(R"({"level":3})"));
    analytics.configure(utility::ConfigToken<data::DataManager>::valid());
    analytics.updateUserProperty("build", "Release");
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"trackEvent level_result {\"level\":3}",
                                                       "updateUserProperty store Google",
                                                       "updateUserProperty build Release"}));
}

TEST(PlatformServicesJniTest, questEventsGoToThePlatformNetworkOneStepAtATime)
{
    data::DataManager::getInstance()->clear();
    native::QuestManager quests;
    quests.configure(json(R"({"events":[{"id":"bowling_ball_used","googlePlusId":"gp-bowl","gameCenterId":"x"},
                                        {"id":"silent","googlePlusId":""}]})"));
    takeJournal();
    // The amount 3 still gives a single line, and its last number is 1. Only the googlePlusId is
    // used, as network 2; the gameCenterId of the same event appears nowhere. The two calls after
    // it add no line.
    quests.reportEvent("bowling_ball_used", 3);
    quests.reportEvent("silent", 1);
    quests.reportEvent("unknown", 1);
    EXPECT_EQ(takeJournal(), std::vector<std::string>{"socialSubmitQuestEvent 2 gp-bowl 1"});
}

TEST(PlatformServicesJniTest, deepLinksAndFinishedVideosReachTheirManagers)
{
    callEntry("nativeHandleDeeplink", "(Ljava/lang/String;)V", g_env->NewStringUTF("glazons://level/3"));
    callEntry("nativeHandleDeeplink", "(Ljava/lang/String;)V", g_env->NewStringUTF(""));
    // Popping takes the link away. Two entries were called, yet the second pop finds nothing, so
    // the second call neither replaced the first link nor queued one of its own.
    EXPECT_EQ(native::DeepLinkManager::getInstance()->popDeepLink(), Value("glazons://level/3"));
    EXPECT_TRUE(native::DeepLinkManager::getInstance()->popDeepLink().isNull());

    utility::CallbackList owner;
    std::vector<std::string> videos;
    // The answer true lets the manager accept the request. The callback does not run then, but
    // when the Java side reports the end of the video: JNI_TRUE and 25 arrive as "1 25".
    setAnswer("showIncentivizedVideo", true);
    EXPECT_TRUE(native::AdManager::getInstance()->showIncentivizedVideo(owner.create<void(bool, int)>(
        [&](bool completed, int amount) { videos.push_back(std::to_string(completed) + " " + std::to_string(amount)); })));
    callEntry("incentivizedVideoCompleted", "(ZI)V", JNI_TRUE, 25);
    EXPECT_EQ(videos, std::vector<std::string>{"1 25"});
    clearAnswers();
}

TEST(PlatformServicesJniTest, theJavaSideConnectsSyncsAndAnswersThroughTheSocialManager)
{
    native::SocialManager* social = native::SocialManager::getInstance();
    std::vector<std::string> seen;
    utility::EventListenerList listeners;
    utility::EventDispatcher::getInstance()->addListener(
        listeners.create([&](const std::string& name, const Value& payload)
                         { seen.push_back(name + " " + payload.at("uid").asString()); }),
        native::SocialManager::kEventKeyNetworkConnected);
    // All three answers are scripted before the connect, because the connect goes straight on to
    // the sync, and the friends and the user are already there when it returns.
    setAnswer("socialConnectToNetwork", true);
    setAnswer("socialFriends", R"([{"id":"A","installed":true},{"id":"B"}])");
    setAnswer("socialUser", R"({"id":"C","name":"Cee","first_name":"C","last_name":"E"})");
    takeJournal();
    utility::CallbackList owner;
    std::vector<std::string> answers;
    // The callback's flags are written as digits: "10" is ok as 1 and flag as 0.
    social->connectToNetwork(native::KVSocialNetworkFacebook,
                             owner.create<void(bool, bool, const std::string&)>(
                                 [&](bool ok, bool flag, const std::string& error)
                                 { answers.push_back(std::to_string(ok) + std::to_string(flag) + error); }));
    // No game server is configured here: the connect answers with the sync's result at once.
    EXPECT_EQ(answers, std::vector<std::string>{"10"});
    EXPECT_EQ(seen, std::vector<std::string>{"kEventKeyNetworkConnected C"});
    EXPECT_TRUE(social->isSyncedToNetwork(native::KVSocialNetworkFacebook));
    // Both friends are in the answer, but only A carries installed, so B is not counted as
    // playing.
    EXPECT_EQ(social->playingFriends(native::KVSocialNetworkFacebook).size(), 1u);
    // The second line shows that the connect started the sync itself; the test has not called
    // syncNetwork yet.
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"socialConnectToNetwork 1", "socialSyncNetwork 1"}));

    // A request the device reports as failed, then a post: numbers 1 and 2 of one counter.
    setAnswer("socialSendRequests", "");
    setAnswer("socialPost", true);
    social->sendRequests(native::KVSocialNetworkFacebook, 1, json(R"({"world_number":0})"),
                         owner.create<void(bool, int, int)>([&](bool failed, int sent, int toDelete)
                         { answers.push_back(std::to_string(failed) + std::to_string(sent) + std::to_string(toDelete)); }));
    social->post(native::KVSocialNetworkFacebook, json(R"({"text":"hi"})"), true,
                 owner.create<void(bool)>([&](bool ok) { answers.push_back("post " + std::to_string(ok)); }));
    // "100" reads as failed 1, sent 0 and toDelete 0. Both callbacks have run by now, in the order
    // of the calls.
    EXPECT_EQ(answers, (std::vector<std::string>{"10", "100", "post 1"}));
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"socialSendRequests 1 1 1 {\"world_number\":0}",
                                                       "socialPost 1 2 {\"text\":\"hi\"} true"}));

    // A sync error disconnects the network through the Java side and answers false.
    setAnswer("socialSyncError", "offline");
    setAnswer("socialDisconnectFromNetwork", true);
    // The network is still connected when this sync starts, so the checks below show that the
    // failure itself ended the connection and dropped the current user.
    social->syncNetwork(native::KVSocialNetworkFacebook,
                        owner.create<void(bool, const std::string&)>(
                            [&](bool ok, const std::string& error) { answers.push_back(std::to_string(ok) + error); }));
    EXPECT_EQ(answers.back(), "0offline");
    EXPECT_FALSE(social->isConnectedToNetwork(native::KVSocialNetworkFacebook));
    EXPECT_FALSE(social->currentUser(native::KVSocialNetworkFacebook));
    clearAnswers();
}

TEST(PlatformServicesJniTest, aStoreSaleCancelledOrFailedInTheStoreReportsTwoOrThree)
{
    // The economy has to exist before getInstance is used, and destroy at the end of the test
    // removes it again together with the storage added here.
    economy::Economy::init();
    auto storage = std::make_shared<economy::SimpleResourceStorage>();
    const economy::Resource lives("collapse_lives");
    storage->addType(lives);
    economy::Economy::getInstance()->getResourceStorage()->addStorage(storage);
    setAnswer("isNetworkAvailable", true);
    // The store takes no order before start-up has given it its order-id salt.
    native::StoreManagerGooglePlayImpl::setOrderIdSalt("test-order-id-salt");
    native::StoreManager* store = native::StoreManager::getInstance();
    // Both products are registered before the refresh, under the same names that the events later
    // carry as sale_sku.
    for (const char* product : {"cancel.sale", "fail.sale"})
        store->registerProduct(0, product, [] {}, "Sale", "A sale", "$1");
    store->refreshProducts(false);

    native::LiveEventsManager events;
    utility::CallbackList owner;
    std::vector<int> results;
    for (const char* sku : {"cancel.sale", "fail.sale"})
    {
        // The two events are alike but for the product, so the different results come from the
        // store's answer alone.
        Value sale = json(R"({"id":"s","event_type":"resource_sale","resource_sale_outcome":"collapse_lives:3"})");
        sale["sale_sku"] = Value(sku);
        events.executeEvent(sale, owner.create<void(int)>([&](int result) { results.push_back(result); }));
    }
    EXPECT_EQ(results, (std::vector<int>{2, 3}));
    // The sale's outcome is three collapse_lives. Neither a cancelled nor a failed purchase hands
    // them out, so the amount stays 0.
    EXPECT_EQ(storage->getAmount(lives), 0u);
    clearAnswers();
    economy::Economy::destroy();
}

} // namespace

// GoogleTest takes ownership of the environment and deletes it, so it must be created with new and
// not be freed here.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment());
    return RUN_ALL_TESTS();
}
