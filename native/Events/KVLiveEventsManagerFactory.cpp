/*
 * Holds the replaceable function that makes the live-events manager, a plain LiveEventsManager by
 * default. LiveEventsManager::getInstance calls it once, so a replacement must be set before that.
 */
#include "native/Events/KVLiveEventsManagerFactory.h"
#include "native/Events/KVLiveEventsManager.h"
#include "utility/KVAssertHandler.h"

namespace korvane::native
{

LiveEventsManagerFactory::CreateFunc LiveEventsManagerFactory::s_createFunc = [] { return new LiveEventsManager(); };
void LiveEventsManagerFactory::setCreateFunc(CreateFunc createFunc)
{
    KV_ASSERT(static_cast<bool>(createFunc), "Invalid createFunc");
    if (createFunc)
        s_createFunc = std::move(createFunc);
}

LiveEventsManager* LiveEventsManagerFactory::createInstance()
{
    return s_createFunc();
}

} // namespace korvane::native
