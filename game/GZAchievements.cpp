/*
 * Feeds the achievement definitions to the achievement manager and ties one achievement to the
 * economy's transaction events. The listener looks its achievement up when an event arrives, so it
 * can be registered before or after the definitions are loaded.
 */
#include "game/GZAchievements.h"

#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransactionType.h"
#include "native/Achievements/KVAchievementManager.h"
#include "native/Achievements/KVBoolAchievement.h"
#include "platform/stage/FileUtilities.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"
#include "utility/KVLog.h"

namespace korvane::glazons {

const std::string Achievements::s_storePurchaseAchievementId = "buyGoldenGlazons";

void Achievements::configure(const std::string&)
{
    const data::Value definition = data::JsonValueFormatter().parseString(
        stage::FileUtilities::getInstance().getStringFromFile(kAchievementsFile));
    // Anything but a map is refused here, so the manager is never configured from a broken file.
    if (definition.getType() != data::Value::kMap)
    {
        utility::kverror("No achievements: %s is missing or not an object", kAchievementsFile);
        return;
    }
    native::AchievementManager::getInstance()->configure(definition);
}

void Achievements::listenForStorePurchases(utility::EventListenerList& listeners)
{
    utility::EventDispatcher::getInstance()->addListener(
        listeners.create([](const std::string&, const data::Value& payload) {
            const data::Value& type = payload.at(economy::Economy::kEventParamTransactionType);
            // The same event also reports other transaction types, such as exchanges; those, and
            // payloads without a type, are ignored.
            if (type.isNull() || type.asInt() != static_cast<int>(economy::TransactionType::Purchase))
                return;
            auto achievement = native::AchievementManager::getInstance()->getAchievement<native::BoolAchievement>(
                s_storePurchaseAchievementId);
            // The look-up gives null when no such achievement is available, and the purchase then
            // passes without effect here.
            if (achievement)
                achievement->complete();
        }),
        economy::Economy::kEventKeyEconomyTransaction);
}

} // namespace korvane::glazons
