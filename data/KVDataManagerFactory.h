// Where the data store's singleton comes from; a replacement store installs its own creation function
// before the first DataManager::getInstance().
#pragma once

#include <functional>

namespace korvane::data {

class DataManager;

class DataManagerFactory
{
public:
    using CreateFunc = std::function<DataManager*()>;

    // An empty function fails the check "Invalid createFunc" and is not stored.
    static void setCreateFunc(CreateFunc createFunc);
    static DataManager* createInstance();

    static CreateFunc s_createFunc;
};

} // namespace korvane::data
