// Where the live-events manager comes from; the game installs its subclass before first use.
#pragma once

#include <functional>

namespace korvane::native
{

class LiveEventsManager;

class LiveEventsManagerFactory
{
public:
    using CreateFunc = std::function<LiveEventsManager*()>;

    // An empty function is refused.
    static void setCreateFunc(CreateFunc createFunc);
    static LiveEventsManager* createInstance();

    static CreateFunc s_createFunc;
};

} // namespace korvane::native
