// The factory of the board's display nodes (pieces, cells, powerups and their decorations). The base
// makes plain placeholder shapes and labels, so the level layer works without art; the game installs
// its own subclass. It also holds nodes alive on a board view's behalf.
#pragma once

#include "platform/stage/Geometry.h"

#include <set>

namespace stage {
class Counted;
class Node;
}

namespace korvane::userinterface {

class AssetManager
{
public:
    // The installed asset manager (the game's), set at start-up; the level layer creates through it.
    static AssetManager* factory;

    AssetManager() = default;
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;
    // Releases what the cache holds.
    virtual ~AssetManager();

    // A 100 x 100 square coloured by the piece type; unknown types are white.
    virtual stage::Node* piece(int type);
    // A white 120 x 120 square.
    virtual stage::Node* cell(const stage::Vector2& location);
    virtual stage::Node* colorBombPowerup(int type);
    virtual stage::Node* linearPowerup(int type);
    virtual stage::Node* secretAgentPowerup(int type);
    // A 30 x 150 bar centred on its parent's origin.
    virtual stage::Node* linearPowerupDirectionIndicator();
    virtual stage::Node* colorBombVerticalBeam(int type);
    virtual stage::Node* colorBombPowerupVerticalBeam();
    virtual stage::Node* colorBombPowerupStarDecoration();
    // Retains the object once while it is cached; null is ignored.
    virtual void addCache(stage::Counted* object);
    virtual void clearCache();

    bool isCached(const stage::Counted* object) const;
    std::size_t getCacheSize() const { return m_cache.size(); }

    // The colour of a piece type in the placeholder look.
    static stage::Rgb pieceColor(int type);

private:
    std::set<stage::Counted*> m_cache;
};

} // namespace korvane::userinterface
