/*
 * Reads the amount from the economy's storage at each call, so no copy here can go stale.
 */
#include "userinterface/Utility/KVResourceViewController.h"

#include "economy/KVEconomy.h"

namespace korvane::userinterface {

uint64_t ResourceViewController::getAmount() const
{
    if (!economy::Economy::isInitialized())
        return 0;
    return economy::Economy::getInstance()->getResourceStorage()->getAmount(m_resource);
}

} // namespace korvane::userinterface
