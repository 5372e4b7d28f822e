// The name-to-file mapping the engine's file lookup applies: fed from the texture format's mapping
// file and from the asset downloader's mapping event; the whole mapping is installed each time.
#pragma once

#include "data/KVValue.h"
#include "utility/KVEventListenerList.h"

#include <string>

namespace korvane::userinterface {

class AssetMapping
{
public:
    // The asset downloader's event: its payload is a map of requested names to files.
    static constexpr const char* kEventKeyExpansionAssetMappingDidUpdate = "ExpansionAssetMappingDidUpdate";

    AssetMapping();
    virtual ~AssetMapping() = default;

    // A JSON object file of name -> replacement; a missing, empty or non-object file changes nothing.
    void addAssetMapping(const std::string& path);
    // Every member overwrites its name (values as text); then the whole mapping is installed.
    void addAssetMapping(const data::Value& map);
    void saveAssetMapping();

    const data::Value& getMapping() const { return m_mapping; }

private:
    data::Value m_mapping;
    utility::EventListenerList m_listeners;
};

} // namespace korvane::userinterface
