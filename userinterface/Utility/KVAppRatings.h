// When to ask the player to rate the app, and again after a new version once rated. The state lives
// in the engine's settings store (not the synced data store). Declined prompts wait 3 days after
// one or two, 7 days after three, and stop the prompts after four, until the version changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace korvane::userinterface {

class AppRatings
{
public:
    static constexpr const char* kKeyIsRated = "app_rater_app_is_rated";
    static constexpr const char* kKeyVersion = "app_rater_version";
    static constexpr const char* kKeyAttempts = "app_rater_attempts";
    static constexpr const char* kKeyAttemptTimestamp = "app_rater_attempt_timestamp";
    static constexpr const char* kKeyNeedsRerating = "app_rater_app_needs_rerating";
    static constexpr const char* kKeyIsRerated = "app_rater_app_is_rerated";
    static constexpr const char* kKeyRerateAttempts = "app_rater_rerate_attempts";
    static constexpr const char* kKeyRerateAttemptTimestamp = "app_rater_rerate_attempt_timestamp";

    // What the rules need of the device; by default the app's Java side and the local clock.
    struct Environment
    {
        std::function<std::string()> appVersion;
        std::function<std::string()> appStoreUrl;
        std::function<void(const std::string&)> openUrl;
        // Microseconds since 1970.
        std::function<int64_t()> now;
    };

    static bool askForRating();
    static bool askForRerating();
    // Opens the store page and records the rating (or the re-rating).
    static void rateApp();
    // Records a declined prompt now.
    static void rateAttemptDenied();

    // The seconds to wait after that many declined prompts; -1 for never again.
    static int64_t waitAfterDeclines(int declines);

    static void setEnvironment(Environment environment);
    static void resetEnvironment();

    AppRatings() = delete;

private:
    static bool timeToAskAgain(int declines, const char* timestampKey);
};

} // namespace korvane::userinterface
