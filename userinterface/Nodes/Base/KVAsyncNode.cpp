/*
 * Loads a sprite sheet chosen by the node's own name when the node enters, then makes its
 * AsyncSprite children appear once the sheet is ready.
 */
#include "userinterface/Nodes/Base/KVAsyncNode.h"

#include "userinterface/Nodes/Base/KVAsyncSprite.h"
#include "userinterface/Nodes/Base/KVVisitChildren.h"
#include "userinterface/Utility/KVAssetAsyncLoader.h"
#include "utility/KVLog.h"

#include <cstring>

namespace korvane::userinterface {

void AsyncNode::onEnter()
{
    stage::Node::onEnter();
    m_entering = true;
    const std::string& name = getName();
    const size_t prefix = std::strlen(kAutoloadPrefix);
    // The name must be longer than the prefix, or the stem would be empty. The prefix followed by
    // "shop" loads shop.plist and shop.png.
    if (name.size() > prefix && name.compare(0, prefix, kAutoloadPrefix) == 0)
    {
        const std::string stem = name.substr(prefix);
        // The callback may run before this call returns, so m_entering must stay true until
        // afterwards; a later answer finds it false and fades the sprites in.
        loadPlist(stem + ".plist", stem + ".png");
    }
    m_entering = false;
}

void AsyncNode::loadPlist(const std::string& plist, const std::string& texture)
{
    AssetAsyncLoader::getInstance()->loadAtlas(
        plist, texture,
        m_callbacks.create<void(const std::string&, const std::string&)>(
            [this](const std::string& loadedPlist, const std::string&) {
                utility::kvdebug("Finished loading pilst %s", loadedPlist.c_str());
                // An answer during the entering step means the sheet was already cached: no fade.
                const bool fadeIn = !m_entering;
                visitChildren<AsyncSprite>([fadeIn](AsyncSprite* sprite) { sprite->appearWithAsyncSprite(fadeIn); },
                                           this);
            }));
}

} // namespace korvane::userinterface
