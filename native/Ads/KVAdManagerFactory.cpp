/*
 * Makes the ad manager through a replaceable function; AdManager::getInstance calls it once, so a
 * function set after that no longer changes the shared instance.
 */
#include "native/Ads/KVAdManagerFactory.h"
#include "native/Ads/KVAdManager.h"
#include "utility/KVAssertHandler.h"

namespace korvane::native
{

AdManagerFactory::CreateFunc AdManagerFactory::s_createFunc = [] { return new AdManager(); };
void AdManagerFactory::setCreateFunc(CreateFunc createFunc)
{
    KV_ASSERT(static_cast<bool>(createFunc), "Invalid createFunc");
    if (createFunc)
        s_createFunc = std::move(createFunc);
}

AdManager* AdManagerFactory::createInstance()
{
    return s_createFunc();
}

} // namespace korvane::native
