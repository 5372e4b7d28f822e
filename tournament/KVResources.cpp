#include "tournament/KVResources.h"

#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "utility/KVLog.h"

#include <memory>

namespace korvane::tournament
{

const economy::Resource Resources::s_tickets("tournament_tickets");

void Resources::init()
{
    if (!economy::Economy::isInitialized())
    {
        utility::kverror("The economy must be set up before the tournament tickets");
        return;
    }
    std::shared_ptr<economy::ResourceStorageFacade> facade = economy::Economy::getInstance()->getResourceStorage();
    // A second storage of the same type would be summed with the first by the composite storage.
    if (facade->hasType(s_tickets))
        return;
    auto storage = std::make_shared<economy::SimpleResourceStorage>();
    storage->addType(s_tickets);
    facade->addStorage(storage);
}

} // namespace korvane::tournament
