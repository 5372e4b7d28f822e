// The first and later starts: a first start plays level 0-0 to a win and goes on to the world map, a
// later one opens on the map; then the back key's quit and the background save.
#pragma once

namespace korvane::apprun {

class AppSession;

class AppStartScenario
{
public:
    static bool play(AppSession& session);
};

} // namespace korvane::apprun
