/*
 * Makes simple coloured shapes and text labels for the board, and keeps a set of retained objects.
 * The creation methods are virtual and independent of the cache, so a subclass can replace the
 * look piece by piece. The cache owns one reference to each object in it, taken by addCache and
 * given back by clearCache or the destructor.
 */
#include "userinterface/Utility/KVAssetManager.h"

#include "platform/stage/ColorLayer.h"
#include "platform/stage/Label.h"
#include "platform/stage/Sprite.h"

namespace korvane::userinterface {

AssetManager* AssetManager::factory = nullptr;

namespace {

stage::Node* powerupLabel(const char* text)
{
    stage::Label* label = stage::Label::withSystemFont(text, "Arial", 100);
    // A label that could not be made is passed on as null, so callers have to expect that.
    if (label != nullptr)
        label->setTextColor({0, 0, 0, 255});
    return label;
}

} // namespace

// In a destructor the call resolves to this class's clearCache, even if a subclass overrides it.
AssetManager::~AssetManager() { clearCache(); }

stage::Rgb AssetManager::pieceColor(int type)
{
    switch (type)
    {
    case 0: return {255, 0, 0};
    case 1: return {0, 0, 255};
    case 2: return {255, 255, 0};
    case 3: return {0, 128, 0};
    case 4: return {255, 0, 255};
    case 5: return {166, 166, 166};
    case 6: return {255, 127, 0};
    case 7: return {0, 0, 0};
    default: return {255, 255, 255};
    }
}

stage::Node* AssetManager::piece(int type) { return stage::Sprite::createRectangle(pieceColor(type), {100, 100}); }

stage::Node* AssetManager::cell(const stage::Vector2&)
{
    return stage::Sprite::createRectangle({255, 255, 255}, {120, 120});
}

stage::Node* AssetManager::colorBombPowerup(int) { return powerupLabel("CB"); }

stage::Node* AssetManager::linearPowerup(int) { return powerupLabel("LP"); }

stage::Node* AssetManager::secretAgentPowerup(int) { return powerupLabel("SA"); }

stage::Node* AssetManager::linearPowerupDirectionIndicator()
{
    stage::ColorLayer* layer = stage::ColorLayer::create({123, 222, 123, 222}, 30, 150);
    // The offset is minus half the size, 30 / 2 = 15 and 150 / 2 = 75, which centres the bar.
    if (layer != nullptr)
        layer->setPosition(-15, -75);
    return layer;
}

stage::Node* AssetManager::colorBombVerticalBeam(int) { return stage::ColorLayer::create({123, 123, 123, 123}, 30, 200); }

// This goes through the virtual method, so a subclass that overrides the beam by type changes this
// one as well.
stage::Node* AssetManager::colorBombPowerupVerticalBeam() { return colorBombVerticalBeam(0); }

stage::Node* AssetManager::colorBombPowerupStarDecoration()
{
    return stage::ColorLayer::create({123, 222, 123, 222}, 40, 40);
}

void AssetManager::addCache(stage::Counted* object)
{
    // The insert reports whether the object is new. A repeated add takes no second reference,
    // which matches the single release in clearCache.
    if (object == nullptr || !m_cache.insert(object).second)
        return;
    object->retain();
}

void AssetManager::clearCache()
{
    std::set<stage::Counted*> cached;
    // The set is emptied before anything is released, because a release may destroy an object
    // whose destructor calls back into this cache; the loop then runs over a set that nobody else
    // can change.
    cached.swap(m_cache);
    for (stage::Counted* object : cached)
        object->release();
}

bool AssetManager::isCached(const stage::Counted* object) const
{
    // The set stores non-const pointers, so the cast is needed for the lookup; the object is not
    // touched.
    return m_cache.count(const_cast<stage::Counted*>(object)) != 0;
}

} // namespace korvane::userinterface
