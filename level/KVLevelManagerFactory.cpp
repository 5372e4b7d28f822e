#include "level/KVLevelManagerFactory.h"

#include "level/KVLevelManager.h"
#include "utility/KVAssertHandler.h"

namespace korvane::level {

LevelManagerFactory::CreateFunc& LevelManagerFactory::createFunc()
{
    // Made on first use, so that the default exists whatever the order of static initialisation.
    static CreateFunc func = [] { return new LevelManager(); };
    return func;
}

void LevelManagerFactory::setCreateFunc(CreateFunc func)
{
    if (!func)
    {
        KV_ASSERT(false, "Invalid createFunc");
        return;
    }
    createFunc() = std::move(func);
}

LevelManager* LevelManagerFactory::createInstance()
{
    return createFunc()();
}

} // namespace korvane::level
