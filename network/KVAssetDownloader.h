// Downloads optional asset packages (expansions) from the asset server into "<writable>Assets/": the
// expansion list, one manifest of asset keys and versions per expansion, and the assets, each checked
// against its announced length and recorded by version in the data store.
#pragma once

#include "data/KVValue.h"
#include "utility/KVCallbackList.h"
#include "utility/KVConfigToken.h"

#include <memory>
#include <string>

namespace korvane::data
{
class DataManager;
}
namespace korvane::utility
{
class FileUtil;
}

namespace korvane::network
{

class DownloadExpansionOperation;
class HttpClient;
class HttpResponse;

class AssetDownloader
{
public:
    static const std::string kEventKeyExpansionDownloadDidFinish;
    static const std::string kEventKeyExpansionDownloadDidFail;
    static const std::string kEventKeyExpansionProgressDidUpdate;
    static const std::string kEventKeyExpansionAssetMappingDidUpdate;
    // The members of the progress event's payload.
    static const std::string kEventParamExpansion;
    static const std::string kEventParamDownloadedAssets;
    static const std::string kEventParamTotalAssets;

    static const std::string kDataKeyExpansionList;
    static const std::string kDataKeyExpansionManifests;
    // The manifest key whose content maps asset names and is announced once stored.
    static const std::string kAssetMappingKey;

    static AssetDownloader* getInstance();

    virtual ~AssetDownloader();
    AssetDownloader(const AssetDownloader&) = delete;
    AssetDownloader& operator=(const AssetDownloader&) = delete;

    // Valid with three valid tokens, a writable directory and a base URL that is not empty and has no
    // trailing "/"; then the expansion list is brought up to date.
    utility::ConfigToken<AssetDownloader> configure(utility::ConfigToken<utility::FileUtil> fileToken,
                                                   utility::ConfigToken<HttpClient> httpToken,
                                                   utility::ConfigToken<data::DataManager> dataToken,
                                                   const std::string& baseUrl, int textureFormat, int resolution);

    // 0 "PNG", 1 "PVR", 2 "S3TC", 3 "ATITC"; 0 "SD", 1 "HD"; other codes give "".
    static std::string textureFormatName(int code);
    static std::string resolutionName(int code);

    std::string expansionUrl(const std::string& name) const;
    std::string assetUrlForKey(const std::string& key, const std::string& expansion) const;
    std::string assetPathForKey(const std::string& key, const std::string& expansion) const;
    const std::string& getAssetsDirectory() const { return m_assetsDirectory; }
    // The data-store key of an asset's stored version: every "/" of the key becomes ">".
    static std::string safeAssetKey(const std::string& key);

    // What the server may name. An expansion is one plain name; a subdirectory one or more plain names
    // joined by "/"; an asset key the same after its leading "/". Plain names are made of letters,
    // digits, blanks and "._-@+", and are neither "." nor "..".
    static bool isSafeExpansionName(const std::string& name);
    static bool isSafeSubdirectory(const std::string& path);
    static bool isSafeAssetKey(const std::string& key);
    // A manifest version as text; false for a list or map, which names no version.
    static bool versionText(const data::Value& version, std::string& text);

    void updateExpansionList();
    void updateExpansionAssetManifests();
    bool isExpansionDownloaded(const std::string& name) const;
    void downloadExpansion(const std::string& name);

    const data::Value& getExpansionList() const { return m_expansionList; }
    const data::Value& getAssetManifests() const { return m_assetManifests; }

protected:
    AssetDownloader();
    // Whether the device reports a network (the Java side).
    virtual bool isNetworkAvailable() const;
    void updateExpansionListCompleted(HttpResponse* response);
    void updateExpansionAssetManifestCompleted(HttpResponse* response);

private:
    // Keeps the expansions with safe names, makes their directories and stores the list.
    void takeExpansionList(const data::Value& list);
    // Creates each missing level of a relative path under the assets directory.
    void createDirectories(const std::string& relativePath);

    std::string m_baseUrl;
    std::string m_assetsDirectory;
    int m_textureFormat = 0;
    int m_resolution = 0;
    data::Value m_expansionList{data::Value::kMap};
    data::Value m_assetManifests{data::Value::kMap};
    std::shared_ptr<DownloadExpansionOperation> m_operation;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::network
