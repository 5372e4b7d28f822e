// The analytics facts gathered centrally rather than where they happen: the player's game-server and
// Facebook ids as user properties, sent requests and posts ("viral"), completed store purchases
// ("iap", then the amounts are saved at once) and golden-currency exchanges and purchases
// ("game_transaction"). Payload-less events track nothing.
#pragma once

#include "data/KVValue.h"
#include "native/Store/KVStoreManager.h"
#include "utility/KVEventListenerList.h"

#include <string>

namespace korvane::glazons {

// The listeners are owned by this list and live as long as it does.
class AnalyticsListeners : public utility::EventListenerList
{
public:
    // Where the player is when an event is tracked.
    struct PlayContext
    {
        std::string context;
        bool inLevel = false;
        bool tournament = false;
        int tournamentId = -1;
        int tournamentLevelNumber = -1;
        // Of a single-player level: its running number over the worlds, from 1.
        int globalLevelNumber = -1;
    };

    AnalyticsListeners() = default;

    // Registers the six listeners on the event bus.
    void registerListeners();

    void gameServerConnected(const data::Value& payload);
    void networkConnected(const data::Value& payload);
    void viral(const std::string& type, const data::Value& payload);
    void purchaseCompleted(const data::Value& payload);
    void economyTransaction(const data::Value& payload);

protected:
    // The platform's services; tests replace them.
    virtual void trackEvent(const std::string& name, const data::Value& params);
    virtual void updateUserProperty(const std::string& name, const std::string& value);
    virtual native::StoreManager::ProductInfo getProductInfo(const std::string& productId);
    virtual PlayContext getPlayContext();

private:
    void addPlayContext(data::Value& params);
};

} // namespace korvane::glazons
