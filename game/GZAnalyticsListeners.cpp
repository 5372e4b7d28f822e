/*
 * Turns events from the dispatcher into analytics events and user properties. registerListeners
 * binds each event name to a handler, which checks the payload, builds a parameter map and passes
 * it to one of the virtual service methods. The purchase and transaction handlers also add the
 * player's current place through addPlayContext. Completing a purchase has a second duty, saving
 * the game's data, which does not depend on whether anything was tracked.
 */
#include "game/GZAnalyticsListeners.h"

#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVResourceAmount.h"
#include "economy/Transactions/KVTransactionType.h"
#include "game/GZResources.h"
#include "level/KVLevelManager.h"
#include "native/KVAnalyticsManager.h"
#include "native/KVSocialManager.h"
#include "native/KVSocialNetwork.h"
#include "network/KVGameServerSessionManager.h"
#include "userinterface/KVUserInterfaceState.h"
#include "utility/KVEventDispatcher.h"

namespace korvane::glazons {

using data::Value;

namespace {

// The last "goldenGlazons" entry of a transaction's resource list; null when there is none.
const Value* goldenEntry(const Value& list)
{
    // Points into the given list, so the result may be used only while the payload is alive.
    // Amounts are not summed: two golden entries of 5 and 20 yield the entry with 20, not 25.
    const Value* found = nullptr;
    if (list.getType() != Value::kVector)
        return found;
    for (auto entry = list.vectorConstBegin(); entry != list.vectorConstEnd(); ++entry)
    {
        const Value& id = entry->at(economy::Economy::kEventParamResourceId);
        // The type is tested first, so an entry whose id is missing or not a string is passed
        // over.
        if (id.getType() == Value::kString && id.asString() == Resources::s_goldenGlazons.getId())
            found = &*entry;
    }
    return found;
}

} // namespace

// Each call creates a fresh set of listeners, so call it once per object; a second set would track
// the same event again.
void AnalyticsListeners::registerListeners()
{
    utility::EventDispatcher* events = utility::EventDispatcher::getInstance();
    // The handler is copied into the listener because it has to outlive this call. The handlers
    // below capture this, which is why the listeners are created in this object's own list.
    auto on = [&](const std::string& name, std::function<void(const Value&)> handler) {
        events->addListener(create([handler](const std::string&, const Value& payload) { handler(payload); }), name);
    };
    on(network::GameServerSessionManager::kEventKeyGameServerConnected,
       [this](const Value& payload) { gameServerConnected(payload); });
    on(native::SocialManager::kEventKeyNetworkConnected, [this](const Value& payload) { networkConnected(payload); });
    on(native::SocialManager::kEventKeySentRequests, [this](const Value& payload) { viral("SocialRequests", payload); });
    on(native::SocialManager::kEventKeySocialPost, [this](const Value& payload) { viral("SocialPost", payload); });
    on(native::StoreManager::kEventKeyPurchaseCompleted, [this](const Value& payload) { purchaseCompleted(payload); });
    on(economy::Economy::kEventKeyEconomyTransaction, [this](const Value& payload) { economyTransaction(payload); });
}

void AnalyticsListeners::gameServerConnected(const Value& payload)
{
    if (payload.isNull())
        return;
    updateUserProperty("user_id",
                       payload.at(network::GameServerSessionManager::kEventParamGameServerConnectedUserId).asString());
}

void AnalyticsListeners::networkConnected(const Value& payload)
{
    const Value& network = payload.at(native::SocialManager::kEventParamNetworkId);
    // Other networks, and a payload without a network id, leave the property as it was.
    if (network.isNull() || network.asInt() != native::KVSocialNetworkFacebook)
        return;
    updateUserProperty("facebook_uid", payload.at(native::SocialManager::kEventParamId).asString());
}

// Requests and posts share the event name "viral" and are told apart only by viral_type, which
// carries the given type.
void AnalyticsListeners::viral(const std::string& type, const Value& payload)
{
    if (payload.isNull())
        return;
    Value params(Value::kMap);
    params["viral_type"] = Value(type);
    params["social_connection"] =
        Value(native::getNameForNetwork(payload.at(native::SocialManager::kEventParamNetworkId).asInt()));
    trackEvent("viral", params);
}

void AnalyticsListeners::purchaseCompleted(const Value& payload)
{
    if (!payload.isNull())
    {
        // The event supplies only the product and receipt ids; price and currency come from the
        // store's own product data.
        const std::string productId = payload.at("productId").asString();
        const native::StoreManager::ProductInfo info = getProductInfo(productId);
        // A product the store does not know has no price.
        if (info.price != 0.0)
        {
            Value params(Value::kMap);
            params["success"] = Value(true);
            // Sent in hundredths of the currency unit: a price of 2.50 becomes 250.
            params["amount_local"] = Value(info.price * 100.0);
            params["local_currency_type"] = Value(info.currencyCode);
            params["store_sku"] = Value(productId);
            params["transaction_id"] = Value(payload.at("receiptId").asString());
            addPlayContext(params);
            trackEvent("iap", params);
        }
    }
    // Bought content is on disk before anything else can happen, whatever the event carried.
    if (economy::Economy::isInitialized())
        economy::Economy::getInstance()->saveResources();
    // Comes after the resource save so that this write includes what that save stored. Both stay
    // outside the payload check, since a purchase must be kept even if it cannot be tracked.
    data::DataManager::getInstance()->flush(true);
}

void AnalyticsListeners::economyTransaction(const Value& payload)
{
    if (payload.isNull())
        return;
    const Value& typeValue = payload.at(economy::Economy::kEventParamTransactionType);
    if (typeValue.isNull())
        return;
    const int type = typeValue.asInt();
    const bool exchange = type == static_cast<int>(economy::TransactionType::Exchange);
    const bool purchase = type == static_cast<int>(economy::TransactionType::Purchase);
    // Other transaction types are left untracked.
    if (!exchange && !purchase)
        return;

    Value params(Value::kMap);
    // An exchange spends golden currency and a purchase brings it in, so each looks in the list
    // where its golden entry would be. Without such an entry the event is still sent, but carries
    // neither vc_delta nor vc_balance.
    const Value* golden = goldenEntry(payload.at(exchange ? economy::Economy::kEventParamResourcesSubtracted
                                                          : economy::Economy::kEventParamResourcesAdded));
    if (golden != nullptr)
    {
        const int amount = golden->at(economy::Economy::kEventParamResourceAmount).asInt();
        // Amounts in both lists count upwards, so the sign is set here: an exchange of 30 gives
        // -30, a purchase of 100 gives 100.
        params["vc_delta"] = Value(exchange ? -amount : amount);
        // The balance is left out, not sent as zero, when the economy is not running or its
        // storage does not know the resource.
        if (economy::Economy::isInitialized())
        {
            auto storage = economy::Economy::getInstance()->getResourceStorage();
            if (storage->getResource(Resources::s_goldenGlazons.getId()) != nullptr)
                params["vc_balance"] = Value(economy::amountToValueInt(storage->getAmount(Resources::s_goldenGlazons)));
        }
    }
    addPlayContext(params);
    // Here the id is the transaction's concept, unlike in the "iap" event, where the same
    // parameter holds the store's receipt id.
    params["transaction_id"] = Value(payload.at(economy::Economy::kEventParamTransactionConcept).asString());
    trackEvent("game_transaction", params);
}

// Adds "context" in every case. Inside a level it adds either the two tournament parameters or the
// global level number, never both kinds, so a reader of the events can tell the modes apart by
// which parameters exist.
void AnalyticsListeners::addPlayContext(Value& params)
{
    const PlayContext play = getPlayContext();
    params["context"] = Value(play.context);
    if (!play.inLevel)
        return;
    if (play.tournament)
    {
        params["tournament_id"] = Value(play.tournamentId);
        params["tournament_level_number"] = Value(play.tournamentLevelNumber);
    }
    else
        params["global_level_number"] = Value(play.globalLevelNumber);
}

void AnalyticsListeners::trackEvent(const std::string& name, const Value& params)
{
    native::AnalyticsManager::getInstance()->trackEvent(name, params);
}

void AnalyticsListeners::updateUserProperty(const std::string& name, const std::string& value)
{
    native::AnalyticsManager::getInstance()->updateUserProperty(name, value);
}

native::StoreManager::ProductInfo AnalyticsListeners::getProductInfo(const std::string& productId)
{
    return native::StoreManager::getInstance()->getProductInfo(productId);
}

// Takes a snapshot of the interface state at the moment of tracking. Fields that do not apply keep
// their default of -1: a tournament level leaves globalLevelNumber at -1, and outside a level all
// three numbers stay there.
AnalyticsListeners::PlayContext AnalyticsListeners::getPlayContext()
{
    PlayContext play;
    userinterface::UserInterfaceState* state = userinterface::UserInterfaceState::getInstance();
    play.context = state->getCurrentContext();
    const level::LevelId level = state->getCurrentLevel();
    play.inLevel = !level.isNull();
    // The questions below concern the current level, so they are asked only once there is one.
    if (!play.inLevel)
        return play;
    play.tournament = state->isCurrentLevelTournament();
    if (play.tournament)
    {
        play.tournamentId = state->getCurrentLevelTournamentId();
        play.tournamentLevelNumber = state->getCurrentLevelTournamentLevelNumber();
    }
    else
    {
        play.globalLevelNumber = level::LevelManager::getInstance()->getAbsoluteLevelNumber(level);
    }
    return play;
}

} // namespace korvane::glazons
