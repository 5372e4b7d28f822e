#include "tests/support/KVServiceResets.h"

#include "data/KVDataManager.h"
#include "game/GZLocalNotificationHelper.h"
#include "game/GZResourceProducers.h"
#include "garden/KVGarden.h"

namespace korvane::test {

namespace {

// Reaches the store's singleton, which only the store and its kind may touch.
class StoreSingleton : public data::DataManager
{
public:
    static void drop()
    {
        delete m_instance;
        m_instance = nullptr;
    }
};

} // namespace

void dropDataStore() { StoreSingleton::drop(); }

void destroyStartupServices()
{
    if (glazons::LocalNotificationHelper::peekInstance() != nullptr)
        glazons::LocalNotificationHelper::destroy();
    if (glazons::ResourceProducers::peekInstance() != nullptr)
        glazons::ResourceProducers::destroy();
    if (garden::Garden::isInitialized())
        garden::Garden::destroy();
}

} // namespace korvane::test
