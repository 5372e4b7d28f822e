/*
 * Plays the social network for the app with one fixed player and a few friends. setAnswer chooses
 * how the next sign-in ends, connectToNetwork turns that into the connected state, and sync,
 * requests, posts and the token then depend on it. Results are not returned to the caller but go
 * through the main thread's scheduler to JavaCallbacks, while a line for the journal is noted at
 * the call. One mutex guards the answer, the connected state, the journal and the request counter.
 * With a JVM, the same people are passed to the Java activity as JSON instead.
 */
#include "tools/glazons-app/KVAppHostSocial.h"

#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "native/KVJavaCallbacks.h"
#include "platform/stage/Director.h"

#include <functional>

#if defined(KV_APP_JAVA_CLASSPATH)
#include "native/Platform/android/KVJniHelper.h"

#include <jni.h>
#endif

namespace korvane::apprun {

namespace {

// The one network number that can be signed in; a connect to another number completes as not
// connected.
constexpr int kFacebook = 1;

// The callers pass lambdas that capture by value, so a call can run after the method that made it
// has returned. They hand it over with m_mutex released, which lets a callback call back into the
// host.
void onMainThread(std::function<void()> call)
{
    stage::Director::getInstance().getScheduler().runOnMainThread(std::move(call));
}

// The JSON shape of a person, used for both the player and the friends; recordOf carries the same
// fields for the native callbacks, so a new field belongs in both.
data::Value personValue(const AppSocialAccount::Person& person)
{
    data::Value value(data::Value::kMap);
    value["id"] = data::Value(person.id);
    value["name"] = data::Value(person.name);
    value["first_name"] = data::Value(person.firstName);
    value["last_name"] = data::Value(person.lastName);
    value["installed"] = data::Value(person.installed);
    return value;
}

native::SocialUserRecord recordOf(const AppSocialAccount::Person& person)
{
    native::SocialUserRecord record;
    record.network = kFacebook;
    record.id = person.id;
    record.name = person.name;
    record.firstName = person.firstName;
    record.lastName = person.lastName;
    record.installed = person.installed;
    return record;
}

// Splits at commas and drops empty pieces, without trimming spaces: "12,,34," gives "12" and "34",
// and an empty list gives no ids.
std::vector<std::string> idsOf(const std::string& list)
{
    std::vector<std::string> ids;
    size_t start = 0;
    // The start may equal the size after a trailing comma; substr then yields an empty piece and
    // the missing comma ends the loop.
    while (start <= list.size())
    {
        const size_t comma = list.find(',', start);
        const std::string id = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!id.empty())
            ids.push_back(id);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return ids;
}

#if defined(KV_APP_JAVA_CLASSPATH)
// True when the Java method was found and ran without throwing. Each way out after the class
// lookup clears the pending exception, as most JNI calls are not allowed while one is pending.
bool setJavaAccount(const std::string& answer)
{
    JNIEnv* env = native::JniHelper::getEnv();
    if (env == nullptr)
        return false;
    jclass activity = env->FindClass("com/Korvane/KorvaneGameActivity");
    jmethodID set = activity != nullptr
                        ? env->GetStaticMethodID(activity, "setSocialAccount",
                                                 "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V")
                        : nullptr;
    if (set == nullptr)
    {
        env->ExceptionClear();
        if (activity != nullptr)
            env->DeleteLocalRef(activity);
        return false;
    }
    // The order must match the Java method's parameters: answer, player, friends, token. All four
    // are strings, so the signature would not catch a swap.
    jstring texts[4] = {env->NewStringUTF(answer.c_str()), env->NewStringUTF(AppSocialAccount::userJson().c_str()),
                        env->NewStringUTF(AppSocialAccount::friendsJson().c_str()),
                        env->NewStringUTF(AppSocialAccount::kAccessToken)};
    env->CallStaticVoidMethod(activity, set, texts[0], texts[1], texts[2], texts[3]);
    // Read before the clear below, which would wipe out the sign of failure.
    const bool ok = !env->ExceptionCheck();
    env->ExceptionClear();
    // Freed by hand because a native thread that does not return to Java would otherwise keep
    // these references.
    for (jstring text : texts)
        env->DeleteLocalRef(text);
    env->DeleteLocalRef(activity);
    return ok;
}
#else
// Built without the Java classes there is no activity to tell, so setAnswer with `jvm` set reports
// failure.
bool setJavaAccount(const std::string&)
{
    return false;
}
#endif

} // namespace

const AppSocialAccount::Person AppSocialAccount::kPlayer = {"100000001", "Robin Glaze", "Robin", "Glaze", true};
const char* const AppSocialAccount::kAccessToken = "standin-account-100000001";

const std::vector<AppSocialAccount::Person>& AppSocialAccount::friends()
{
    static const std::vector<Person> all = {
        {"100000002", "Sam Berry", "Sam", "Berry", true},
        {"100000003", "Kim Frost", "Kim", "Frost", true},
        {"100000004", "Lee Hale", "Lee", "Hale", false},
    };
    return all;
}

std::string AppSocialAccount::userJson()
{
    return data::JsonValueFormatter().serializeToString(personValue(kPlayer));
}

std::string AppSocialAccount::friendsJson()
{
    data::Value list(data::Value::kVector);
    for (const Person& person : friends())
        list.pushBack(personValue(person));
    return data::JsonValueFormatter().serializeToString(list);
}

bool AppHostSocial::isAnswer(const std::string& answer)
{
    return answer == "connected" || answer == "none";
}

// The host is created once and never deleted, so the pointer held by the native side stays valid
// through shutdown. Later calls register the same object again.
AppHostSocial& AppHostSocial::install()
{
    static AppHostSocial* host = new AppHostSocial();
    native::setHostSocial(host);
    return *host;
}

// An unknown answer changes nothing. The JVM path returns before install(), so it leaves the
// native host untouched. Otherwise the new answer also signs the player out, and even "connected"
// takes effect at the next connectToNetwork.
bool AppHostSocial::setAnswer(const std::string& answer, bool jvm)
{
    if (!isAnswer(answer))
        return false;
    if (jvm)
        return setJavaAccount(answer);
    AppHostSocial& host = install();
    std::lock_guard<std::mutex> lock(host.m_mutex);
    host.m_answer = answer;
    host.m_connected = false;
    return true;
}

void AppHostSocial::connectToNetwork(int network)
{
    // A copy taken under the lock, so the callback reports what was decided at this call even if
    // the answer changes before it runs.
    bool connected = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connected = m_answer == "connected" && network == kFacebook;
        connected = m_connected;
        m_journal.push_back("connect " + std::to_string(network) + " " + m_answer);
    }
    onMainThread([network, connected]() {
        native::JavaCallbacks::get().connectToNetworkCompleted(network, connected, false);
    });
}

