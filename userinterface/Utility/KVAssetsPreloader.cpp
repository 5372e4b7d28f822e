/*
 * Brings the loaded atlases and textures in line with what a screen's context lists. loadResources
 * compares the context's lists with the two member lists, loads what is new and then, if release
 * is set, removes what is no longer listed. The member lists are the record of what this object
 * has loaded, and loadTexture and loadAtlas extend them. Loading comes before releasing, so a
 * texture shared by an old and a new atlas is not dropped and read again.
 */
#include "userinterface/Utility/KVAssetsPreloader.h"

#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Texture.h"
#include "userinterface/Audio/KVAudioManager.h"

#include <algorithm>

namespace korvane::userinterface {

namespace {
// For atlases, equality covers the whole pair, so the same description with another texture counts
// as a different atlas.
template <class T>
bool contains(const std::vector<T>& list, const T& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The item must not be a reference into the list itself, since remove shifts elements while it
// still compares with the item. The callers pass elements of separate stale lists.
template <class T>
void erase(std::vector<T>& list, const T& item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
} // namespace

void AssetsPreloader::loadResources(AssetsPreloaderContext* context, bool release)
{
    if (context == nullptr)
        return;
    const std::vector<AtlasFiles> atlases = context->getAtlasesToPreload();
    const std::vector<std::string> textures = context->getTexturesToPreload();
    const int audioGroup = context->getAudioGroupToPreload();

    // Checking the new list as well keeps an entry that the context names twice from being loaded
    // twice.
    std::vector<AtlasFiles> newAtlases;
    for (const AtlasFiles& atlas : atlases)
        if (!contains(m_loadedAtlases, atlas) && !contains(newAtlases, atlas))
            newAtlases.push_back(atlas);
    std::vector<std::string> newTextures;
    for (const std::string& texture : textures)
        if (!contains(m_loadedTextures, texture) && !contains(newTextures, texture))
            newTextures.push_back(texture);

    // The stale entries are copied before loading starts, so the member lists can be changed
    // freely while these are walked later.
    std::vector<AtlasFiles> staleAtlases;
    std::vector<std::string> staleTextures;
    if (release)
    {
        for (const AtlasFiles& atlas : m_loadedAtlases)
            if (!contains(atlases, atlas))
                staleAtlases.push_back(atlas);
        for (const std::string& texture : m_loadedTextures)
            if (!contains(textures, texture))
                staleTextures.push_back(texture);
    }

    // A description already loaded with another texture would not be read again: its frames go
    // first, so the new pair's frames come from its own texture.
    for (const AtlasFiles& atlas : newAtlases)
        for (const AtlasFiles& loaded : m_loadedAtlases)
            if (loaded.first == atlas.first)
                stage::SpriteFrameCache::getInstance().removeFramesOfSheet(atlas.first);
    for (const AtlasFiles& atlas : newAtlases)
        loadAtlas(atlas);
    for (const std::string& texture : newTextures)
        loadTexture(texture);
    AudioManager::getInstance()->preloadEffectGroup(audioGroup);

    // Without release the earlier assets stay loaded and stay in the member lists, so a later call
    // with release can still find them stale.
    if (!release)
        return;
    for (const AtlasFiles& atlas : staleAtlases)
    {
        // What a listed pair still uses stays: the same description with another texture, or the
        // same texture under another description.
        bool descriptionInUse = false;
        // Suppose (ui.plist, a.png) was loaded and the context now lists (ui.plist, b.png). The
        // old pair is stale, but its description is in use, so the frames just read from b.png
        // stay; a.png is removed unless the context lists it elsewhere.
        bool textureInUse = contains(textures, atlas.second);
        for (const AtlasFiles& listed : atlases)
        {
            descriptionInUse = descriptionInUse || listed.first == atlas.first;
            textureInUse = textureInUse || listed.second == atlas.second;
        }
        if (!descriptionInUse)
            stage::SpriteFrameCache::getInstance().removeFramesOfSheet(atlas.first);
        if (!textureInUse)
            stage::TextureCache::getInstance().removeTexture(atlas.second);
        // The pair leaves the record even when its frames or texture were kept, because a listed
        // entry now accounts for them.
        erase(m_loadedAtlases, atlas);
    }
    for (const std::string& texture : staleTextures)
    {
        stage::TextureCache::getInstance().removeTexture(texture);
        erase(m_loadedTextures, texture);
    }
    AudioManager::getInstance()->unloadEffectGroup(m_previousAudioGroup);
    m_previousAudioGroup = audioGroup;
}

// No check for duplicates is made here: a direct call loads and records the path again, and erase
// later removes all its copies.
void AssetsPreloader::loadTexture(const std::string& path)
{
    stage::TextureCache::getInstance().loadTexture(path);
    m_loadedTextures.push_back(path);
}

void AssetsPreloader::loadAtlas(const AtlasFiles& atlas)
{
    // The description comes first and the texture second, the same order in which loadResources
    // reads the pair.
    stage::SpriteFrameCache::getInstance().addFramesFromSheet(atlas.first, atlas.second);
    m_loadedAtlases.push_back(atlas);
}

} // namespace korvane::userinterface
