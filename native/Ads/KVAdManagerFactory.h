// Where the ad manager comes from; the game may install its own creation function before first use.
#pragma once

#include <functional>

namespace korvane::native
{

class AdManager;

class AdManagerFactory
{
public:
    using CreateFunc = std::function<AdManager*()>;

    // An empty function is refused.
    static void setCreateFunc(CreateFunc createFunc);
    static AdManager* createInstance();

    static CreateFunc s_createFunc;
};

} // namespace korvane::native
