/*
 * Collects name replacements from JSON files and from an event, and installs them in the engine's
 * file lookup. Both sources end in the map overload of addAssetMapping, which merges into
 * m_mapping and then calls saveAssetMapping. Entries accumulate: a later source overrides names it
 * repeats and leaves the others in place.
 */
#include "userinterface/Utility/KVAssetMapping.h"

#include "data/KVJsonValueFormatter.h"
#include "platform/stage/FileUtilities.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVLog.h"

#include <map>

namespace korvane::userinterface {

AssetMapping::AssetMapping() : m_mapping(data::Value::kMap)
{
    // The listener calls back into this object, so it is created through the m_listeners member
    // and not on its own.
    auto listener = m_listeners.create([this](const std::string&, const data::Value& payload) { addAssetMapping(payload); });
    utility::EventDispatcher::getInstance()->addListener(listener, kEventKeyExpansionAssetMappingDidUpdate);
}

void AssetMapping::addAssetMapping(const std::string& path)
{
    utility::kvlog("Attempting to add AssetMapping: %s", path.c_str());
    const std::string text = stage::FileUtilities::getInstance().getStringFromFile(path);
    if (text.empty())
        return;
    data::Value parsed = data::JsonValueFormatter().parseString(text);
    // Text that does not parse to an object stops here, before the merge, so nothing is
    // reinstalled and no success is logged.
    if (parsed.getType() != data::Value::kMap)
        return;
    addAssetMapping(parsed);
    utility::kvlog("Updated asset mapping from file: %s", path.c_str());
}

void AssetMapping::addAssetMapping(const data::Value& map)
{
    // With a -> x and b -> y held, a map of a -> z leaves a -> z and b -> y. A payload of another
    // type adds nothing, but the current mapping is still installed again.
    if (map.getType() == data::Value::kMap)
    {
        for (auto it = map.mapBegin(); it != map.mapEnd(); ++it)
            m_mapping[it->first] = data::Value(it->second.asString());
    }
    saveAssetMapping();
}

void AssetMapping::saveAssetMapping()
{
    std::map<std::string, std::string> dictionary;
    for (auto it = m_mapping.mapBegin(); it != m_mapping.mapEnd(); ++it)
        dictionary[it->first] = it->second.asString();
    // An empty mapping is reported and not installed, so the lookup keeps the dictionary it had.
    if (dictionary.empty())
    {
        utility::kverror("Invalid asset mapping file");
        return;
    }
    stage::FileUtilities::getInstance().setFilenameLookupDictionary(dictionary);
    utility::kvdebug("Asset mapping updated");
}

} // namespace korvane::userinterface
