// Where the level catalogue's singleton comes from; the game may install a subclass before the first
// LevelManager::getInstance().
#pragma once

#include <functional>

namespace korvane::level {

class LevelManager;

class LevelManagerFactory
{
public:
    using CreateFunc = std::function<LevelManager*()>;

    // An empty function fails the check "Invalid createFunc" and is not stored.
    static void setCreateFunc(CreateFunc createFunc);
    static LevelManager* createInstance();

private:
    static CreateFunc& createFunc();
};

} // namespace korvane::level
