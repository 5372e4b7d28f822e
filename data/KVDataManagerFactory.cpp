/*
 * Makes data stores through one replaceable function and keeps none of them: each createInstance
 * call runs that function again.
 */
#include "data/KVDataManagerFactory.h"

#include "data/KVDataManager.h"
#include "utility/KVAssertHandler.h"

#include <utility>

namespace korvane::data {

DataManagerFactory::CreateFunc DataManagerFactory::s_createFunc = [] { return new DataManager(); };

void DataManagerFactory::setCreateFunc(CreateFunc createFunc)
{
    KV_ASSERT(createFunc, "Invalid createFunc");
    if (!createFunc)
        return;
    s_createFunc = std::move(createFunc);
}

DataManager* DataManagerFactory::createInstance()
{
    // Null while s_createFunc is empty, as before its static initializer has run.
    return s_createFunc ? s_createFunc() : nullptr;
}

} // namespace korvane::data