// Completes with success even when nobody was signed in. The answer is kept, so after "connected"
// a later connect succeeds again.
void AppHostSocial::disconnectFromNetwork(int network)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connected = false;
        m_journal.push_back("disconnect " + std::to_string(network));
    }
    onMainThread([network]() { native::JavaCallbacks::get().disconnectFromNetworkCompleted(network, true); });
}

bool AppHostSocial::isConnected(int network)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connected && network == kFacebook;
}

void AppHostSocial::syncNetwork(int network)
{
    // Read before record(), each taking the lock for itself: the mutex is not recursive, and
    // holding it across either call would deadlock.
    const bool connected = isConnected(network);
    record("sync " + std::to_string(network));
    if (!connected)
    {
        onMainThread([network]() { native::JavaCallbacks::get().syncNetworkFailed(network, "not signed in"); });
        return;
    }
    onMainThread([network]() {
        std::vector<native::SocialUserRecord> friends;
        for (const AppSocialAccount::Person& person : AppSocialAccount::friends())
            friends.push_back(recordOf(person));
        // The friends are delivered before the player, both within one main-thread call.
        native::JavaCallbacks::get().setFriends(network, friends);
        native::JavaCallbacks::get().setCurrentUser(network, recordOf(AppSocialAccount::kPlayer));
    });
}

// Noted in the journal and nothing more; no callback follows.
void AppHostSocial::sendInvites(int network)
{
    record("invites " + std::to_string(network));
}

void AppHostSocial::sendRequests(int network, int callbackId, int type, const data::Value& data)
{
    const bool connected = isConnected(network);
    // Data that is not a map counts as having no recipients.
    const std::string to = data.getType() == data::Value::kMap ? data.at("to").asString() : std::string();
    std::string requestId;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The number rises under the same lock as the journal line, so concurrent calls get
        // different ids. It also rises for a request that is then turned down: if the first fails,
        // the next is still number 2.
        requestId = "standin-request-" + std::to_string(++m_requests);
        m_journal.push_back("requests " + std::to_string(network) + " type " + std::to_string(type) + " to " + to);
    }
    const std::vector<std::string> recipients = idsOf(to);
    onMainThread([network, callbackId, type, connected, requestId, recipients]() {
        // Signed out or without recipients, the callback gets true as its fourth argument, with an
        // empty id and list; otherwise false, with the new id and the ids split from "to".
        if (!connected || recipients.empty())
            native::JavaCallbacks::get().sendRequestsCompleted(network, callbackId, type, true, "", {});
        else
            native::JavaCallbacks::get().sendRequestsCompleted(network, callbackId, type, false, requestId, recipients);
    });
}

void AppHostSocial::post(int network, int callbackId, const data::Value&, bool)
{
    const bool connected = isConnected(network);
    record("post " + std::to_string(network));
    // The connected state at the time of the call becomes the post's result; its content is
    // ignored.
    onMainThread([network, callbackId, connected]() {
        native::JavaCallbacks::get().postCompleted(network, callbackId, connected);
    });
}

std::string AppHostSocial::accessToken(int network)
{
    return isConnected(network) ? AppSocialAccount::kAccessToken : "";
}

// The swap empties the journal under the lock, so a line is handed out once and the next call
// starts with what came after.
std::vector<std::string> AppHostSocial::takeJournal()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> taken;
    taken.swap(m_journal);
    return taken;
}

// Takes the lock itself, so it must not be called by code that already holds m_mutex; those
// methods push their line directly.
void AppHostSocial::record(const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_journal.push_back(line);
}

} // namespace korvane::apprun
