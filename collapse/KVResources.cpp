/*
 * Defines the board engine's economy resources and registers them together in one storage. The
 * economy must exist before init runs; otherwise init logs an error and registers nothing, and it
 * can be called again later.
 */
#include "collapse/KVResources.h"

#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVResourceAmount.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "utility/KVLog.h"

#include <memory>

namespace korvane::collapse {

const economy::Resource Resources::s_moves("collapse_moves");
const economy::Resource Resources::s_lives("collapse_lives");
const economy::Resource Resources::s_linearStartupBooster("collapse_startupBooster_linear");
const economy::Resource Resources::s_secretAgentStartupBooster("collapse_startupBooster_secret_agent");
const economy::Resource Resources::s_colorBombStartupBooster("collapse_startupBooster_color_bomb");
const economy::Resource Resources::s_startupBoosterSecondSlot("collapse_startupBooster_second_slot");

void Resources::init()
{
    economy::Economy* economy = economy::Economy::getInstance();
    std::shared_ptr<economy::ResourceStorageFacade> facade = economy != nullptr ? economy->getResourceStorage() : nullptr;
    if (!facade)
    {
        utility::kverror("Resources::init: no economy to register the board engine's resources on");
        return;
    }
    // The economy outlives a service locator that is destroyed and set up again; its storages
    // must not gain a second copy of these types.
    if (facade->hasType(s_moves))
        return;
    auto storage = std::make_shared<economy::SimpleResourceStorage>();
    // The check above looks for this type alone as a sign that all six are present, so it must
    // stay in the same storage as the others; without it a repeated init would add a second
    // storage.
    storage->addType(s_moves);
    storage->addType(s_lives);
    // Lives and the second slot are the two resources given a capacity here.
    storage->setCapacity(economy::ResourceAmount(s_lives, 5));
    storage->addType(s_linearStartupBooster);
    storage->addType(s_secretAgentStartupBooster);
    storage->addType(s_colorBombStartupBooster);
    storage->addType(s_startupBoosterSecondSlot);
    storage->setCapacity(economy::ResourceAmount(s_startupBoosterSecondSlot, 1));
    // The storage is handed over last, when its types and capacities are already complete.
    facade->addStorage(storage);
}

} // namespace korvane::collapse
