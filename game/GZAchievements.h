// The game's achievements at start-up: the definitions of "achievements.json" and the store-purchase
// achievement completed on every purchase.
#pragma once

#include <string>

namespace korvane::utility {
class EventListenerList;
}

namespace korvane::glazons {

class Achievements
{
public:
    Achievements() = delete;

    static constexpr const char* kAchievementsFile = "achievements.json";
    static const std::string s_storePurchaseAchievementId;

    // The argument is not read.
    static void configure(const std::string& unused);
    // Completes the store-purchase achievement after every performed store purchase; the listener
    // belongs to the given list.
    static void listenForStorePurchases(utility::EventListenerList& listeners);
};

} // namespace korvane::glazons
