/*
 * Decides whether to show a rating prompt and records the player's answer, first for the initial
 * rating and later for a new one after an update. The two asking methods read flags, a version and
 * decline counters from the settings store, and on an unchanged version they can fall back on one
 * shared waiting rule. rateApp and rateAttemptDenied write the state that the next question reads,
 * so one of them should follow a prompt. The app version, store page and clock are reached through
 * one replaceable environment.
 */
#include "userinterface/Utility/KVAppRatings.h"

#include "garden/KVTimeSerializer.h"
#include "native/KVNative.h"
#include "platform/stage/Log.h"
#include "platform/stage/SettingsStore.h"
#include "platform/system/Clock.h"
#include "utility/KVVersionNumber.h"

namespace korvane::userinterface {

namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
constexpr int kMaxDeclines = 3;

AppRatings::Environment defaultEnvironment()
{
    AppRatings::Environment environment;
    environment.appVersion = [] { return native::getAppVersion(); };
    environment.appStoreUrl = [] { return native::getAppStoreUrl(); };
    environment.openUrl = [](const std::string& url) { native::openUrl(url); };
    // The device clock, which is what the local time manager reads.
    environment.now = [] { return platform::clock::nowMicros(); };
    return environment;
}

// The function-local static builds the defaults at the first call, and a later replacement is seen
// by all users of this accessor.
AppRatings::Environment& environment()
{
    static AppRatings::Environment current = defaultEnvironment();
    return current;
}

stage::SettingsStore& settings() { return stage::SettingsStore::getInstance(); }

// Parsed versions are compared because plain text order would put "1.10" before "1.9".
bool isOlder(const std::string& stored, const std::string& current)
{
    return utility::VersionNumber(stored) < utility::VersionNumber(current);
}

} // namespace

// The waits are in seconds: 259200 is 3 days and 604800 is 7. A caller has to handle -1 apart,
// since an elapsed time of zero or more is greater than it.
int64_t AppRatings::waitAfterDeclines(int declines)
{
    if (declines <= 0)
        return 0;
    if (declines <= 2)
        return 259200;
    if (declines == kMaxDeclines)
        return 604800;
    return -1;
}

// With no declines the answer is always yes, as a whole number of seconds is either above 0 or
// below 1. After three declines, 604800 seconds is still too early and 604801 is enough.
bool AppRatings::timeToAskAgain(int declines, const char* timestampKey)
{
    const int64_t declined = garden::TimeSerializer::toTimePoint(settings().getText(timestampKey, "0"));
    const int64_t elapsed = (environment().now() - declined) / kMicrosPerSecond;
    stage::log("appirater time difference = %lld", static_cast<long long>(elapsed));
    stage::log("appirater rate attempts = %i", declines + 1);
    // This has to precede the comparison: the wait for four or more declines is -1, which would
    // otherwise let the prompt through.
    if (declines > kMaxDeclines)
        return false;
    // Below one second the clock went back (or no time passed): ask rather than never again.
    return elapsed > waitAfterDeclines(declines) || elapsed < 1;
}

bool AppRatings::askForRating()
{
    if (settings().getBool(kKeyIsRated, false))
        return false;
    const std::string current = environment().appVersion();
    std::string stored = settings().getText(kKeyVersion);
    // Without a stored version the current one becomes the baseline, so no update is seen below
    // and the waiting rule decides.
    if (stored.empty())
    {
        settings().setText(kKeyVersion, current);
        stored = current;
    }
    // An update clears the declines and asks at once. Storing the new version keeps this branch
    // from running again until the next update. The old timestamp can stay, because it has no
    // effect while the declines are zero.
    if (isOlder(stored, current))
    {
        stage::log("AppVersion has changed: resetting rate attempts");
        settings().setInt(kKeyAttempts, 0);
        settings().setText(kKeyVersion, current);
        return true;
    }
    stage::log("AppVersion has not changed");
    return timeToAskAgain(settings().getInt(kKeyAttempts, 0), kKeyAttemptTimestamp);
}

bool AppRatings::askForRerating()
{
    if (!settings().getBool(kKeyIsRated, false))
        return false;
    const std::string current = environment().appVersion();
    // The needs-rerating flag outlives this immediate yes, so later calls on the same version can
    // ask again under the waiting rule.
    if (isOlder(settings().getText(kKeyVersion), current))
    {
        stage::log("AppVersion has changed: resetting rerate attempts");
        settings().setBool(kKeyNeedsRerating, true);
        settings().setBool(kKeyIsRerated, false);
        settings().setInt(kKeyRerateAttempts, 0);
        settings().setText(kKeyVersion, current);
        return true;
    }
    stage::log("AppVersion has not changed");
    if (!settings().getBool(kKeyNeedsRerating, false))
        return false;
    const int declines = settings().getInt(kKeyRerateAttempts, 0);
    if (settings().getBool(kKeyIsRerated, false) || declines > kMaxDeclines)
        return false;
    return timeToAskAgain(declines, kKeyRerateAttemptTimestamp);
}

void AppRatings::rateApp()
{
    environment().openUrl(environment().appStoreUrl());
    const std::string current = environment().appVersion();
    // Stamping the version here means that a re-rating round starts only once the app version is
    // newer than this one.
    settings().setText(kKeyVersion, current);
    // The flag is read before it is set: the first call records the rating, and later calls record
    // the re-rating.
    if (settings().getBool(kKeyIsRated, false))
    {
        settings().setBool(kKeyIsRerated, true);
        settings().setBool(kKeyNeedsRerating, false);
    }
    else
        settings().setBool(kKeyIsRated, true);
    settings().flush();
}

void AppRatings::rateAttemptDenied()
{
    const std::string now = garden::TimeSerializer::toString(environment().now());
    // The rated flag also chooses between the two asking methods, so a decline is counted in the
    // series its prompt came from.
    if (settings().getBool(kKeyIsRated, false))
    {
        settings().setInt(kKeyRerateAttempts, settings().getInt(kKeyRerateAttempts, 0) + 1);
        settings().setText(kKeyRerateAttemptTimestamp, now);
    }
    else
    {
        settings().setInt(kKeyAttempts, settings().getInt(kKeyAttempts, 0) + 1);
        settings().setText(kKeyAttemptTimestamp, now);
    }
    settings().flush();
}

void AppRatings::setEnvironment(Environment replacement)
{
    // Calling an empty std::function throws, so missing members take the defaults; a caller may
    // replace the clock alone.
    Environment defaults = defaultEnvironment();
    if (!replacement.appVersion)
        replacement.appVersion = defaults.appVersion;
    if (!replacement.appStoreUrl)
        replacement.appStoreUrl = defaults.appStoreUrl;
    if (!replacement.openUrl)
        replacement.openUrl = defaults.openUrl;
    if (!replacement.now)
        replacement.now = defaults.now;
    environment() = std::move(replacement);
}

void AppRatings::resetEnvironment() { environment() = defaultEnvironment(); }

} // namespace korvane::userinterface
